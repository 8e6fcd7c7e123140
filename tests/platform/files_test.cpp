// File handle services: host errors as DOS codes, the read-only attribute
// under root, count-0 writes, device information and terminal glyphs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform.h"
#include "platform_host.h"
#include "scratch_dir.h"
#include "text_view.h"

namespace {

// Each row goes through DosCreate or DosOpen and names the DOS code it must end with, 0 for
// success. access is passed only to DosOpen, so its value in the create rows has no effect.
TEST(FileHandles, OpenAndCreateErrors) {
    ScratchDir dir;
    dir.Write("file.txt", "abc");
    dir.Write("locked.txt", "abc");
    dir.Write("sub/x.txt", "");
    // Permission bits do not stop root on the host, so under root the code 5 for this file has to
    // come from the layer looking at the mode itself.
    chmod(dir.At("locked.txt").c_str(), 0444);
    const struct {
        std::string name;
        bool create;
        uint8_t access;
        uint16_t code;
    } cases[] = {
        {"missing.txt", false, 0, 2},
        {"nodir\\x.txt", false, 0, 3},
        {"nodir\\x.txt", true, 0, 3},
        {"file.txt\\x.txt", false, 0, 3},   // a name through a file
        {"sub", false, 0, 5},               // a directory is not a file
        {"sub", true, 0, 5},
        {"locked.txt", false, 2, 5},        // the read-only attribute, refused even for root
        {"locked.txt", true, 0, 5},
        {"locked.txt", false, 0, 0},
        {"FILE.TXT", false, 2, 0},
        {"new.txt", true, 0, 0},
    };
    for (const auto& c : cases) {
        std::string name = dir.path + "/" + c.name;
        int32_t handle = -1;
        uint16_t code = c.create ? DosCreate(T(name), handle) : DosOpen(T(name), c.access, handle);
        EXPECT_EQ(code, c.code) << c.name;
        if (code == 0) {
            // DosClose leaves handles 0 to 4 open, so a lower number here would make the close
            // below succeed without closing the file.
            EXPECT_GE(handle, 5) << c.name;
            EXPECT_EQ(DosClose(handle), 0);
        }
    }
    uint16_t n = 0;
    char byte;
    EXPECT_EQ(DosRead(999, &byte, 1, n), 6);
    EXPECT_EQ(DosClose(999), 6);
    EXPECT_EQ(DosClose(3), 0);  // handles 0 to 4 are never closed
}

// The two kinds of path at the open: a DOS name is translated ("\\" to "/",
// a drive through its DOSDRIVE_ variable: none is 3 at the open), a host
// path is taken as it is, whole past the DOS length, a backslash a byte of
// its name; both have their letter case looked up.
TEST(FileHandles, DosNamesAndHostPathsOpenEachByItsKind) {
    ScratchDir dir;
    dir.Write("sub/plain.txt", "dos");
    dir.Write("back\\slash.txt", "host");
    std::string deep = "sub/" + std::string(90, 'd') + ".txt";
    dir.Write(deep, "deep");
    setenv("DOSDRIVE_Q", dir.path.c_str(), 1);
    unsetenv("DOSDRIVE_Z");
    int32_t handle = -1;
    ASSERT_EQ(DosOpen(T("Q:\\SUB\\PLAIN.TXT"), AccessReadOnly, handle), 0);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(DosOpen(T("Z:\\PLAIN.TXT"), AccessReadOnly, handle), 3);
    std::string hostName = dir.At("BACK\\SLASH.TXT");
    ASSERT_EQ(DosOpen(HostPathLit(hostName.c_str()), AccessReadOnly, handle), 0) << "a backslash is a byte of a host name";
    EXPECT_EQ(S(HostNameOf(handle).View()), dir.At("back\\slash.txt"));
    EXPECT_EQ(DosClose(handle), 0);
    std::string whole = dir.At(deep);
    ASSERT_GT(whole.size(), static_cast<size_t>(DosPathMax));
    ASSERT_EQ(DosOpen(HostPathLit(whole.c_str()), AccessReadOnly, handle), 0) << "a host path is never cut";
    EXPECT_EQ(DosClose(handle), 0);
    std::string created = dir.At("sub/New.Txt");
    ASSERT_EQ(DosCreate(HostPathLit(created.c_str()), handle), 0);
    EXPECT_EQ(DosClose(handle), 0);
    EXPECT_EQ(DosCreateNew(HostPathLit(created.c_str()), AccessReadWrite, handle), 80);
    EXPECT_EQ(DosOpen(HostPathLit(created.c_str()), 7, handle), 12);
    std::string tooLong(HostPathMax, 'x');
    EXPECT_EQ(DosOpen(HostPathLit(tooLong.c_str()), AccessReadOnly, handle), 3);
}

// ENOENT alone gives 2, so the 3 that the test above expects for a missing directory cannot come
// from this mapping of ENOENT; it takes the name lookup to tell the two apart.
TEST(FileHandles, HostErrorsAsDosCodes) {
    const struct {
        int host;
        uint16_t dos;
    } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
                 {EISDIR, 5}, {EBADF, 6}, {ENOMEM, 8}, {EPIPE, 109}, {EROFS, 150}, {ENOSPC, 160},
                 {EIO, 162}, {EOVERFLOW, 162}};
    for (const auto& c : cases) EXPECT_EQ(DosCodeFromErrno(c.host), c.dos) << c.host;
}

