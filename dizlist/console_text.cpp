/*
 * Turns outcomes, failure codes and counts into one-line messages. Refusals go through Refuse, or
 * SayFailure for a failed directory search, and then end the program with UsageExit; warnings go
 * through Warn and return to the caller. Words with a variable part are built in static buffers,
 * one per helper, and handed on as a Text that points into them. Such a Text holds only until the
 * same helper runs again, so it must be printed before the next message is built.
 */
#include "console_text.h"

#include "numbers.h"
#include "platform.h"
#include "program.h"

// The extern declaration in the header must be seen before this line: without it a const at
// namespace scope is private to its file.
const char* const SynopsisText =
    "Usage: dizlist DIRECTORY [PATTERN]\n"
    "       dizlist --report DIRECTORY [PATTERN]\n"
    "Writes on standard output a file list for descfind (configuration words 1 14)\n"
    "from the descriptions the archives in DIRECTORY carry (FILE_ID.DIZ, DESC.SDI)\n"
    "and from its DESCRIPT.ION, for the names descfind takes (PATTERN, default\n"
    "'*.*'). --report names every file FILES.BBS there does not describe, and why.\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n";

namespace {

const char* const UsageWords = "usage: dizlist DIRECTORY [PATTERN], or dizlist --report DIRECTORY [PATTERN]";
// Begins with a blank because Numbered puts the count directly before it: 12 gives "12 arguments
// are too many; ...".
const char* const ExpandedWildcardWords =
    " arguments are too many; quote a wildcard so the shell does not expand it: dizlist DIRECTORY '*.ZIP'";
const char* const BlankInPathWords =
    "a path cannot hold a blank (the command line splits at blanks); change into the directory and "
    "give '.', or name the directory as a drive: DOSDRIVE_X=/its/path dizlist X:";
const char* const DirectoryInPatternWords = "PATTERN is a name pattern, without a directory";
const char* const LongPathWords = " characters, more than a DOS search takes; change into the directory and give '.'";

// "dizlist: warning: <object>: <words>".
void Warn(Text object, Text words) { SayWarning(object, words); }

// EndProgram must not return here, since callers rely on [[noreturn]] and have no path for going
// on.
[[noreturn]] void Refuse(Text object, Text words) {
    SayLine(object, words);
    EndProgram(UsageExit);
}

// Words with a number: before, the number, after.
Text Numbered(const char* before, int64_t number, const char* after) {
    static char words[320];
    char digits[24];
    int n = AppendBytes(words, 0, sizeof words - 1, Lit(before));
    // The number is narrowed to 32 bits, so a caller must pass one that fits an int32_t.
    n = AppendBytes(words, n, sizeof words - 1, Text{digits, DecimalDigits(static_cast<int32_t>(number), digits)});
    n = AppendBytes(words, n, sizeof words - 1, Lit(after));
    return Text{words, n};
}

// Words with the member's name and more words.
Text MemberWords(Text member, Text after) {
    // A buffer apart from Numbered's, because WarnOfArchive passes Numbered's result in as after;
    // with one shared buffer the name would overwrite those words before they were copied.
    static char words[512];
    int n = AppendBytes(words, 0, sizeof words - 1, member);
    n = AppendBytes(words, n, sizeof words - 1, after);
    return Text{words, n};
}

// Adds the closing parenthesis, so before must end with the open one: "damaged or cut short (arj
// did not finish within 30 seconds)".
Text WithLibraryWords(const char* before, Text words) {
    static char all[512];
    int n = AppendBytes(all, 0, sizeof all - 1, Lit(before));
    n = AppendBytes(all, n, sizeof all - 1, words);
    n = AppendBytes(all, n, sizeof all - 1, Lit(")"));
    return Text{all, n};
}

// Codes 2 and 5 get a plain reason; any other shows its bare number.
Text FailureWords(uint16_t failure) {
    switch (failure) {
        case 2: return Lit("gone since the directory was read; passed over (error 2)");
        case 5: return Lit("cannot be read: permission denied, or not a disk file (error 5)");
        default: return Numbered("cannot be read; passed over (error ", failure, ")");
    }
}

}  // namespace

