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

struct Found {
    char dosName[13];   // NAME.EXT, NUL-terminated: the sort key
    char hostName[13];  // the host's spelling; the first in byte order wins a tie
    uint8_t attributes; // the kind only: directory or archive
};

constexpr uint32_t TableSize = 65536;
Found table[TableSize];
uint32_t foundCount = 0;

// The searched directory as the host names it, for the details asked later,
// and the whole pattern, which a search that finds nothing names.
char searchDirectory[HostPathMax];
char searchPattern[HostPathMax];
SearchDetail searchDetail;

bool Before(const Found& a, const Found& b) {
    int order = std::strcmp(a.dosName, b.dosName);
    return order != 0 ? order < 0 : std::strcmp(a.hostName, b.hostName) < 0;
}

bool AllowedInName(uint8_t c) {
    if (c <= 32 || c == 0x7F) return false;
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// A valid 8.3 name upper-cased into dosName; false for any other name.
bool DosNameOf(const char* host, char* dosName) {
    int base = 0, extension = -1, n = 0;
    for (const char* p = host; *p != '\0'; ++p) {
        if (n >= 12) return false;
        if (*p == '.') {
            if (extension >= 0 || base == 0) return false;
            extension = 0;
        } else if (!AllowedInName(static_cast<uint8_t>(*p))) {
            return false;
        } else if (extension >= 0) {
            if (++extension > 3) return false;
        } else if (++base > 8) {
            return false;
        }
        dosName[n++] = UpperChar(*p);
    }
    dosName[n] = '\0';
    return base > 0 && extension != 0;
}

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

bool Matches(const char pattern[11], const char* dosName) {
    char name[11];
    Fields(dosName, name);
    for (int i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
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

// Sorted, and each DOS name once (the host spelling first in byte order).
void SortAndDeduplicate() {
    std::sort(table, table + foundCount, Before);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < foundCount; ++i)
        if (kept == 0 || std::strcmp(table[kept - 1].dosName, table[i].dosName) != 0) table[kept++] = table[i];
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

uint16_t Collect(const char* directory, const char pattern[11], uint8_t mask) {
    static HostDirectory dir;  // off the stack
    if (!OpenHostDirectory(directory, dir)) {
        uint16_t code = errno == ENOENT ? uint16_t{ErrorPathNotFound} : DosCodeFromErrno(errno);
        NoteHostFailure(directory, errno, code);
        return code;
    }
    std::strcpy(searchDirectory, directory);
    Found entry;
    while (const char* host = NextHostName(dir)) {
        if (!DosNameOf(host, entry.dosName) || !Matches(pattern, entry.dosName)) continue;
        if (!KindOf(dir.fd, host, dir.type, mask, entry.attributes)) continue;
        std::strcpy(entry.hostName, host);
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
    std::snprintf(path, sizeof path, "%s/%s", searchDirectory, entry.hostName);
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
    Text cut{pattern.data, pattern.length > DosPathMax ? DosPathMax : pattern.length};
    SayCutPath(pattern, DosPathMax);
    DosError = TranslateName(cut, false, path);
    if (DosError != 0) return;
    std::strcpy(searchPattern, path);
    char* slash = std::strrchr(path, '/');
    char fields[11];
    Fields(slash ? slash + 1 : path, fields);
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
        NoteHostFailure(searchPattern, ENOENT, ErrorNoMoreFiles);
        return;
    }
    const Found& entry = table[rec.next++];
    rec.attributes = entry.attributes;
    rec.time = 0;
    rec.size = 0;
    if (searchDetail == SearchDetail::Details) AddDetails(entry, rec);
    Assign(rec.name, Lit(entry.dosName));
    DosError = 0;
}

bool DosNameOfHostName(Text hostName, BoundedString<12>& dosName) {
    char host[256], dos[13];
    if (hostName.length <= 0 || hostName.length > 255) return false;
    std::memcpy(host, hostName.data, static_cast<size_t>(hostName.length));
    host[hostName.length] = '\0';
    if (std::strlen(host) != static_cast<size_t>(hostName.length) || !DosNameOf(host, dos)) return false;
    Assign(dosName, Lit(dos));
    return true;
}
