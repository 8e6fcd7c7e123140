// Directory search: the entries of one directory whose names are valid DOS
// 8.3 names and match the pattern's DOS wildcards, upper-cased, each DOS
// name once, in ascending byte order.
//
// The matches are collected at FindFirst into one static table; FindNext
// walks it. One search at a time. The table holds 65536 entries: when a
// directory has more matches, the 65536 smallest names in byte order are
// kept and the rest are not reported.
//
// Collecting asks the host nothing per file where the directory read gives
// the entry's kind; only links and file systems that give no kind cost a
// stat. Size, time and the read-only attribute are asked per reported entry,
// and only by a search that wants them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "dos_errors.h"
#include "platform.h"
#include "platform_diagnostics.h"
#include "platform_host.h"
#include "platform_names.h"

namespace {

// A match as one fixed-width key, so the sort compares two words inline:
// first the DOS name's bytes in order (zero bytes behind it), then which of
// its letters the host spells in lower case, so the host spelling first in
// byte order comes first among the names that are one DOS name; below them,
// the entry's kind and the name's length, which never decide an order.
//   high: DOS name bytes 1 to 8, the first in the highest byte
//   low:  bytes 9 to 12 (bits 63-32), lower-case letters (bits 31-20, the
//         first character the highest bit), attributes (15-8), length (7-0)
struct Found {
    uint64_t high;
    uint64_t low;
};

constexpr int NameMax = 12;
constexpr int LowerShift = 20;
constexpr uint64_t NameBitsOfLow = ~uint64_t{0} << 32;

// As a function object, so the sort and the heap compare inline.
constexpr auto Before = [](const Found& a, const Found& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
};
inline bool SameDosName(const Found& a, const Found& b) {
    return a.high == b.high && (a.low & NameBitsOfLow) == (b.low & NameBitsOfLow);
}

constexpr uint32_t TableSize = 65536;
Found table[TableSize];
uint32_t foundCount = 0;

// The searched directory as the host names it, for the details asked later,
// and the whole pattern, which a search that finds nothing names.
char searchDirectory[HostPathMax];
char searchPattern[HostPathMax];
SearchDetail searchDetail;

// What each byte of a host name is to a DOS name: refused (a control, a
// blank, DEL or a character DOS forbids), taken as it is, a lower-case
// letter taken upper-cased, or the point.
enum NameByte : uint8_t { Refused, Taken, Lower, Point };

constexpr auto NameBytes = [] {
    struct Table {
        NameByte of[256];
    } table{};
    for (int c = 33; c < 256; ++c) table.of[c] = Taken;
    table.of[0x7F] = Refused;
    for (const char* p = "\"*+,/:;<=>?[\\]|"; *p != '\0'; ++p) table.of[static_cast<uint8_t>(*p)] = Refused;
    table.of[static_cast<uint8_t>('.')] = Point;
    for (int c = 'a'; c <= 'z'; ++c) table.of[c] = Lower;
    return table;
}();

// A valid 8.3 host name as its key and its two fields, blank-padded, as the
// pattern is matched; false for any other name. Each byte is classed by the
// table, with no branch on its class: the point is met once, on the way.
bool DosNameOf(const char* host, uint8_t attributes, Found& found, char fields[11]) {
    uint8_t name[16] = {};
    uint32_t lower = 0;
    int n = 0, points = 0, point = 0;
    bool refused = false;
    for (; host[n] != '\0'; ++n) {
        if (n >= NameMax) return false;
        uint8_t c = static_cast<uint8_t>(host[n]);
        NameByte kind = NameBytes.of[c];
        refused |= kind == Refused;
        point = kind == Point && points == 0 ? n : point;
        points += kind == Point;
        uint32_t isLower = kind == Lower;
        lower |= isLower << (NameMax - 1 - n);
        name[n] = static_cast<uint8_t>(c - (isLower << 5));
    }
    int base = points != 0 ? point : n;
    if (refused || points > 1 || base == 0 || base > 8 || n - base - 1 > 3 || (points != 0 && point == n - 1)) {
        return false;
    }
    std::memset(fields, ' ', 11);
    std::memcpy(fields, name, static_cast<size_t>(base));
    if (points != 0) std::memcpy(fields + 8, name + point + 1, static_cast<size_t>(n - point - 1));
    uint64_t high = 0, low = 0;
    for (int i = 0; i < 8; ++i) high = high << 8 | name[i];
    for (int i = 8; i < NameMax; ++i) low = low << 8 | name[i];
    found.high = high;
    found.low = low << 32 | uint64_t{lower} << LowerShift | uint64_t{attributes} << 8 | static_cast<uint64_t>(n);
    return true;
}

// The DOS name of a key, NUL-terminated: the search's report.
int NameOf(const Found& found, char name[NameMax + 1]) {
    for (int i = 0; i < 8; ++i) name[i] = static_cast<char>(found.high >> (56 - 8 * i));
    for (int i = 8; i < NameMax; ++i) name[i] = static_cast<char>(found.low >> (120 - 8 * i));
    int length = static_cast<int>(found.low & 0xFF);
    name[length] = '\0';
    return length;
}

// The host's own spelling of a key's name, for the details asked of it.
void HostNameOf(const Found& found, char name[NameMax + 1]) {
    int length = NameOf(found, name);
    uint32_t lower = static_cast<uint32_t>(found.low >> LowerShift) & 0xFFF;
    for (int i = 0; i < length; ++i)
        if (lower & (1u << (NameMax - 1 - i))) name[i] = static_cast<char>(name[i] + ('a' - 'A'));
}

uint8_t AttributesOf(const Found& found) { return static_cast<uint8_t>(found.low >> 8); }

// A name or pattern as the 11 characters of its two fields, blank-padded;
// "*" fills the rest of its field with "?".
void Fields(const char* name, char out[11]) {
    std::memset(out, ' ', 11);
    int i = 0, limit = 8;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '.') {
            if (limit == 11) break;
            i = 8;
            limit = 11;
        } else if (*p == '*') {
            while (i < limit) out[i++] = '?';
        } else if (i < limit) {
            out[i++] = UpperChar(*p);
        }
    }
}

