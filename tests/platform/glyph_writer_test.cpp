// The glyph writer (WriteGlyphs) against its byte-at-a-time model: every
// byte value under every code page, with the controls acting and shown, in
// texts whose blocks of 4096 bytes end on every kind of glyph; and, under a
// file size limit, the same bytes on the disk, the same count of source bytes
// written and the same failure as the model's blocks give.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "code_page_glyphs.h"
#include "platform_console.h"
#include "scratch_dir.h"

namespace {

// What the byte-at-a-time form writes: each byte's glyph (printable ASCII,
// and CR, LF, BS and BEL while they act, as themselves) into a block of
// 4096 bytes that goes out when it holds more than 4092 before the next
// byte, and once more at the end. The sink takes limit bytes in all, as a
// file under a size limit does: a block that reaches past it is written up
// to it and fails, and done counts the source bytes of the blocks before.
struct Written {
    std::string bytes;
    long done = 0;
    int failure = 0;
};

Written ByteAtATime(const std::string& text, int page, bool showControls, size_t limit = std::string::npos) {
    const char* const* glyphs = CodePageGlyphs(page);
    Written result;
    std::string block;
    long pending = 0;
    auto writeOut = [&] {
        if (block.empty()) return true;  // no host call at all
        if (limit != std::string::npos && result.bytes.size() + block.size() > limit) {
            result.bytes += block.substr(0, limit - result.bytes.size());
            result.failure = EFBIG;
            return false;
        }
        result.bytes += block;
        result.done += pending;
        block.clear();
        pending = 0;
        return true;
    };
    for (char c : text) {
        auto byte = static_cast<uint8_t>(c);
        if (block.size() > 4092 && !writeOut()) return result;
        bool acts = byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a';
        if ((byte >= 0x20 && byte < 0x7F) || (!showControls && acts)) {
            block += c;
        } else {
            block += glyphs[byte];
        }
        ++pending;
    }
    writeOut();
    return result;
}

std::vector<int> HeldPages() {
    std::vector<int> pages;
    for (int page = 1; page <= 9999; ++page) {
        if (CodePageGlyphs(page) != nullptr) pages.push_back(page);
    }
    return pages;
}

// The page shown for one test, and 437 again after it.
struct PageShown {
    explicit PageShown(int page) { EXPECT_TRUE(ShowCodePage(page)) << page; }
    ~PageShown() { ShowCodePage(DefaultCodePage); }
};

// What WriteGlyphs writes of the text to a file; limit, when given, is the
// file size limit of the process that writes (a child of the test, with
// SIGXFSZ ignored so a write past the limit fails with EFBIG).
Written ByWriter(const std::string& text, bool showControls, long limit = -1) {
    ScratchDir dir;
    std::string path = dir.At("out");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        if (limit >= 0) {
            rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        long results[2] = {0, 0};
        results[1] = WriteGlyphs(fd, text.data(), static_cast<long>(text.size()), results[0], showControls);
        _exit(write(report[1], results, sizeof results) == sizeof results ? 0 : 1);
    }
    close(report[1]);
    long results[2] = {-1, -1};
    EXPECT_EQ(read(report[0], results, sizeof results), static_cast<ssize_t>(sizeof results));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(fd);
    return Written{FileBytes(path), results[0], static_cast<int>(results[1])};
}

void ExpectSame(const Written& written, const Written& model, const std::string& where) {
    EXPECT_EQ(written.bytes, model.bytes) << where;
    EXPECT_EQ(written.done, model.done) << where;
    EXPECT_EQ(written.failure, model.failure) << where;
}

// Each byte value alone, inside runs of printable ASCII at every offset of
// the eight-byte steps, and repeated into long runs of itself.
std::string EveryByteInEveryPlace() {
    std::string text;
    for (int byte = 0; byte < 256; ++byte) {
        for (int before = 0; before < 9; ++before) {
            text += std::string(static_cast<size_t>(before), 'a');
            text += static_cast<char>(byte);
            text += "bcdefghijklmnop";
        }
        text += std::string(40, static_cast<char>(byte));
    }
    return text;
}

// Runs of printable ASCII of every length between bytes of any value, long
// enough for many blocks: the blocks end on one-, two- and three-byte glyphs.
std::string RandomText(std::mt19937& random, size_t length) {
    std::string text;
    while (text.size() < length) {
        size_t run = random() % 40;
        for (size_t i = 0; i < run; ++i) text += static_cast<char>(0x20 + random() % 0x5F);
        size_t others = 1 + random() % 6;
        for (size_t i = 0; i < others; ++i) text += static_cast<char>(random() % 256);
    }
    return text;
}

TEST(GlyphWriter, EveryByteUnderEveryPageAsTheModelWritesIt) {
    std::string text = EveryByteInEveryPlace();
    for (int page : HeldPages()) {
        PageShown shown(page);
        for (bool showControls : {false, true}) {
            std::string where = "page " + std::to_string(page) + (showControls ? ", controls shown" : "");
            ExpectSame(ByWriter(text, showControls), ByteAtATime(text, page, showControls), where);
        }
    }
}

TEST(GlyphWriter, RandomTextsAcrossTheBlocksAsTheModelWritesThem) {
    std::mt19937 random(20261104);
    for (int page : {437, 850, 866}) {
        PageShown shown(page);
        for (int round = 0; round < 20; ++round) {
            std::string text = RandomText(random, 1 + random() % 30000);
            bool showControls = round % 2 == 1;
            std::string where = "page " + std::to_string(page) + ", round " + std::to_string(round);
            ExpectSame(ByWriter(text, showControls), ByteAtATime(text, page, showControls), where);
        }
    }
}

// Printable text alone, as the progress lines are, from nothing to several
// blocks: the runs are copied whole, up to each block's room.
TEST(GlyphWriter, PrintableTextAsTheModelWritesIt) {
    for (size_t length : {0, 1, 7, 8, 9, 4092, 4093, 4094, 8186, 8187, 20000}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += static_cast<char>(i % 17 == 0 ? '\r' : 'A' + i % 26);
        for (bool showControls : {false, true}) {
            std::string where = "length " + std::to_string(length) + (showControls ? ", controls shown" : "");
            ExpectSame(ByWriter(text, showControls), ByteAtATime(text, DefaultCodePage, showControls), where);
        }
    }
}

// A file that cannot grow past a limit: the blocks before the one that
// reaches past it are counted as done, that block is written up to the limit,
// and the failure is the host's.
TEST(GlyphWriter, AFailedBlockLeavesTheModelsCountAndBytes) {
    std::mt19937 random(1104);
    std::string text = RandomText(random, 20000);
    for (long limit : {0L, 1L, 4092L, 4093L, 4094L, 4095L, 4096L, 6000L, 8190L, 12000L, 40000L}) {
        for (bool showControls : {false, true}) {
            std::string where = "limit " + std::to_string(limit) + (showControls ? ", controls shown" : "");
            ExpectSame(ByWriter(text, showControls, limit),
                       ByteAtATime(text, DefaultCodePage, showControls, static_cast<size_t>(limit)), where);
        }
    }
}

}  // namespace
