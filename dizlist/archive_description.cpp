#include "archive_description.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>

#include "platform.h"

namespace {

// ---- the archive file, through the platform's file services -----------------

// A block of the file per read: a ZIP's end, its central directory and a
// local header each cost one, not the whole archive.
constexpr uint16_t BlockSize = 4096;
// More than a DOS file holds: its size reads as 4 GiB less 1.
constexpr uint32_t DosSizeMax = 0xFFFFFFFFu;

// An archive may unpack to this many times its size, and as much again,
// before a description is met; past it, it is a bomb and passed over.
constexpr uint64_t UnpackRatioMax = 64;
constexpr uint64_t UnpackSlack = uint64_t{64} << 20;

struct ArchiveFile {
    int32_t handle;
    uint32_t size;
    uint64_t position;
    uint64_t unpackMax;
    bool pastUnpackMax;
    uint16_t failure;  // a read that failed
    char block[BlockSize];
};

ArchiveFile File;

la_ssize_t ReadBlock(archive* reader, void* data, const void** block) {
    auto& file = *static_cast<ArchiveFile*>(data);
    // The stream as the formats see it, unpacked: a bomb stops here.
    if (archive_filter_bytes(reader, 0) > static_cast<la_int64_t>(file.unpackMax)) {
        file.pastUnpackMax = true;
        archive_set_error(reader, EIO, "unpacks too far");
        return -1;
    }
    uint16_t delivered = 0;
    if (uint16_t code = DosRead(file.handle, file.block, BlockSize, delivered); code != 0) {
        file.failure = code;
        archive_set_error(reader, EIO, "read failed");
        return -1;
    }
    file.position += delivered;
    *block = file.block;
    return delivered;
}

// Forward over bytes the format does not want, up to the file's end.
la_int64_t SkipBytes(archive*, void* data, la_int64_t request) {
    auto& file = *static_cast<ArchiveFile*>(data);
    uint64_t left = file.size > file.position ? file.size - file.position : 0;
    la_int64_t step = request < static_cast<la_int64_t>(left) ? request : static_cast<la_int64_t>(left);
    if (step > 0x7FFFFFFF) step = 0x7FFFFFFF;
    if (step <= 0) return 0;
    uint32_t at = 0;
    if (DosSeek(file.handle, static_cast<int32_t>(step), SeekFrom::Current, at) != 0) return 0;  // read instead
    file.position += static_cast<uint64_t>(step);
    return step;
}

la_int64_t SeekTo(archive* reader, void* data, la_int64_t offset, int whence) {
    auto& file = *static_cast<ArchiveFile*>(data);
    la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<la_int64_t>(file.position) : file.size;
    la_int64_t target = base + offset;
    uint32_t at = 0;
    if (target < 0 || target > DosSizeMax ||
        DosSeek(file.handle, static_cast<int32_t>(static_cast<uint32_t>(target)), SeekFrom::Start, at) != 0) {
        archive_set_error(reader, EIO, "seek out of the file");
        return ARCHIVE_FATAL;
    }
    file.position = static_cast<uint64_t>(target);
    return target;
}

// The formats and the compressions of tar that the library reads by itself:
// none that would start a program or open a file of its own.
archive* NewReader() {
    archive* reader = archive_read_new();
    archive_read_support_format_zip_seekable(reader);
    archive_read_support_format_lha(reader);
    archive_read_support_format_rar(reader);
    archive_read_support_format_rar5(reader);
    archive_read_support_format_7zip(reader);
    archive_read_support_format_cab(reader);
    archive_read_support_format_tar(reader);
    archive_read_support_filter_gzip(reader);
    archive_read_support_filter_bzip2(reader);
    archive_read_support_filter_xz(reader);
    archive_read_support_filter_lzma(reader);
    archive_read_support_filter_lzip(reader);
    archive_read_support_filter_zstd(reader);
    archive_read_support_filter_lz4(reader);
    archive_read_support_filter_compress(reader);
    archive_read_set_seek_callback(reader, SeekTo);
    return reader;
}

// ---- the description members --------------------------------------------

enum class Member : uint8_t { Other, FileIdDiz, DescSdi };

// FILE_ID.DIZ or DESC.SDI at the top level ("./" in front counts as top
// level), a file of its own.
Member MemberOf(archive_entry* entry) {
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr || archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr)
        return Member::Other;
    while (path[0] == '.' && path[1] == '/') path += 2;
    Text name = Lit(path);
    for (int i = 0; i < name.length; ++i)
        if (name.data[i] == '/' || name.data[i] == '\\') return Member::Other;
    if (SameIgnoringCase(name, Lit("FILE_ID.DIZ"))) return Member::FileIdDiz;
    if (SameIgnoringCase(name, Lit("DESC.SDI"))) return Member::DescSdi;
    return Member::Other;
}

// One description: its bytes, its name, and how its reading ended.
struct Found {
    bool present;
    ArchiveOutcome outcome;  // Described, Cut, Encrypted or Damaged
    char name[256];
    char bytes[DescriptionMax + 1];
    int length;
};

Found Diz, Sdi;
char Words[256];

// The member's name and the library's words, cut to their room.
void KeepName(Found& found, archive_entry* entry) {
    found.name[AppendBytes(found.name, 0, sizeof found.name - 1, Lit(archive_entry_pathname(entry)))] = '\0';
}

void KeepWords(archive* reader) {
    const char* words = archive_error_string(reader);
    Words[AppendBytes(Words, 0, sizeof Words - 1, Lit(words != nullptr ? words : "no more words"))] = '\0';
}

bool EncryptedHere(archive* reader) { return archive_read_has_encrypted_entries(reader) == 1; }

