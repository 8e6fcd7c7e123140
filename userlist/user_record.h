// UserRecord: one 512-byte record of the user file K-USERS.BBS, as far as
// the lister reads it, and its listing line. FirstText is a stored string
// of at most 50 characters at byte 0; SecondText is a stored string at byte
// 51. Neither length byte is compared with a maximum: a stored length of up
// to 255 still ends inside the record. Nothing else of the record is read.
#pragma once

#include <cstdint>
#include <cstring>

#include "bounded_string.h"

constexpr uint16_t UserRecordSize = 512;
constexpr int FirstTextOffset = 0;
constexpr int SecondTextOffset = 51;

struct UserRecord {
    uint8_t bytes[UserRecordSize];
};

// The stored strings, each as its length byte says.
inline Text FirstText(const UserRecord& record) { return LoadStored(record.bytes + FirstTextOffset); }
inline Text SecondText(const UserRecord& record) { return LoadStored(record.bytes + SecondTextOffset); }

// The listing line of the record: FirstText, ", ", SecondText, cut at 255
// characters as every string expression is. UserLineBytes writes it to
// line and returns its length, for a list that needs no string of its own.
// Two texts shorter than a chunk, the usual ones, are copied a whole chunk
// each, in fixed moves rather than a call per text: the chunks lie inside
// the record, and what they write past the line lies inside its room.
inline int UserLineBytes(const UserRecord& record, char line[WorkString::Capacity]) {
    constexpr int room = WorkString::Capacity;
    constexpr int Chunk = 64;
    static_assert(SecondTextOffset + 1 + Chunk <= UserRecordSize && 2 * Chunk + 1 <= room);
    int first = record.bytes[FirstTextOffset];
    int second = record.bytes[SecondTextOffset];
    if (first < Chunk && second < Chunk) {
        std::memcpy(line, record.bytes + FirstTextOffset + 1, Chunk);
        line[first] = ',';
        line[first + 1] = ' ';
        std::memcpy(line + first + 2, record.bytes + SecondTextOffset + 1, Chunk);
        return first + 2 + second;
    }
    int n = AppendBytes(line, 0, room, FirstText(record));
    n = AppendBytes(line, n, room, Lit(", "));
    return AppendBytes(line, n, room, SecondText(record));
}

inline WorkString UserLine(const UserRecord& record) {
    WorkString line;
    line.length = static_cast<uint8_t>(UserLineBytes(record, line.chars));
    return line;
}
