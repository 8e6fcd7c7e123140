// The listing line of a 512-byte user record of any content: FirstText as
// its length byte says, ", ", SecondText as its length byte says, the whole
// cut at 255 characters; nothing outside the record is read.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "user_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A record of exactly 512 bytes on the heap, so a read past it is caught.
    std::vector<uint8_t> bytes(UserRecordSize, 0);
    std::memcpy(bytes.data(), data, size < UserRecordSize ? size : UserRecordSize);
    UserRecord* record = new UserRecord;
    std::memcpy(record->bytes, bytes.data(), UserRecordSize);

    std::string first(reinterpret_cast<const char*>(&bytes[1]), bytes[0]);
    std::string second(reinterpret_cast<const char*>(&bytes[52]), bytes[51]);
    std::string want = (first + ", " + second).substr(0, 255);

    WorkString line = UserLine(*record);
    ExpectSame("UserLine", std::string(line.chars, line.length), want);
    delete record;
    return 0;
}
