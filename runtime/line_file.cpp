// LineFile: binding, opening, reading lines, writing items and closing, with
// the pending code blocking every read and write while it is set.
#include "line_file.h"

#include <cstring>

#include "dos_errors.h"
#include "numbers.h"
#include "platform.h"

LineFile StandardInput;
LineFile StandardOutput;

namespace {

constexpr int32_t StandardInputHandle = 0;
constexpr int32_t StandardOutputHandle = 1;
constexpr int CtrlZWindow = 128;  // the cut on appending looks at the last 128 bytes only

}  // namespace

// ---- the files open for writing, for the error stop -------------------------

namespace {

// The files open for writing, so the error stop can write out what waits in them.
constexpr int OpenOutputCapacity = 16;
LineFile* openOutputs[OpenOutputCapacity];

void Register(LineFile& file) {
    int freeSlot = -1;
    for (int i = 0; i < OpenOutputCapacity; ++i) {
        if (openOutputs[i] == &file) return;
        if (openOutputs[i] == nullptr && freeSlot < 0) freeSlot = i;
    }
    if (freeSlot >= 0) openOutputs[freeSlot] = &file;
}

void Unregister(LineFile& file) {
    for (int i = 0; i < OpenOutputCapacity; ++i) {
        if (openOutputs[i] == &file) openOutputs[i] = nullptr;
    }
}

}  // namespace

// ---- the pending code and the state a file needs ----------------------------

namespace {

// Nothing moves while a code is pending; a file in the wrong state sets the
// code that names the state it lacks.
bool Ready(const LineFile& file, FileState wanted, uint16_t wrongStateCode) {
    if (PendingIoError != 0) return false;
    if (file.state != wanted) {
        SetOwnIoError(wrongStateCode);
        return false;
    }
    return true;
}

bool ReadyToRead(const LineFile& file) { return Ready(file, FileState::OpenForReading, ErrorNotOpenForInput); }

bool ReadyToWrite(const LineFile& file) { return Ready(file, FileState::OpenForWriting, ErrorNotOpenForOutput); }

}  // namespace

// ---- filling the buffer: the reading transfer -------------------------------

namespace {

uint32_t MarkSerial = 0;  // the serial of the last marks made

// Takes the marks just made of the file's text as the file's, kept to the
// CRs of whole lines, so a run needs no other test.
void MarkWholeLines(LineFile& file) {
    if (++MarkSerial == 0) MarkSerial = 1;  // 0 is no marks
    file.marked = MarkSerial;
    Marks.serial = MarkSerial;
    int end = WholeLineEnd(file);
    Marks.words = end > 0 ? (end + 63) / 64 : 0;
    if (Marks.words > 0 && end % 64 != 0) Marks.bits[end / 64] &= (uint64_t{1} << (end % 64)) - 1;
}

// The reading transfer: refills the buffer; a failed read is the end of the file.
// The bytes may lie in the host's read-ahead rather than in the buffer.
void FillBuffer(LineFile& file) {
    uint16_t delivered = 0;
    const char* bytes = nullptr;
    uint16_t code = DosReadInPlace(file.handle, BufferOf(file), file.bufferSize, bytes, delivered);
    if (code != 0) {
        SetIoError(code);
        delivered = 0;
    }
    file.fill = bytes;
    file.position = 0;
    file.end = delivered;
    // One pass marks the CRs and finds the Ctrl-Z that ends the text; the
    // portable build looks for the Ctrl-Z alone and for each CR later. The
    // line ends only until the first fill that shows one.
#ifdef KV_VECTOR_SCAN
    file.textEnd = static_cast<uint16_t>(MarkStops(FillOf(file), delivered, Marks.bits));
    MarkWholeLines(file);
#else
    file.textEnd = static_cast<uint16_t>(TextEndOf(FillOf(file), delivered));
#endif
    if (file.lineEnds == LineEnds::NoneYet) file.lineEnds = LineEndsOf(FillOf(file), file.textEnd);
}

}  // namespace

// ---- whole lines in a disk file ---------------------------------------------

