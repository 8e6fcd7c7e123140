// Files in memory for the fuzz targets. The fuzz build links
// memory_files.cpp in place of the host file service, so DosOpen, DosCreate,
// DosRead and the rest work on the few named files held here: the runtime's
// own LineFile code runs unchanged, and no execution opens a real file.
// Names are matched as written (no translation, no case folding).
#pragma once

#include <cstddef>
#include <string_view>

// How many named files there can be at once.
constexpr int MemoryFileCount = 4;

// Makes the named file hold exactly these bytes (creating it when needed).
void PutMemoryFile(const char* name, std::string_view bytes);

// The named file's bytes as they stand (empty when there is no such file);
// valid until the file next changes.
std::string_view MemoryFileBytes(const char* name);
