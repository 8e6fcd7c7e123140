/*
 * Builds fixed-size records with a length byte before each text, and the numbered lines a listing
 * of them should give.
 */
#include "user_file_bytes.h"

#include <stdexcept>

std::string UserRecordBytes(const std::string& first, const std::string& second, char fill) {
    // A first text of 50 fills bytes 1 to 50, just short of the length byte at 51.
    if (first.size() > 50 || second.size() > 255) throw std::invalid_argument("text too long for the record");
    std::string record(RecordBytes, fill);
    record[0] = static_cast<char>(first.size());
    record.replace(1, first.size(), first);
    record[51] = static_cast<char>(second.size());
    record.replace(52, second.size(), second);
    return record;
}

std::string WithFirstLength(std::string record, unsigned char length) {
    // The text stays put: 60 over "Ann" makes readers take bytes 1 to 60, running into the second
    // text.
    record[0] = static_cast<char>(length);
    return record;
}

std::string NumberedRecords(int n) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += UserRecordBytes("First" + std::to_string(i), "Second" + std::to_string(i), 'x');
    return all;
}

std::string NumberedLines(int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += "First" + std::to_string(i) + ", Second" + std::to_string(i) + "\r\n";
    return all;
}