namespace {

// A file bound to no name, neither a DOS name nor a host path, is standard
// input or output: its opens take the standard handle.
bool IsStandardFile(const LineFile& file) { return file.nameLength == 0 && file.hostPath.length <= 0; }

// Named disk files keep whole lines: the bytes DOS took after the last line
// end are counted, so a failed write or an error stop can cut them back.
bool KeepsWholeLines(const LineFile& file) { return file.kind == OutputKind::DiskFile && !IsStandardFile(file); }

void CountWritten(LineFile& file, const char* bytes, uint16_t taken) {
    int i = taken;
    while (i > 0 && bytes[i - 1] != LineFeed) --i;
    file.unfinishedLine = i > 0 ? static_cast<uint32_t>(taken - i) : file.unfinishedLine + taken;
}

// Cuts the file back to its last line end; failures are not reported.
void CutUnfinishedLine(LineFile& file) {
    if (!KeepsWholeLines(file) || file.unfinishedLine == 0) return;
    uint32_t at = 0;
    uint16_t taken = 0;
    if (DosSeek(file.handle, -static_cast<int32_t>(file.unfinishedLine), SeekFrom::Current, at) == 0) {
        DosWrite(file.handle, file.ownBuffer, 0, taken);
    }
    file.unfinishedLine = 0;
}

}  // namespace

// ---- reading lines ----------------------------------------------------------

FillMarks Marks;

void MarkFillAgain(LineFile& file) {
    // The text's end is known: the marks stop there as they did.
    MarkStops(FillOf(file), file.textEnd, Marks.bits);
    MarkWholeLines(file);
}

namespace {

// Index of the first CR among the count bytes at the position, or of the
// text's end (its Ctrl-Z) when that comes first, or count when there is
// neither.
inline int LineStopIndex(LineFile& file, int count) {
    int text = file.textEnd - file.position;
    return FirstStop(FillOf(file) + file.position, count < text ? count : text);
}

// How the taking of a line's characters ended.
enum class LineStop : uint8_t { RanOut, AtCarriageReturn, AtCtrlZ, Full };

// Takes the line's characters up to a CR or Ctrl-Z, the capacity, or the end
// of the file (its physical end or a failed read).
LineStop TakeLineText(LineFile& file, char* chars, uint8_t& length, int capacity) {
    int taken = 0;
    LineStop stopped = LineStop::Full;
    while (taken < capacity) {
        if (file.position >= file.end) {
            FillBuffer(file);
            if (file.end == 0) {
                stopped = LineStop::RanOut;
                break;
            }
        }
        const char* from = FillOf(file) + file.position;
        int available = file.end - file.position;
        int span = available < capacity - taken ? available : capacity - taken;
        int stop = LineStopIndex(file, span);
        std::memcpy(chars + taken, from, static_cast<size_t>(stop));
        taken += stop;
        file.position = static_cast<uint16_t>(file.position + stop);
        if (stop < span) {
            stopped = from[stop] == CtrlZ ? LineStop::AtCtrlZ : LineStop::AtCarriageReturn;
            break;
        }
    }
    length = static_cast<uint8_t>(taken);
    return stopped;
}

// Skips the line end whose CR is at the position. The byte after the CR may
// come with the next fill: the CR then stood just before its first byte.
void SkipLineEnd(LineFile& file) {
    if (file.position + 1 < file.end) {
        file.position = static_cast<uint16_t>(PastLineEnd(FillOf(file), file.position));
        return;
    }
    FillBuffer(file);
    if (file.end != 0) file.position = static_cast<uint16_t>(PastLineEnd(FillOf(file), -1));
}

// Skips the rest of a line cut at the capacity: up to its CR and the line
// end there; stops in front of a Ctrl-Z and at the end of the file.
void SkipLineRest(LineFile& file) {
    for (;;) {
        if (file.position >= file.end) {
            FillBuffer(file);
            if (file.end == 0) return;
        }
        const char* from = FillOf(file) + file.position;
        int available = file.end - file.position;
        int stop = LineStopIndex(file, available);
        file.position = static_cast<uint16_t>(file.position + stop);
        if (stop == available) continue;
        if (from[stop] == CarriageReturn) SkipLineEnd(file);
        return;
    }
}

}  // namespace

void ReadLineBytes(LineFile& file, char* chars, uint8_t& length, int capacity) {
    Text whole;
    if (ReadLineInPlace(file, whole, capacity)) {  // the usual case in one step
        std::memcpy(chars, whole.data, static_cast<size_t>(whole.length));
        length = static_cast<uint8_t>(whole.length);
        return;
    }
    CopyLineBytes(file, chars, length, capacity);
}

