#include "console_text.h"

#include "numbers.h"
#include "platform.h"
#include "shown_names.h"

namespace {

// ---- the texts ------------------------------------------------------------------

constexpr uint8_t PlainAttribute = 0x07;   // light grey on black
constexpr uint8_t BannerAttribute = 0x70;  // black on light grey
// With its two sides a box line is 79 characters; the banner text must not exceed this inner
// width, or it would overwrite the right side.
constexpr int BannerInnerWidth = 77;       // between the two box sides

// "1.20" is the banner's own text, as DESCFIND always showed it, not the
// package's version: --version names that (the build's KV_VERSION).
const char* const BannerText = "     Filelist description searcher 1.20  -  Kelvane BBS utilities";

const char* const UsageLines[] = {
    "This program will read all files specified in a directory and search the",
    "for descriptions in the filelists specified in DESCFIND.CFG",
    "\nSyntax: DESCFIND path+wildcard",
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.*",
    "        DESCFIND C:\\KELVANE\\DOWNLOAD\\*.GIF",
};

// The program's own console lines, in the order of ConsoleLine.
const char* const ConsoleLines[] = {
    "Unable to open config file",
    "No files to find",
    "Unable to write to FILES.BBS",
    "Unable to open input file",
    "\r\nCreating FILES.BBS",
    "\r\nAppending to FILES.BBS",
    "\r\n\nKeyboard abort",
};

const char* const ScanText = "Reading files ";
const char* const LinesText = "\rLines: ";
const char* const MissingText = ", missing ";
const char* const ProgressWipe = "      ";
const char* const LinesProcessedText = "\r\nLines processed: ";

}  // namespace

const char* const SynopsisText =
    "Usage: descfind 'PATH/WILDCARD'\n"
    "Appends the description of every file that matches the wildcard, taken from\n"
    "the file lists named in descfind.cfg, to FILES.BBS in the current directory.\n"
    "descfind.cfg is read from beside the program, else ~/.config/kelvane-utils/,\n"
    "else /etc/kelvane-utils/. Quote the wildcard: descfind '/srv/files/*.*'\n"
    "  -h, --help show this text\n"
    "  --version  show the version\n";

namespace {

// Standard error's words to a Linux user, besides the program's own texts.
// Each is named for how it reaches standard error: a ...Warning or ...Hint
// is said as a warning (SayWarning), ...Words are said as a line (SayLine),
// a ...Note is noted for the failure's line (NoteFailure).
const char* const ExpandedWildcardHint = " arguments is used; quote a wildcard so the shell does not expand it: descfind '*.*'";
const char* const BlankInPathHint =
    "a path cannot hold a blank (the command line splits at blanks); change into the directory and "
    "give '*.*', or name the directory as a drive: DOSDRIVE_X=/its/path descfind 'X:\\*.*'";
const char* const BlankInListPathHint =
    "a path cannot hold a blank (a configuration line splits at blanks, so the list is not found); the ways "
    "round: give the list a path without blanks (a link to it), or name its directory as a drive: ";
const char* const LineFeedWarning = "lines end in LF alone, so the file reads as one line; convert it to CR LF";
const char* const LineFeedConversion = "sed -i 's/\\r*$/\\r/'";
const char* const NoConfigNote = "No such file or directory in any of these places";
const char* const UnsearchablePlaceWarning = "Permission denied: its directory cannot be searched; looking in the next place";
const char* const KeyboardAbortWords = "a key or waiting input ended the run early";

// ---- writing them ----------------------------------------------------------------

// The banner and usage lines run without the automatic check.
void WriteUncheckedLine(Text text) {
    WriteText(StandardOutput, text);
    // EndLine in place of xEndLine is what leaves the check out.
    EndLine(StandardOutput);
}

WorkString BoxLine(char left, char fill, char right) {
    WorkString line;
    line.Clear();
    AppendChar(line, left);
    for (int i = 0; i < BannerInnerWidth; ++i) AppendChar(line, fill);
    AppendChar(line, right);
    return line;
}

}  // namespace

// The plain attribute is set before the screen is cleared, so the cleared area does not take the
// banner's colours, and set again at the end for the text that follows.
void ShowBanner() {
    SetTextAttribute(PlainAttribute);
    ClearScreen();
    SetTextAttribute(BannerAttribute);
    WriteUncheckedLine(BoxLine('\xD5', '\xCD', '\xB8').View());
    WorkString middle = BoxLine('\xB3', ' ', '\xB3');
    // Copies the text over the blanks of a finished box line. Offset 1 keeps the left side, and
    // the 65 characters of the text leave 12 blanks before the right side.
    MoveBytes(BannerText, middle.chars + 1, static_cast<uint16_t>(Lit(BannerText).length));
    WriteUncheckedLine(middle.View());
    WorkString bottom = BoxLine('\xD4', '\xCD', '\xBE');
    AppendChar(bottom, '\n');  // one empty line below the box
    WriteUncheckedLine(bottom.View());
    SetTextAttribute(PlainAttribute);
}

