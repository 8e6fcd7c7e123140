#include "arj_description.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos_errors.h"
#include "platform.h"

namespace {

const char* const ArjProgram = "arj";
// Each of arj's two runs gets this long to write all it writes.
constexpr int ArjTimeMs = 30000;

// arj's switches: "-+" ARJ_SW ignored, "-i" no progress indicator, "-y" yes
// to every question (none can come: standard input is empty), "-ja1" no
// comments shown, "-p" a name matched with its path (the top level alone).
const char* const ListSwitches[] = {"-+", "-i", "-y", "-ja1"};
const char* const PrintSwitches[] = {"-+", "-i", "-y", "-ja1", "-p"};

// The member and its size, from the listing.
struct ArjMember {
    bool present;
    char name[256];
    long long size;
};

char Words[160];
char ArchivePath[HostPathMax + 2];
char Output[4096 + DescriptionMax + 256];

// The archive as arj is given it: its host path, "./" before a relative one
// that begins with "-", so arj never takes it for a switch.
bool FindArchivePath(Text dosPath) {
    int32_t handle = 0;
    if (DosOpen(dosPath, AccessReadOnly | OpenDiskFileOnly, handle) != 0) return false;
    HostPath host = HostNameOf(handle);
    constexpr int room = sizeof ArchivePath - 1;
    int n = AppendBytes(ArchivePath, 0, room, Lit(host.length > 0 && host.data[0] == '-' ? "./" : ""));
    ArchivePath[AppendBytes(ArchivePath, n, room, host.View())] = '\0';
    DosClose(handle);
    return true;
}

// Starts arj with the switches, then the command, the archive and the
// member (none for a listing).
uint16_t StartArj(const char* command, const char* const* switches, int switchCount, const char* member) {
    Text arguments[ChildArgumentsMax];
    int count = 0;
    arguments[count++] = Lit(command);
    for (int i = 0; i < switchCount; ++i) arguments[count++] = Lit(switches[i]);
    arguments[count++] = Lit(ArchivePath);
    if (member != nullptr) arguments[count++] = Lit(member);
    return StartChildOutput(HostPathLit(ArjProgram), arguments, count, ArjTimeMs);
}

// The child's output into Output, at most capacity bytes; the count read.
int ReadAll(int capacity) {
    int length = 0;
    while (length < capacity) {
        uint16_t delivered = 0;
        int want = capacity - length < 16384 ? capacity - length : 16384;
        if (ReadChildOutput(Output + length, static_cast<uint16_t>(want), delivered) != 0 || delivered == 0) break;
        length += delivered;
    }
    return length;
}

bool EndedWell(const ChildEnding& ending) { return ending.exited && ending.exitCode == 0; }

void SayEnding(const ChildEnding& ending) {
    if (ending.timedOut) std::snprintf(Words, sizeof Words, "arj did not finish within %d seconds", ArjTimeMs / 1000);
    else if (ending.exited) std::snprintf(Words, sizeof Words, "arj found it damaged or cut short (arj's exit code %d)", ending.exitCode);
    else std::snprintf(Words, sizeof Words, "arj was ended by signal %d", ending.signal);
}

// One line of the listing: "NNN) path" names a member, the line after it
// holds its original size in columns 14 to 23.
void ParseListingLine(const char* line, int length, ArjMember& diz, ArjMember& sdi, ArjMember*& sizeFor) {
    if (sizeFor != nullptr) {
        char digits[11] = {};
        if (length >= 23) std::memcpy(digits, line + 13, 10);
        sizeFor->size = std::strtoll(digits, nullptr, 10);
        sizeFor->present = length >= 23;
        sizeFor = nullptr;
        return;
    }
    int digits = 0;
    while (digits < length && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits < 3 || digits + 2 > length || line[digits] != ')' || line[digits + 1] != ' ') return;
    const char* path = line + digits + 2;
    int pathLength = length - digits - 2;
    if (pathLength <= 0 || pathLength > 255 || std::memchr(path, '/', pathLength) || std::memchr(path, '\\', pathLength)) return;
    Text name{path, pathLength};
    ArjMember* member = SameIgnoringCase(name, Lit("FILE_ID.DIZ")) ? &diz
                        : SameIgnoringCase(name, Lit("DESC.SDI")) ? &sdi
                                                                  : nullptr;
    if (member == nullptr || member->present) return;
    std::memcpy(member->name, path, static_cast<size_t>(pathLength));
    member->name[pathLength] = '\0';
    sizeFor = member;
}

// The listing, line by line as it comes, through a line of 512 bytes.
bool ListMembers(ArjMember& diz, ArjMember& sdi, ChildEnding& ending) {
    diz.present = sdi.present = false;
    if (uint16_t code = StartArj("v", ListSwitches, 4, nullptr); code != 0) {
        ending = ChildEnding{false, 0, 0, false};
        return code != ErrorFileNotFound;
    }
    static char line[512];
    int length = 0;
    ArjMember* sizeFor = nullptr;
    char block[4096];
    uint16_t delivered = 0;
    while (ReadChildOutput(block, sizeof block, delivered) == 0 && delivered > 0) {
        for (int i = 0; i < delivered; ++i) {
            if (block[i] == '\n') {
                line[length] = '\0';
                ParseListingLine(line, length, diz, sdi, sizeFor);
                length = 0;
            } else if (length < static_cast<int>(sizeof line) - 1) {
                line[length++] = block[i];
            }
        }
    }
    ending = EndChildOutput();
    return true;
}

ArchiveDescription Result(ArchiveOutcome outcome, const char* member = "", Text bytes = Lit("")) {
    return ArchiveDescription{outcome, Lit(member), Lit(Words), bytes, 0};
}

// "arj p": arj's own lines, "Extracting NAME ... to STDOUT  ", the member's
// bytes, "OK". Returns the member's bytes found after that lead, or fails.
bool FindPrinted(const char* name, int length, long long size, Text& bytes, bool& whole) {
    static char lead[300];
    int leadLength = std::snprintf(lead, sizeof lead, "\nExtracting %s", name);
    const char* at = static_cast<const char*>(memmem(Output, static_cast<size_t>(length), lead, static_cast<size_t>(leadLength)));
    if (at == nullptr) return false;
    const char* p = at + leadLength;
    const char* end = Output + length;
    while (p < end && *p == ' ') ++p;
    const char* target = "to STDOUT  ";
    if (end - p < static_cast<long>(std::strlen(target)) || std::memcmp(p, target, std::strlen(target)) != 0) return false;
    p += std::strlen(target);
    long long available = end - p;
    whole = available >= size + 2 && std::memcmp(p + size, "OK", 2) == 0;
    long long taken = size < available ? size : available;
    if (taken > DescriptionMax) taken = DescriptionMax;
    bytes = Text{p, static_cast<int>(taken)};
    return true;
}

}  // namespace