void CopyLineBytes(LineFile& file, char* chars, uint8_t& length, int capacity) {
    length = 0;
    if (!ReadyToRead(file)) return;
    switch (TakeLineText(file, chars, length, capacity)) {
        case LineStop::AtCarriageReturn: SkipLineEnd(file); break;
        case LineStop::Full: SkipLineRest(file); break;
        case LineStop::RanOut:
        case LineStop::AtCtrlZ: break;
    }
}

bool EndAfterWaitingText(LineFile& file) {
    if (!ReadyToRead(file)) return true;
    if (file.position >= file.end) FillBuffer(file);
    return file.end == 0 || FillOf(file)[file.position] == CtrlZ;
}

// ---- writing items and line ends --------------------------------------------

namespace {

// The writing transfer: writes out the waiting bytes and empties the buffer.
// Returns the failure code (0 when all went well); the caller decides whether
// it becomes the pending code.
uint16_t WriteOutWaiting(LineFile& file) {
    uint16_t count = file.position;
    file.position = 0;
    if (count == 0) return 0;  // a write of 0 bytes would cut a disk file
    if (file.kind == OutputKind::Screen) {
        ScreenWrite(BufferOf(file), count);
        return 0;
    }
    uint16_t taken = 0;
    uint16_t code = file.showsControls ? DosWriteShowingControls(file.handle, BufferOf(file), count, taken)
                                      : DosWrite(file.handle, BufferOf(file), count, taken);
    if (KeepsWholeLines(file)) CountWritten(file, BufferOf(file), taken);
    if (code == 0 && file.kind == OutputKind::DiskFile && taken < count) code = ErrorDiskFull;
    if (code != 0) CutUnfinishedLine(file);
    return code;
}

void FlushBuffer(LineFile& file) {
    uint16_t code = WriteOutWaiting(file);
    if (code != 0) SetIoError(code);
}

// Character devices and the screen write out their text at every statement end.
void StatementEndAction(LineFile& file) {
    if (file.kind == OutputKind::CharacterDevice || file.kind == OutputKind::Screen) FlushBuffer(file);
}

// Puts bytes into the buffer, a block at a time; a blank run when bytes is null.
void PutBytes(LineFile& file, const char* bytes, int count) {
    while (count > 0 && PendingIoError == 0) {
        int room = file.bufferSize - file.position;
        int n = count < room ? count : room;
        char* to = BufferOf(file) + file.position;
        if (bytes != nullptr) {
            std::memcpy(to, bytes, static_cast<size_t>(n));
            bytes += n;
        } else {
            std::memset(to, ' ', static_cast<size_t>(n));
        }
        file.position = static_cast<uint16_t>(file.position + n);
        count -= n;
        if (file.position == file.bufferSize) FlushBuffer(file);
    }
}

void WriteItem(LineFile& file, const char* text, int length, int width) {
    int blanks = width > length ? width - length : 0;
    if (length + blanks == 0) return;  // an empty item tests nothing
    if (!ReadyToWrite(file)) return;
    PutBytes(file, nullptr, blanks);
    PutBytes(file, text, length);
}

}  // namespace

void WriteText(LineFile& file, Text text, int width) { WriteItem(file, text.data, text.length, width); }

void WriteChar(LineFile& file, char c, int width) { WriteItem(file, &c, 1, width); }

void WriteNumber(LineFile& file, int32_t value, int width) {
    char digits[11];
    int n = DecimalDigits(value, digits);
    WriteItem(file, digits, n, width);
}

void EndLine(LineFile& file) {
    if (!ReadyToWrite(file)) return;
    static const char lineEnd[2] = {CarriageReturn, LineFeed};
    if (file.showsControls) {
        // The text goes out as glyphs first; then the line end, which acts.
        FlushBuffer(file);
        uint16_t taken = 0;
        uint16_t code = PendingIoError == 0 ? DosWrite(file.handle, lineEnd, 2, taken) : 0;
        if (code != 0) SetIoError(code);
        return;
    }
    PutBytes(file, lineEnd, 2);
    if (PendingIoError == 0) StatementEndAction(file);
}

void WriteLine(LineFile& file, Text text) {
    // The usual line of a list to a disk file: no statement-end action, no
    // control to show, room in the buffer for all of it (so no transfer).
    if (char* room = text.length >= 0 ? LineRoom(file, text.length) : nullptr) {
        std::memcpy(room, text.data, static_cast<size_t>(text.length));
        EndLineInRoom(file, text.length);
        return;
    }
    WriteText(file, text);
    EndLine(file);
}

