#include "user_line.h"

int UserLineBytes(const UserRecord& record, char line[WorkString::Capacity]) {
    constexpr int room = WorkString::Capacity;
    int n = AppendBytes(line, 0, room, FirstText(record));
    n = AppendBytes(line, n, room, Lit(", "));
    return AppendBytes(line, n, room, SecondText(record));
}

WorkString UserLine(const UserRecord& record) {
    WorkString line;
    line.length = static_cast<uint8_t>(UserLineBytes(record, line.chars));
    return line;
}