TEST(FileHandles, CreateSeekAndCutAtFilePointer) {
    ScratchDir dir;
    dir.Write("data.txt", "old contents");
    // The upper-case name must find the existing data.txt. Were a second file made, the read at
    // the end would still show the old contents.
    std::string name = dir.path + "/DATA.TXT";
    int32_t handle;
    ASSERT_EQ(DosCreate(T(name), handle), 0);
    uint16_t taken;
    ASSERT_EQ(DosWrite(handle, "hello world", 11, taken), 0);
    EXPECT_EQ(taken, 11);
    uint32_t position;
    // Create has emptied the 12 old bytes, so the end is at 11 and 11 - 6 = 5. Had the old length
    // stayed, the position would be 6.
    ASSERT_EQ(DosSeek(handle, -6, SeekFrom::End, position), 0);
    EXPECT_EQ(position, 5u);
    // A write of no bytes cuts the file at the pointer, here after "hello".
    ASSERT_EQ(DosWrite(handle, "", 0, taken), 0);
    ASSERT_EQ(DosClose(handle), 0);
    EXPECT_EQ(dir.Read("data.txt"), "hello");
}

// Files past 2 GiB open, size and seek as any other on every host, 32-bit
// ones too; past 4 GiB the DOS size says the largest it can. Sparse files:
// nothing is written but the last byte.
TEST(FileHandles, FilesPast2GiB) {
    const struct {
        uint64_t bytes;
        uint32_t dosSize;
    } cases[] = {{0xC0000000ull, 0xC0000000u}, {0x140000000ull, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScratchDir dir;
        int fd = open(dir.At("big.dat").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // One byte at offset bytes - 1 sets the size to exactly bytes; the hole before it reads as
        // zeros.
        ASSERT_EQ(pwrite(fd, "z", 1, static_cast<off_t>(c.bytes - 1)), 1);
        ASSERT_EQ(close(fd), 0);
        int32_t handle;
        ASSERT_EQ(DosOpen(T(dir.path + "/BIG.DAT"), 0, handle), 0);
        uint32_t size = 0, position = 0;
        EXPECT_EQ(DosFileSize(handle, size), 0);
        EXPECT_EQ(size, c.dosSize);
        // The offset parameter is signed, so BFFFFFFFh goes in as -1073741825; from the start it
        // must count as unsigned.
        ASSERT_EQ(DosSeek(handle, static_cast<int32_t>(0xBFFFFFFFu), SeekFrom::Start, position), 0);
        EXPECT_EQ(position, 0xBFFFFFFFu);
        char byte = 1;
        uint16_t delivered = 0;
        ASSERT_EQ(DosRead(handle, &byte, 1, delivered), 0);
        EXPECT_EQ(delivered, 1);
        // In the 3 GiB file this offset is the last byte, the 'z'; in the 5 GiB file it lies in
        // the hole. byte starts at 1, so an untouched buffer matches neither.
        EXPECT_EQ(byte, c.bytes == 0xC0000000ull ? 'z' : 0);
        EXPECT_EQ(DosClose(handle), 0);
    }
}

TEST(FileHandles, WriteFailures) {
    // Without this the write to the broken pipe would end the test program by signal instead of
    // returning EPIPE.
    signal(SIGPIPE, SIG_IGN);
    int32_t full;
    ASSERT_EQ(DosOpen(Lit("/dev/full"), AccessReadWrite, full), 0);
    uint16_t taken = 9;
    EXPECT_EQ(DosWrite(full, "x", 1, taken), 160);  // a full character device: write fault
    EXPECT_EQ(taken, 0);
    DosClose(full);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_EQ(DosWrite(ends[1], "x", 1, taken), 109);  // broken pipe
    DosClose(ends[1]);  // handles written through the layer are closed through it
}

TEST(FileHandles, DeviceInformation) {
    ScratchDir dir;
    dir.Write("f", "");
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int null = open("/dev/null", O_RDONLY);
    int file = open(dir.At("f").c_str(), O_RDONLY);
    const struct {
        const char* what;
        int fd;
        uint16_t info;
    } cases[] = {{"terminal", slave, 0x80}, {"/dev/null", null, 0x80}, {"pipe", ends[0], 0}, {"file", file, 0}};
    for (const auto& c : cases) {
        // Starts at a value no row expects, so a call that leaves info unset fails.
        uint16_t info = 0xFFFF;
        EXPECT_EQ(DosDeviceInfo(c.fd, info), 0) << c.what;
        EXPECT_EQ(info, c.info) << c.what;
    }
    uint16_t info;
    EXPECT_EQ(DosDeviceInfo(999, info), 6);
    // Plain close will do, as nothing was written to these through DosWrite.
    for (int fd : {master, slave, ends[0], ends[1], null, file}) close(fd);
}

// On a terminal every byte is its glyph, except CR, LF, BS and BEL; elsewhere
// the bytes go unchanged.
TEST(FileHandles, TerminalShowsGlyphs) {
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios mode;
    tcgetattr(slave, &mode);
    // Raw mode turns off output processing; otherwise the terminal would send LF as CR LF and the
    // text read from the master would differ.
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    const char bytes[] = "A\x01\x1B[2J\x9B\b\a\r\n";
    uint16_t taken;
    ASSERT_EQ(DosWrite(slave, bytes, sizeof bytes - 1, taken), 0);
    // The count is of the caller's 11 bytes, not of the 16 bytes of UTF-8 they become.
    EXPECT_EQ(taken, sizeof bytes - 1);
    // ESC turns into an arrow, so "[2J" after it is shown as text and clears nothing.
    const std::string expected = "A\u263A\u2190[2J\u00A2\b\a\r\n";
    std::string shown;
    pollfd p{master, POLLIN, 0};
    // The output may arrive in pieces, so reading goes on until the expected length is there. A
    // second of silence ends the wait, and short output then fails the comparison instead of
    // hanging.
    while (poll(&p, 1, 1000) > 0) {
        char buffer[256];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<size_t>(n));
        if (shown.size() >= expected.size()) break;
    }
    EXPECT_EQ(shown, expected);
    close(master);
    // The pipe opened next can get the same descriptor number, and a remembered terminal would
    // turn its bytes into glyphs.
    DosClose(slave);  // forgets that the handle was a terminal

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(DosWrite(ends[1], bytes, sizeof bytes - 1, taken), 0);
    char back[32];
    // The buffer has room for more than the 11 bytes, so glyphs written by mistake would show up
    // as a longer read.
    ASSERT_EQ(read(ends[0], back, sizeof back), static_cast<ssize_t>(sizeof bytes - 1));
    EXPECT_EQ(std::string(back, sizeof bytes - 1), std::string(bytes, sizeof bytes - 1));
    close(ends[0]);
    DosClose(ends[1]);
}

}  // namespace