void ShowUsage() {
    for (const char* line : UsageLines) WriteUncheckedLine(Lit(line));
}

void ShowLine(ConsoleLine line) {
    // The enum value is the index: KeyboardAbort is 6 and picks the seventh text. A new member
    // needs its text at the same place in the table.
    WriteText(StandardOutput, Lit(ConsoleLines[static_cast<int>(line)]));
    xEndLine(StandardOutput);
}

void ShowScanStart(Text pattern) {
    WriteText(StandardOutput, Lit(ScanText));
    WriteText(StandardOutput, pattern);
    xEndLine(StandardOutput);
}

void ShowScanProgress(int count) {
    // The scan's counts only rise, so each number covers the one before it and no wiping blanks
    // are needed.
    WriteChar(StandardOutput, '\r');
    WriteNumber(StandardOutput, count);
    xEndStatement(StandardOutput);
}

void ShowListPath(Text listPath) {
    WriteText(StandardOutput, listPath);
    xEndLine(StandardOutput);
}

// One item: a list's progress text comes at every hundredth line.
void ShowProgress(int32_t lineCount, uint16_t missingCount) {
    char text[64];
    constexpr int room = sizeof text;
    int n = AppendBytes(text, 0, room, Lit(LinesText));
    n += DecimalDigits(lineCount, text + n);
    n = AppendBytes(text, n, room, Lit(MissingText));
    n += DecimalDigits(missingCount, text + n);
    n = AppendBytes(text, n, room, Lit(ProgressWipe));
    WriteText(StandardOutput, Text{text, n});
    xEndStatement(StandardOutput);
}

void ShowListSummary(int32_t lineCount, uint16_t missingCount) {
    // Progress appears only at every hundredth line, so a list of 250 lines would otherwise leave
    // 200 on the screen.
    ShowProgress(lineCount, missingCount);
    WriteText(StandardOutput, Lit(LinesProcessedText));
    WriteNumber(StandardOutput, lineCount);
    xEndLine(StandardOutput);
}

void HintAtExpandedWildcard() {
    WorkString count;
    NumberText(ArgCount(), 0, count);
    WorkString hint = Joined(Lit("only the first of "), count.View());
    Append(hint, Lit(ExpandedWildcardHint));
    SayWarning(Lit(""), hint.View());
}

void HintAtBlankInPath(Text joinedArguments) { SayWarning(joinedArguments, Lit(BlankInPathHint)); }

const char* const LongCommandLineHint = "quote a wildcard so the shell does not expand it: descfind '*.*'";

// The drive's setting with the directory as one quoted shell word, and the
// line's path on the drive: "DOSDRIVE_L='/srv/my lists' and L:\ALL.LST in
// the configuration line". A directory holding control bytes gets the
// setting in words, as the line shows it escaped.
void HintAtBlankInListPath(Text path) {
    int slash = path.length;
    while (slash > 0 && path.data[slash - 1] != '/' && path.data[slash - 1] != '\\') --slash;
    Text directory{path.data, slash > 1 ? slash - 1 : slash};
    Text file{path.data + slash, path.length - slash};
    if (directory.length == 0 || HoldsControls(directory.data, directory.length)) {
        SayLine(path, {Lit(BlankInListPathHint), Lit("DOSDRIVE_L=/its/directory and L:\\NAME in the configuration line")});
        return;
    }
    SayLine(path, {Lit(BlankInListPathHint), Lit("DOSDRIVE_L="), ShellWord(directory), Lit(" and L:\\"), file,
                   Lit(" in the configuration line")});
}

// The warning suggests a shell command, safe to paste: "<words>: <command>
// <path>", the path one shell word that names the file whatever it holds.
void WarnOfLineFeedEnds(const LineFile& file) {
    if (!LinesEndInLineFeedAlone(file)) return;
    HostPath path = HostNameOf(file.handle);
    SayWarning(path.View(), {Lit(LineFeedWarning), Lit(": "), Lit(LineFeedConversion), Lit(" "), ShellWord(path.View())});
}

// Must run before ReportFailure is called with the same code, as EndWithMessage does after
// OpenConfigFile has returned it.
void NoteConfigNotFound(Text placesTried, uint16_t failure) { NoteFailure(placesTried, Lit(NoConfigNote), failure); }

void WarnOfUnsearchablePlace(HostPath place) { SayWarning(place.View(), Lit(UnsearchablePlaceWarning)); }

void SayKeyboardAbort() { SayLine(Lit("standard input"), Lit(KeyboardAbortWords)); }