ArchiveDescription ReadArjDescription(Text dosPath, bool& notInstalled) {
    notInstalled = false;
    Words[0] = '\0';
    if (!FindArchivePath(dosPath)) return Result(ArchiveOutcome::Unreadable);
    ArjMember diz, sdi;
    ChildEnding ending{};
    if (!ListMembers(diz, sdi, ending)) {
        notInstalled = true;
        return Result(ArchiveOutcome::Arj);
    }
    if (!ending.exited && !ending.timedOut && ending.signal == 0) {
        std::snprintf(Words, sizeof Words, "arj could not be started");
        return Result(ArchiveOutcome::Damaged);
    }
    if (!EndedWell(ending)) {
        SayEnding(ending);
        return Result(ArchiveOutcome::Damaged);
    }
    ArjMember& member = diz.present ? diz : sdi;
    if (!member.present) return Result(ArchiveOutcome::NoDescription);
    if (StartArj("p", PrintSwitches, 5, member.name) != 0) {
        std::snprintf(Words, sizeof Words, "arj could not be started");
        return Result(ArchiveOutcome::Damaged);
    }
    int length = ReadAll(static_cast<int>(sizeof Output));
    ending = EndChildOutput();
    static char name[256];
    std::strcpy(name, member.name);
    if (memmem(Output, static_cast<size_t>(length), "password encrypted", 18) != nullptr)
        return Result(ArchiveOutcome::Encrypted, name);
    Text bytes;
    bool whole = false;
    bool cut = member.size > DescriptionMax;
    if (!FindPrinted(name, length, member.size, bytes, whole) || (!whole && !cut)) {
        if (!ending.timedOut && EndedWell(ending)) std::snprintf(Words, sizeof Words, "arj printed no such file");
        else SayEnding(ending);
        return Result(ArchiveOutcome::Damaged, name);
    }
    return Result(cut ? ArchiveOutcome::Cut : ArchiveOutcome::Described, name, bytes);
}
