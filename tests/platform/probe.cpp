// A small program on the platform layer for the tests: PROBE_MODE chooses
// what it shows.
//   args   (default) the argument count and every argument, one per line
//   screen the screen driver: attributes 70h, 07h, 1Eh, glyphs, clear screen
//   keys   "ready", then PROBE_KEYS keys read as numbers
//   argv   the host arguments 1 and on, one per line "[...]", into PROBE_OUT
//   read   a plain program: "ready", then a wait for one byte of input
//   child  a screen program running PROBE_CHILD with PROBE_TAIL between swaps
//   divide a division by zero
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "error_stop.h"
#include "platform.h"

namespace {

void Out(const char* text, int length) {
    uint16_t taken;
    DosWrite(1, text, static_cast<uint16_t>(length), taken);
}

int ShowArguments() {
    char line[300];
    Out(line, std::snprintf(line, sizeof line, "N=%d\n", ArgCount()));
    for (int i = 0; i <= ArgCount() + 1; ++i) {
        WorkString arg = Arg(i);
        Out(line, std::snprintf(line, sizeof line, "%d=%.*s\n", i, arg.Length(), arg.chars));
    }
    return 0;
}

int ShowScreen() {
    SetTextAttribute(0x70);
    ScreenWrite("A\x01\xB3\r\n", 5);
    ClearScreen();
    SetTextAttribute(7);
    ScreenWrite("C", 1);
    SetTextAttribute(0x1E);
    ScreenWrite("B", 1);
    return TextAttribute();
}

int ShowKeys() {
    ScreenWrite("ready\n", 6);
    const char* count = std::getenv("PROBE_KEYS");
    for (int i = 0, n = count ? std::atoi(count) : 1; i < n; ++i) {
        char line[8];
        int length = std::snprintf(line, sizeof line, "%d ", static_cast<uint8_t>(ReadKey()));
        ScreenWrite(line, static_cast<uint16_t>(length));
    }
    ScreenWrite("end\n", 4);
    return 0;
}

int WaitForInput() {
    Out("ready\n", 6);
    char byte;
    uint16_t delivered;
    DosRead(0, &byte, 1, delivered);
    return 0;
}

int RunBetweenSwaps() {
    const char* child = std::getenv("PROBE_CHILD");
    const char* tail = std::getenv("PROBE_TAIL");
    SwapVectors();
    RunChild(Lit(child ? child : ""), Lit(tail ? tail : ""));
    SwapVectors();
    char line[32];
    ScreenWrite(line, static_cast<uint16_t>(std::snprintf(line, sizeof line, "back %d\n", DosError)));
    return 0;
}

// The divide fault the CPU raises, or the compiler's check where it does not.
int Divide() {
    volatile int zero = 0, hundred = 100;
    volatile int quotient = hundred / zero;
    return quotient;
}

int DumpArgv(int argc, char** argv) {
    const char* path = std::getenv("PROBE_OUT");
    FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (out == nullptr) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, "[%s]\n", argv[i]);
    std::fclose(out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = std::getenv("PROBE_MODE");
    if (mode != nullptr && std::strcmp(mode, "argv") == 0) return DumpArgv(argc, argv);
    std::string_view chosen = mode ? mode : "args";
    bool screen = chosen == "screen" || chosen == "keys" || chosen == "child";
    static constexpr EndWork endList[] = {{StopAtDivideFault, RunsFor(WayOut::DivideFault)}};
    HandDownEndList(endList);
    StartPlatform(argc, argv, screen ? ConsoleUse::Screen : ConsoleUse::Plain);
    int code = 0;
    if (chosen == "screen") code = ShowScreen();
    else if (chosen == "keys") code = ShowKeys();
    else if (chosen == "child") code = RunBetweenSwaps();
    else if (chosen == "read") code = WaitForInput();
    else if (chosen == "divide") code = Divide();
    else code = ShowArguments();
    HostExit(static_cast<uint8_t>(code));
}