void EndStatement(LineFile& file) {
    if (PendingIoError == 0 && file.state == FileState::OpenForWriting) StatementEndAction(file);
}

void WriteOutOpenFiles() {
    for (int i = 0; i < OpenOutputCapacity; ++i) {
        LineFile* file = openOutputs[i];
        if (file == nullptr || file->state != FileState::OpenForWriting || file->kind == OutputKind::Screen) continue;
        WriteOutWaiting(*file);
    }
}

// ---- binding, opening and closing -------------------------------------------

namespace {

bool IsOpen(const LineFile& file) {
    return file.state == FileState::OpenForReading || file.state == FileState::OpenForWriting;
}

// Opening, steps shared by all three opens: close an open file, refuse an
// unnamed one, empty the buffer.
bool PrepareOpen(LineFile& file) {
    if (IsOpen(file)) CloseLineFile(file);
    if (file.state == FileState::Unnamed) {
        SetOwnIoError(ErrorFileNotBound);
        return false;
    }
    file.position = 0;
    file.end = 0;
    file.textEnd = 0;
    file.marked = 0;
    file.lineEnds = LineEnds::NoneYet;
    return true;
}

Text NameOf(const LineFile& file) { return Text{file.name, file.nameLength}; }

OutputKind KindOf(const LineFile& file) {
    if (file.kind == OutputKind::Screen) return OutputKind::Screen;
    uint16_t info = 0;
    if (DosDeviceInfo(file.handle, info) == 0 && (info & DeviceInfoCharacterDevice) != 0) {
        return OutputKind::CharacterDevice;
    }
    return OutputKind::DiskFile;
}

// Appending to a disk file: a Ctrl-Z among the last 128 bytes cuts the file
// there, so new text follows the old text and not its end mark. Failures
// here are not reported. Returns whether the file pointer is known to stand
// at the end of the text, where writing starts.
bool CutAtCtrlZ(LineFile& file) {
    uint32_t size = 0;
    uint32_t at = 0;
    if (DosSeek(file.handle, 0, SeekFrom::End, size) != 0) return false;
    uint32_t from = size > CtrlZWindow ? size - CtrlZWindow : 0;
    if (DosSeek(file.handle, static_cast<int32_t>(from), SeekFrom::Start, at) != 0) return true;
    uint16_t got = 0;
    if (DosRead(file.handle, file.ownBuffer, CtrlZWindow, got) != 0 || got != size - from) return false;
    const void* mark = std::memchr(file.ownBuffer, CtrlZ, got);
    if (mark == nullptr) return true;
    uint32_t cut = from + static_cast<uint32_t>(static_cast<const char*>(mark) - file.ownBuffer);
    if (DosSeek(file.handle, static_cast<int32_t>(cut), SeekFrom::Start, at) != 0) return true;
    uint16_t taken = 0;
    DosWrite(file.handle, file.ownBuffer, 0, taken);  // at the cut, the new end, even if this failed
    return true;
}

// Writing from anywhere but the end would overwrite the old text, so a
// failed move to the end is tried once more.
void MoveToEnd(LineFile& file) {
    uint32_t at = 0;
    if (DosSeek(file.handle, 0, SeekFrom::End, at) != 0) DosSeek(file.handle, 0, SeekFrom::End, at);
}

void StartReading(LineFile& file, int32_t handle) {
    file.handle = handle;
    if (file.kind != OutputKind::Screen) file.kind = OutputKind::None;
    file.state = FileState::OpenForReading;
}

void StartWriting(LineFile& file, int32_t handle, bool appending) {
    file.handle = handle;
    file.kind = KindOf(file);
    file.unfinishedLine = 0;
    file.showsControls = file.kind == OutputKind::CharacterDevice && ShowsOnTerminal(handle);
    if (appending && !IsStandardFile(file) && file.kind == OutputKind::DiskFile && !CutAtCtrlZ(file)) {
        MoveToEnd(file);
    }
    file.state = FileState::OpenForWriting;
    Register(file);
}

enum class OpenMode : uint8_t { Reading, Creating, Appending, CreatingNew };

// The one open of the bound path, a DOS name (which becomes a host path in
// the platform's open) or a host path.
template <typename Path>
uint16_t HostOpen(Path path, OpenMode mode, uint8_t share, int32_t& handle) {
    switch (mode) {
        case OpenMode::Reading: return DosOpen(path, AccessReadOnly, handle);
        case OpenMode::Creating: return DosCreate(path, handle);
        case OpenMode::Appending: return DosOpen(path, AccessReadWrite | share, handle);
        case OpenMode::CreatingNew: return DosCreateNew(path, AccessReadWrite | share, handle);
    }
    return ErrorInvalidFunction;
}

// The handle for the open: the standard one for a standard file, otherwise
// the host's. False, with the code pending, when the host refuses.
bool OpenHandle(const LineFile& file, OpenMode mode, int32_t& handle) {
    handle = mode == OpenMode::Reading ? StandardInputHandle : StandardOutputHandle;
    if (IsStandardFile(file)) return true;
    uint8_t share = file.lockWhileOpen ? ShareDenyWrite : 0;
    uint16_t code = file.hostPath.length > 0 ? HostOpen(file.hostPath, mode, share, handle)
                                             : HostOpen(NameOf(file), mode, share, handle);
    if (code != 0) SetIoError(code);
    return code == 0;
}

void Open(LineFile& file, OpenMode mode) {
    int32_t handle = 0;
    if (!PrepareOpen(file) || !OpenHandle(file, mode, handle)) return;
    if (mode == OpenMode::Reading) {
        StartReading(file, handle);
    } else {
        StartWriting(file, handle, mode == OpenMode::Appending || mode == OpenMode::CreatingNew);
    }
}

}  // namespace

