// What the program was started with: argument 0 as the program's absolute
// path (as started, links not resolved, ".EXE" added without an extension),
// the DOS command tail split at codes 0-32, and the environment.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "platform.h"
#include "platform_invocation.h"
#include "platform_path_search.h"

// Keeps the start-up arguments in static storage and answers later questions from it.
// RecordArguments fills that storage: it notes the bare name, checks the tail's length, builds the
// absolute path and then joins the arguments into one string. Until it has succeeded, ArgCount
// gives 0 and Arg gives empty strings. The argument readers split the joined tail afresh on each
// call, while GetEnv and CommandInterpreter read the live environment and need no recording first.
extern char** environ;

namespace {

constexpr int TailMax = CommandTailMax;
char commandTail[TailMax + 1];
int tailLength = 0;
char programPath[HostPathMax];
const char* programName = "";  // argument 0 as given, without its directory

// Appends text to programPath, cut at its capacity.
void AppendPath(int& length, const char* text, int count) {
    // One byte stays reserved for the NUL, so the path remains terminated even when text is cut.
    int room = HostPathMax - 1 - length;
    if (count > room) count = room;
    if (count <= 0) return;
    std::memcpy(programPath + length, text, static_cast<size_t>(count));
    length += count;
    programPath[length] = '\0';
}

// A relative name: taken from the working directory at start, with its
// "./" components dropped.
void FromWorkingDirectory(const char* name) {
    int length = 0;
    programPath[0] = '\0';
    if (getcwd(programPath, HostPathMax) != nullptr) length = static_cast<int>(std::strlen(programPath));
    // "././bin/x" becomes "bin/x", while "../x" stays whole because its second character is not a
    // slash.
    while (name[0] == '.' && name[1] == '/') {
        name += 2;
        while (*name == '/') ++name;
    }
    // A working directory of "/" already ends in a slash and gets no second one.
    if (length == 0 || programPath[length - 1] != '/') AppendPath(length, "/", 1);
    AppendPath(length, name, static_cast<int>(std::strlen(name)));
}

void AddExtensionWhenMissing() {
    const char* last = std::strrchr(programPath, '/');
    last = last ? last + 1 : programPath;
    // Only the last component counts, and its leading dot is no extension: "/a.b/prog" and
    // "/a/.prog" both gain ".EXE", "/a/prog.sh" does not.
    if (std::strchr(last + (last[0] == '.' ? 1 : 0), '.') != nullptr) return;
    int length = static_cast<int>(std::strlen(programPath));
    AppendPath(length, ".EXE", 4);
}

void RecordProgramPath(const char* name) {
    programPath[0] = '\0';
    if (name == nullptr || name[0] == '\0') return;
    // A name alone is the program PATH gives, as the shell started it.
    static char found[HostPathMax];
    // An empty PATH entry yields "./name", which is still relative and so goes through
    // FromWorkingDirectory, as does a name not found at all.
    if (std::strchr(name, '/') == nullptr && FindOnPath(name, found)) name = found;
    if (name[0] == '/') {
        int length = 0;
        AppendPath(length, name, static_cast<int>(std::strlen(name)));
    } else {
        FromWorkingDirectory(name);
    }
    AddExtensionWhenMissing();
}

// The length of the host arguments joined by single blanks.
long JoinedLength(int argc, char** argv) {
    long length = 0;
    // Every argument after the first adds one for its blank: "a" and "bc" give 1 + 3 = 4.
    for (int i = 1; i < argc; ++i) length += static_cast<long>(std::strlen(argv[i])) + (i > 1 ? 1 : 0);
    return length;
}

void RecordTail(int argc, char** argv) {
    tailLength = 0;
    for (int i = 1; i < argc; ++i) {
        if (i > 1 && tailLength < TailMax) commandTail[tailLength++] = ' ';
        for (const char* p = argv[i]; *p != '\0' && tailLength < TailMax; ++p) commandTail[tailLength++] = *p;
    }
    commandTail[tailLength] = '\0';
}

// The cast keeps bytes from 128 up out of the separators where char is signed.
bool Separates(char c) { return static_cast<uint8_t>(c) <= 32; }

}  // namespace

void RecordProgramName(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = std::strrchr(argv[0], '/');
        // Points into argv[0] without copying, so that string must stay in place and unchanged.
        programName = slash != nullptr ? slash + 1 : argv[0];
    }
}

bool RecordArguments(int argc, char** argv) {
    RecordProgramName(argc, argv);
    // Tested before the path and tail are touched, so a refusal leaves both as they were.
    if (JoinedLength(argc, argv) > TailMax) return false;
    RecordProgramPath(argc > 0 ? argv[0] : nullptr);
    RecordTail(argc, argv);
    return true;
}

const char* ProgramName() { return programName; }

int ArgCount() {
    int count = 0;
    // Counts word starts, so one host argument "a b" counts as two.
    for (int i = 0; i < tailLength; ++i)
        if (!Separates(commandTail[i]) && (i == 0 || Separates(commandTail[i - 1]))) ++count;
    return count;
}

WorkString Arg(int n) {
    WorkString result;
    result.Clear();
    if (n == 0) {
        Assign(result, Lit(programPath));
        return result;
    }
    int index = 0;
    for (int i = 0; i < tailLength; ++i) {
        if (Separates(commandTail[i])) continue;
        int start = i;
        while (i < tailLength && !Separates(commandTail[i])) ++i;
        // A negative n, or one past the last word, never matches and leaves the result empty.
        if (++index == n) {
            Assign(result, Text{commandTail + start, i - start});
            return result;
        }
    }
    return result;
}

WorkString GetEnv(Text name) {
    char key[EnvNameMax + 1];  // the name and its "="
    int length = name.length < EnvNameMax ? name.length : EnvNameMax;
    if (length < 0) length = 0;
    // Only the wanted name is raised to upper case, so an entry spelled "Path=" is not found.
    for (int i = 0; i < length; ++i) key[i] = UpperChar(name.data[i]);
    key[length] = '=';
    WorkString value;
    value.Clear();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const char* text = *entry;
        int i = 0;
        while (i <= length && text[i] == key[i]) ++i;
        // The match must include the "=": for "path" the key is "PATH=", length is 4, and the
        // value starts at offset 5. The first matching entry wins.
        if (i > length) {
            Assign(value, Lit(text + length + 1));
            break;
        }
    }
    return value;
}

Text ProgramHostPath() { return Lit(programPath); }

Text CommandInterpreter(Text shippedName) {
    static char path[HostPathMax];
    const char* comspec = std::getenv("COMSPEC");
    // A non-empty COMSPEC is returned as it stands, without a check that the file exists.
    if (comspec != nullptr && comspec[0] != '\0') return Lit(comspec);
    static char name[HostPathMax];
    int length = AppendBytes(name, 0, HostPathMax - 1, shippedName);
    name[length] = '\0';
    return FindShippedProgram(name, path) ? Lit(path) : Lit("");
}
