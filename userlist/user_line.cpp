/*
 * Joins both stored texts; 50 characters plus ", " leave room for 203.
 */
#include "user_line.h"

WorkString UserLine(const UserRecord& record) {
    WorkString line = Str(FirstText(record));
    Append(line, ", ");
    Append(line, SecondText(record));
    return line;
}
