#include "descript_ion.h"

#include "description_list.h"
#include "error_stop.h"
#include "line_ends.h"
#include "platform.h"

static_assert(decltype(DescriptLine::text)::Capacity == ListTextMax, "a description line holds what the list can");

namespace {

constexpr char FourDosData = 0x04;

// Where a byte stands in the line, as the bytes come.
enum class Part : uint8_t { Start, Name, QuotedName, AfterName, Blanks, Description, Dropped };

struct LineState {
    Part part;
    bool quoted, closed, strayAfterQuote;
    int lastText;  // characters of the description up to its last non-blank
    int seen;      // characters of the description so far
};

// The next byte; false at the text's end.
bool NextByte(DescriptReader& reader, char& c) {
    if (reader.atEnd) return false;
    if (reader.position >= reader.filled) {
        uint16_t delivered = 0;
        if (uint16_t code = DosRead(reader.handle, reader.block, sizeof reader.block, delivered); code != 0) {
            SetIoError(code);
            delivered = 0;
        }
        reader.position = 0;
        reader.filled = delivered;
        if (delivered == 0) {
            reader.atEnd = true;
            return false;
        }
    }
    c = reader.block[reader.position++];
    if (c == CtrlZ) reader.atEnd = true;
    return !reader.atEnd;
}

void AddNameChar(DescriptLine& line, char c) {
    if (line.name.length == line.name.Capacity) line.nameWhole = false;  // longer than any name
    AppendChar(line.name, c);
}

void AddDescriptionChar(DescriptLine& line, LineState& state, char c) {
    ++state.seen;
    if (c != ' ') state.lastText = state.seen;
    AppendChar(line.text, c);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One byte of a line, by the part of the line it falls in.
void ParseByte(DescriptLine& line, LineState& state, char c) {
    if (c == FourDosData) state.part = Part::Dropped;
    switch (state.part) {
        case Part::Start:
            if (c == '"') {
                state.quoted = true;
                state.part = Part::QuotedName;
                return;
            }
            state.part = Part::Name;
            [[fallthrough]];
        case Part::Name:
            if (IsBlank(c)) state.part = Part::Blanks;
            else AddNameChar(line, c);
            return;
        case Part::QuotedName:
            if (c == '"') {
                state.closed = true;
                state.part = Part::AfterName;
            } else {
                AddNameChar(line, c);
            }
            return;
        case Part::AfterName:
            state.strayAfterQuote = !IsBlank(c);
            state.part = Part::Blanks;
            return;
        case Part::Blanks:
            if (IsBlank(c)) return;
            state.part = Part::Description;
            [[fallthrough]];
        case Part::Description:
            AddDescriptionChar(line, state, c);
            return;
        case Part::Dropped:
            return;
    }
}

}  // namespace

uint16_t OpenDescriptIon(DescriptReader& reader, Text name) {
    reader.position = reader.filled = 0;
    reader.atEnd = false;
    reader.afterReturn = false;
    return DosOpen(name, AccessReadOnly | OpenDiskFileOnly, reader.handle);
}

bool NextDescriptLine(DescriptReader& reader, DescriptLine& line) {
    line.name.Clear();
    line.text.Clear();
    line.nameWhole = true;
    LineState state{Part::Start, false, false, false, 0, 0};
    char c;
    bool any = false;
    while (NextByte(reader, c)) {
        bool lineFeedAfterReturn = reader.afterReturn && c == '\n';
        reader.afterReturn = c == '\r';
        if (lineFeedAfterReturn) continue;
        if (c == '\r' || c == '\n') {
            any = true;
            break;
        }
        any = true;
        ParseByte(line, state, c);
    }
    // A quote left open, or text right after the closing quote: no name.
    if (state.quoted && (!state.closed || state.strayAfterQuote)) line.nameWhole = false;
    // Without its trailing blanks, then cut: a cut line may end in blanks.
    if (state.lastText < line.text.length) line.text.length = static_cast<uint8_t>(state.lastText);
    return any;
}

void CloseDescriptIon(DescriptReader& reader) { DosClose(reader.handle); }
