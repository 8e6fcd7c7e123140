// UserRecord: one 512-byte record of the user file K-USERS.BBS, as far as
// the lister reads it. FirstText is a stored string of at most 50
// characters at byte 0; SecondText is a stored string at byte 51. Neither
// length byte is compared with a maximum: a stored length of up to 255 still
// ends inside the record. Nothing else of the record is read.
#pragma once

#include <cstdint>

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
