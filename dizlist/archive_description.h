// The description an archive carries: FILE_ID.DIZ, else DESC.SDI, at the
// archive's top level, in any letter case, read into a bounded buffer and
// never extracted to disk. The archive is known by its content, not its
// name. libarchive reads ZIP (through its central directory), LHA/LZH, RAR,
// 7-Zip, CAB and tar, plain or compressed; the file is opened and read
// through the platform's file services, which libarchive gets as its read,
// skip and seek callbacks, so the library itself opens nothing. An ARJ
// archive is only recognized here: its description comes from arj
// (arj_description.h).
#pragma once

#include <cstdint>

#include "bounded_string.h"

// The most of a description that is read; a longer one is cut there.
constexpr int DescriptionMax = 32768;

enum class ArchiveOutcome : uint8_t {
    Described,       // the description read whole (it may still hold no text)
    Cut,             // read up to DescriptionMax, the rest left unread
    NoDescription,   // an archive with files, none of them a description at its top level
    NoFiles,         // an archive that holds no files
    NoDirectory,     // a ZIP whose central directory lists no files, though it holds file data
    Encrypted,       // the description, or the archive's list of files, is encrypted
    Damaged,         // the library's words say what
    Truncated,       // a ZIP without its central directory: cut short or damaged
    Bomb,            // it unpacks to far more than its size before a description is met
    Empty,           // 0 bytes
    TooLarge,        // 4 GiB or more: more than a DOS file holds
    NotAnArchive,
    Arj,             // an ARJ archive: read by arj
    Unreadable,      // opening or reading it failed: failure is the code
};

struct ArchiveDescription {
    ArchiveOutcome outcome;
    Text member;      // the description's name as the archive holds it
    Text words;       // the library's words for a damage
    Text bytes;       // the description (Described, Cut)
    uint16_t failure;
};

// Reads the description of the archive at the DOS path.
ArchiveDescription ReadArchiveDescription(Text dosPath);