// The pattern's fields; a pattern of "?" alone (*.*) matches every name
// without a look at it.
struct Pattern {
    char fields[11];
    bool everyName;
};

bool Matches(const Pattern& pattern, const char name[11]) {
    if (pattern.everyName) return true;
    for (int i = 0; i < 11; ++i)
        if (pattern.fields[i] != '?' && pattern.fields[i] != name[i]) return false;
    return true;
}

uint32_t PackedTime(time_t when) {
    tm local{};
    localtime_r(&when, &local);
    if (local.tm_year < 80) return (1u << 5 | 1u) << 16;  // before 1980: 1 Jan 1980
    if (local.tm_year > 207) local.tm_year = 207;
    uint32_t date = static_cast<uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    uint32_t clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | clock;
}

// Adds an entry; a full table keeps the smallest names (a bounded selection
// over a max-heap of the table).
void Keep(const Found& entry) {
    if (foundCount < TableSize) {
        table[foundCount++] = entry;
        if (foundCount == TableSize) std::make_heap(table, table + TableSize, Before);
        return;
    }
    if (!Before(entry, table[0])) return;
    std::pop_heap(table, table + TableSize, Before);
    table[TableSize - 1] = entry;
    std::push_heap(table, table + TableSize, Before);
}

// A search that has reported its last entry gives the pages its matches
// took back to the host, so they add nothing to what the program holds
// while it works on the names. The next search starts from zero bytes.
void GiveBackTable() {
    if (foundCount == 0) return;
    long page = sysconf(_SC_PAGESIZE);
    uintptr_t start = reinterpret_cast<uintptr_t>(table);
    uintptr_t end = start + foundCount * sizeof(Found);
    uintptr_t first = (start + static_cast<uintptr_t>(page) - 1) & ~(static_cast<uintptr_t>(page) - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    foundCount = 0;
}

// Sorted, and each DOS name once (the host spelling first in byte order).
void SortAndDeduplicate() {
    std::sort(table, table + foundCount, Before);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < foundCount; ++i)
        if (kept == 0 || !SameDosName(table[kept - 1], table[i])) table[kept++] = table[i];
    foundCount = kept;
}

