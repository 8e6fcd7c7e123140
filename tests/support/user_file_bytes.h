// Builds the bytes of user records for the tests: FirstText at byte 0 and
// SecondText at byte 51 as stored strings, every other byte as given.
#pragma once

#include <string>

constexpr size_t RecordBytes = 512;

// A record with the two texts stored with their own lengths (FirstText at
// most 50 characters, SecondText at most 255); the rest is filled with fill.
std::string UserRecordBytes(const std::string& first, const std::string& second, char fill = '\0');

// The same record with the FirstText length byte set as given, whatever the text.
std::string WithFirstLength(std::string record, unsigned char length);

// n records, record i holding "First<i>" and "Second<i>".
std::string NumberedRecords(int n);
std::string NumberedLines(int n);  // their listing lines, each with CR LF