// The member's data into its buffer, at most DescriptionMax bytes of it.
void ReadMember(archive* reader, archive_entry* entry, Found& found) {
    found.present = true;
    found.length = 0;
    KeepName(found, entry);
    if (archive_entry_is_data_encrypted(entry)) {
        found.outcome = ArchiveOutcome::Encrypted;
        return;
    }
    while (found.length <= DescriptionMax) {
        la_ssize_t n = archive_read_data(reader, found.bytes + found.length,
                                         static_cast<size_t>(DescriptionMax + 1 - found.length));
        if (n == 0) break;
        if (n < 0) {
            KeepWords(reader);
            found.outcome = EncryptedHere(reader) ? ArchiveOutcome::Encrypted : ArchiveOutcome::Damaged;
            return;
        }
        found.length += static_cast<int>(n);
    }
    found.outcome = found.length > DescriptionMax ? ArchiveOutcome::Cut : ArchiveOutcome::Described;
    if (found.length > DescriptionMax) found.length = DescriptionMax;
}

// Formats in which passing over a file unpacks it (solid blocks, folders).
bool UnpacksToSkip(archive* reader) {
    int format = archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK;
    return format == ARCHIVE_FORMAT_7ZIP || format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5 ||
           format == ARCHIVE_FORMAT_CAB;
}

ArchiveDescription Outcome(ArchiveOutcome outcome, const Found* found = nullptr) {
    ArchiveDescription result{outcome, Lit(""), Lit(Words), Lit(""), 0};
    if (found != nullptr) {
        result.member = Lit(found->name);
        result.bytes = Text{found->bytes, found->length};
    }
    return result;
}

// What a failure of the library means, by what is known of it.
ArchiveDescription FailureOutcome(archive* reader) {
    KeepWords(reader);
    if (File.pastUnpackMax) return Outcome(ArchiveOutcome::Bomb);
    if (File.failure != 0) {
        ArchiveDescription result = Outcome(ArchiveOutcome::Unreadable);
        result.failure = File.failure;
        return result;
    }
    return Outcome(EncryptedHere(reader) ? ArchiveOutcome::Encrypted : ArchiveOutcome::Damaged);
}

bool IsZipLocalHeader(const uint8_t head[4]) { return head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4; }
bool IsArjHeader(const uint8_t head[4]) { return head[0] == 0x60 && head[1] == 0xEA; }

// Every file of the open archive, up to FILE_ID.DIZ.
ArchiveDescription WalkArchive(archive* reader, const uint8_t head[4]) {
    Diz.present = Sdi.present = false;
    int files = 0;
    uint64_t passed = 0;
    archive_entry* entry = nullptr;
    while (true) {
        int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) return FailureOutcome(reader);
        ++files;
        Member member = MemberOf(entry);
        if (member == Member::FileIdDiz) {
            ReadMember(reader, entry, Diz);
            break;
        }
        if (member == Member::DescSdi && !Sdi.present) {
            ReadMember(reader, entry, Sdi);
            continue;
        }
        if (UnpacksToSkip(reader) && archive_entry_size_is_set(entry)) passed += static_cast<uint64_t>(archive_entry_size(entry));
        if (passed > File.unpackMax) return Outcome(ArchiveOutcome::Bomb);
    }
    if (Diz.present) return Outcome(Diz.outcome, &Diz);
    if (Sdi.present) return Outcome(Sdi.outcome, &Sdi);
    if (files > 0) return Outcome(ArchiveOutcome::NoDescription);
    // A central directory that lists nothing, in front of which file data stands.
    bool zip = (archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP;
    return Outcome(zip && IsZipLocalHeader(head) ? ArchiveOutcome::NoDirectory : ArchiveOutcome::NoFiles);
}

// The first bytes, the file pointer put back at the start; fewer read are 0.
void ReadHead(uint8_t head[4]) {
    head[0] = head[1] = head[2] = head[3] = 0;
    uint16_t delivered = 0;
    uint32_t at = 0;
    DosRead(File.handle, head, 4, delivered);
    DosSeek(File.handle, 0, SeekFrom::Start, at);
}

ArchiveDescription ReadOpenFile() {
    if (uint16_t code = DosFileSize(File.handle, File.size); code != 0) {
        ArchiveDescription result = Outcome(ArchiveOutcome::Unreadable);
        result.failure = code;
        return result;
    }
    if (File.size == 0) return Outcome(ArchiveOutcome::Empty);
    if (File.size == DosSizeMax) return Outcome(ArchiveOutcome::TooLarge);
    uint8_t head[4];
    ReadHead(head);
    if (IsArjHeader(head)) return Outcome(ArchiveOutcome::Arj);
    File.position = 0;
    File.unpackMax = UnpackRatioMax * File.size + UnpackSlack;
    archive* reader = NewReader();
    ArchiveDescription result;
    if (archive_read_open2(reader, &File, nullptr, ReadBlock, SkipBytes, nullptr) != ARCHIVE_OK) {
        result = File.failure != 0 || File.pastUnpackMax ? FailureOutcome(reader)
                 : IsZipLocalHeader(head)               ? Outcome(ArchiveOutcome::Truncated)
                                                         : Outcome(ArchiveOutcome::NotAnArchive);
    } else {
        result = WalkArchive(reader, head);
    }
    archive_read_free(reader);
    return result;
}

}  // namespace

ArchiveDescription ReadArchiveDescription(Text dosPath) {
    Words[0] = '\0';
    File.failure = 0;
    File.pastUnpackMax = false;
    if (uint16_t code = DosOpen(dosPath, AccessReadOnly | OpenDiskFileOnly, File.handle); code != 0) {
        ArchiveDescription result = Outcome(ArchiveOutcome::Unreadable);
        result.failure = code;
        return result;
    }
    ArchiveDescription result = ReadOpenFile();
    DosClose(File.handle);
    return result;
}