void RefuseWithoutDirectory() { Refuse(Lit(""), Lit(UsageWords)); }

void RefuseExpandedWildcard(int count) { Refuse(Lit(""), Numbered("", count, ExpandedWildcardWords)); }

void RefuseBlankInPath(Text joinedArguments) { Refuse(joinedArguments, Lit(BlankInPathWords)); }

void RefuseDirectoryInPattern(Text pattern) { Refuse(pattern, Lit(DirectoryInPatternWords)); }

void RefuseLongPath(Text path, int limit) { Refuse(path, Numbered("longer than ", limit, LongPathWords)); }

// Skips Refuse because SayFailure words the line from the code itself; the exit status is the
// same.
void RefuseDirectory(uint16_t failure) {
    SayFailure(failure);
    EndProgram(UsageExit);
}

// The switch names each outcome and has no default, so a compiler that checks enum switches can
// point out a newly added one.
void WarnOfArchive(Text path, const ArchiveDescription& read) {
    switch (read.outcome) {
        case ArchiveOutcome::Cut:
            // For FILE_ID.DIZ this reads "FILE_ID.DIZ is longer than 32768 bytes: cut there".
            Warn(path, MemberWords(read.member, Numbered(" is longer than ", DescriptionMax, " bytes: cut there")));
            return;
        case ArchiveOutcome::NoFiles: Warn(path, Lit("the archive holds no files")); return;
        case ArchiveOutcome::NoDirectory:
            Warn(path, Lit("damaged ZIP: its central directory lists no files, yet it holds file data"));
            return;
        case ArchiveOutcome::Encrypted:
            // An empty member name means no description was found by name, as the list of files
            // itself is encrypted.
            Warn(path, read.member.length > 0
                           ? MemberWords(read.member, Lit(" is encrypted: no description read (no passphrase is asked for)"))
                           : Lit("encrypted archive: its list of files cannot be read without a passphrase"));
            return;
        case ArchiveOutcome::Damaged: Warn(path, WithLibraryWords("damaged or cut short (", read.words)); return;
        case ArchiveOutcome::Truncated:
            Warn(path, Lit("a ZIP without its central directory: cut short or damaged"));
            return;
        case ArchiveOutcome::Bomb:
            // The 64 is written into the text, not taken from a constant.
            Warn(path, Lit("unpacks to more than 64 times its size before a description: passed over as a bomb"));
            return;
        case ArchiveOutcome::TooLarge: Warn(path, Lit("4 GiB or larger, more than a DOS file holds: not read")); return;
        case ArchiveOutcome::Unreadable: Warn(path, FailureWords(read.failure)); return;
        case ArchiveOutcome::Described:
        case ArchiveOutcome::NoDescription:
        case ArchiveOutcome::Empty:
        case ArchiveOutcome::NotAnArchive:
        // Silent here: the last three have their own functions below, called separately.
        case ArchiveOutcome::Arj: return;
    }
}

void WarnOfMissingArj(Text path) {
    Warn(path, Lit("an ARJ archive, but the program arj is not installed (Debian package arj): no description read"));
}

// Any outcome but Empty is worded as no archive, so pass only Empty or NotAnArchive.
void WarnOfNoArchive(Text path, ArchiveOutcome outcome) {
    Warn(path, outcome == ArchiveOutcome::Empty ? Lit("empty file (0 bytes): no archive, no description")
                                                : Lit("not an archive: no description"));
}

void WarnOfNamesLeftOut(Text directory, Text firstLeftOut) {
    static char words[160];
    // The fixed words take 87 of the 159 usable bytes, which leaves 72 for the name.
    int n = AppendBytes(words, 0, sizeof words - 1, Lit("more than 4000 names match; from "));
    n = AppendBytes(words, n, sizeof words - 1, firstLeftOut);
    n = AppendBytes(words, n, sizeof words - 1, Lit(" on they are not taken, as descfind takes none of them"));
    Warn(directory, Text{words, n});
}

void WarnOfUnreadableDescriptIon(Text path, uint16_t failure) {
    Warn(path, Numbered("cannot be read; its descriptions are not used (error ", failure, ")"));
}