void BindName(LineFile& file, Text name) {
    Unregister(file);
    int n = AppendBytes(file.name, 0, LineFileNameCapacity, NameToBind(name));
    file.name[n] = '\0';
    file.nameLength = static_cast<uint8_t>(n);
    file.hostPath = HostPath{nullptr, 0};
    file.state = FileState::Closed;
    file.kind = OutputKind::None;
    file.lockWhileOpen = false;
    file.handle = 0;
    file.buffer = nullptr;
    file.bufferSize = LineFileOwnBufferSize;
    file.position = 0;
    file.end = 0;
    file.textEnd = 0;
    file.marked = 0;
}

void BindName(LineFile& file, HostPath hostPath) {
    BindName(file, Lit(""));  // no DOS name: the opens take the host path
    file.hostPath = hostPath;
}

void SetBuffer(LineFile& file, void* area, uint16_t size) {
    // No area or size 0 would leave no room at all: the own buffer stays.
    bool usable = area != nullptr && size != 0;
    file.buffer = usable ? static_cast<char*>(area) : nullptr;
    file.bufferSize = usable ? size : LineFileOwnBufferSize;
    file.position = 0;
    file.end = 0;
    file.textEnd = 0;
    file.marked = 0;
}

void OpenForReading(LineFile& file) { Open(file, OpenMode::Reading); }

void CreateForWriting(LineFile& file) { Open(file, OpenMode::Creating); }

void OpenForAppending(LineFile& file) { Open(file, OpenMode::Appending); }

void CreateNewForWriting(LineFile& file) { Open(file, OpenMode::CreatingNew); }

void LockWhileOpen(LineFile& file) { file.lockWhileOpen = true; }

void CloseLineFile(LineFile& file) {
    if (!IsOpen(file)) {
        SetOwnIoError(ErrorFileNotOpen);
        return;
    }
    if (file.state == FileState::OpenForWriting) FlushBuffer(file);
    if (file.kind != OutputKind::Screen) {
        // DosClose itself never closes the standard handles 0 to 4.
        uint16_t code = DosClose(file.handle);
        if (code != 0) SetIoError(code);
    }
    Unregister(file);
    file.state = FileState::Closed;
    if (file.kind != OutputKind::Screen) file.kind = OutputKind::None;  // the screen binding stays
    file.position = 0;
    file.end = 0;
    file.textEnd = 0;
    file.marked = 0;
}

void CloseStandardFiles() {
    if (IsOpen(StandardInput)) CloseLineFile(StandardInput);
    if (IsOpen(StandardOutput)) CloseLineFile(StandardOutput);
}

void OpenStandardFiles() {
    BindName(StandardInput, Lit(""));
    OpenForReading(StandardInput);
    BindName(StandardOutput, Lit(""));
    CreateForWriting(StandardOutput);
}

void BindStandardOutputToScreen() {
    StandardOutput.kind = OutputKind::Screen;
    StandardOutput.showsControls = false;  // the screen driver writes every byte itself
}