// The entry's kind from the directory read, or from a stat (following a
// link) where the read gives none. False for what is no DOS file or
// directory (devices, pipes, sockets, broken links) and for kinds the mask
// leaves out.
bool KindOf(int dirFd, const char* host, uint8_t hostType, uint8_t mask, uint8_t& attributes) {
    if (hostType == DT_UNKNOWN || hostType == DT_LNK) {
        struct stat info;
        if (fstatat(dirFd, host, &info, 0) != 0) return false;
        hostType = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (hostType == DT_DIR) {
        attributes = AttrDirectory;
    } else if (hostType == DT_REG) {
        attributes = AttrArchive;
    } else {
        return false;
    }
    return (attributes & (AttrHidden | AttrSystem | AttrDirectory) & ~mask) == 0;
}

uint16_t Collect(const char* directory, const Pattern& pattern, uint8_t mask) {
    static HostDirectory dir;  // off the stack
    if (!OpenHostDirectory(directory, dir)) {
        uint16_t code = errno == ENOENT ? uint16_t{ErrorPathNotFound} : DosCodeFromErrno(errno);
        NoteHostFailure(Lit(directory), errno, code);
        return code;
    }
    std::strcpy(searchDirectory, directory);
    Found entry;
    char fields[11];
    while (const char* host = NextHostName(dir)) {
        uint8_t attributes = 0;
        if (!DosNameOf(host, 0, entry, fields) || !Matches(pattern, fields)) continue;
        if (!KindOf(dir.fd, host, dir.type, mask, attributes)) continue;
        entry.low |= uint64_t{attributes} << 8;
        Keep(entry);
    }
    CloseHostDirectory(dir);
    SortAndDeduplicate();
    return 0;
}

// Read-only, size and time of a reported entry, asked of the host now. An
// entry gone since the directory was read keeps its kind, size 0 and the
// earliest DOS time.
void AddDetails(const Found& entry, SearchRec& rec) {
    static char path[HostPathMax + 16];  // off the stack
    char host[NameMax + 1];
    HostNameOf(entry, host);
    std::snprintf(path, sizeof path, "%s/%s", searchDirectory, host);
    rec.time = PackedTime(0);
    rec.size = 0;
    struct stat info;
    if (stat(path, &info) != 0) return;
    if ((info.st_mode & 0222) == 0) rec.attributes |= AttrReadOnly;
    rec.time = PackedTime(info.st_mtime);
    rec.size = info.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(info.st_size);
}

}  // namespace

void FindFirst(Text pattern, uint8_t attributeMask, SearchRec& rec, SearchDetail detail) {
    static char path[HostPathMax];  // off the stack
    foundCount = 0;
    searchDetail = detail;
    rec.next = 0;
    DosError = TranslateName(CutDosPath(pattern), false, path);
    if (DosError != 0) return;
    std::strcpy(searchPattern, path);
    char* slash = std::strrchr(path, '/');
    Pattern fields;
    Fields(slash ? slash + 1 : path, fields.fields);
    fields.everyName = std::memcmp(fields.fields, "???????????", 11) == 0;
    if (slash == path) {
        DosError = Collect("/", fields, attributeMask);
    } else if (slash != nullptr) {
        *slash = '\0';
        DosError = Collect(path, fields, attributeMask);
    } else {
        DosError = Collect(".", fields, attributeMask);
    }
    if (DosError == 0) FindNext(rec);
}

void FindNext(SearchRec& rec) {
    if (rec.next >= foundCount) {
        DosError = ErrorNoMoreFiles;
        NoteHostFailure(Lit(searchPattern), ENOENT, ErrorNoMoreFiles);
        GiveBackTable();
        return;
    }
    const Found& entry = table[rec.next++];
    rec.attributes = AttributesOf(entry);
    rec.time = 0;
    rec.size = 0;
    if (searchDetail == SearchDetail::Details) AddDetails(entry, rec);
    char name[NameMax + 1];
    Assign(rec.name, Text{name, NameOf(entry, name)});
    DosError = 0;
}

bool DosNameOfHostName(Text hostName, BoundedString<12>& dosName) {
    char host[256], fields[11], dos[NameMax + 1];
    Found found;
    if (hostName.length <= 0 || hostName.length > 255) return false;
    std::memcpy(host, hostName.data, static_cast<size_t>(hostName.length));
    host[hostName.length] = '\0';
    if (std::strlen(host) != static_cast<size_t>(hostName.length) || !DosNameOf(host, 0, found, fields)) return false;
    Assign(dosName, Text{dos, NameOf(found, dos)});
    return true;
}
