#include "description_list.h"

#include "line_ends.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The description's text: up to its first Ctrl-Z.
Text TextPart(Text description) {
    return Text{description.data, static_cast<int>(TextEndOf(description.data, static_cast<size_t>(description.length)))};
}

// The line that starts at position, and the position after its line end
// (CR LF, CR or LF).
Text LineAt(Text text, int& position) {
    int start = position;
    while (position < text.length && !IsLineEnd(text.data[position])) ++position;
    Text line{text.data + start, position - start};
    if (position < text.length) {
        bool carriageReturn = text.data[position] == '\r';
        ++position;
        if (carriageReturn && position < text.length && text.data[position] == '\n') ++position;
    }
    return line;
}

Text WithoutTrailingBlanks(Text line) {
    while (line.length > 0 && line.data[line.length - 1] == ' ') --line.length;
    return line;
}

// The position just after the last line with text, 0 for none.
int EndOfLastTextLine(Text text) {
    int end = 0;
    for (int position = 0; position < text.length;) {
        Text line = WithoutTrailingBlanks(LineAt(text, position));
        if (line.length > 0) end = position;
    }
    return end;
}

void WriteLine(LineFile& list, Text lead, Text line) {
    WorkString whole = PadRight(lead, ListNameWidth);
    Append(whole, line);  // cut at 255
    WriteText(list, whole.View());
    xEndLine(list);
}

}  // namespace

void WriteEntryLine(LineFile& list, Text storedName, Text listText) { WriteLine(list, storedName, listText); }

bool WriteDescription(LineFile& list, Text storedName, Text description) {
    Text text = TextPart(description);
    int end = EndOfLastTextLine(text);
    if (end == 0) return false;
    text.length = end;
    int position = 0;
    Text first;
    do first = WithoutTrailingBlanks(LineAt(text, position));
    while (first.length == 0);
    WriteLine(list, storedName, first);
    while (position < text.length) WriteLine(list, Lit(""), WithoutTrailingBlanks(LineAt(text, position)));
    return true;
}
