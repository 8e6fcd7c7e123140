/*
 * Runs a directory search, storing each name before FindNext replaces it in found.
 */
#include "name_scan.h"

namespace {

constexpr uint8_t OrdinaryFiles = AttrArchive;
constexpr int ScanProgressEvery = 25;

}  // namespace

void ScanNames(NameTable& names, Text pattern, SearchRec& found, ScanProgress progress) {
    ClearNames(names);
    FindFirst(pattern, OrdinaryFiles, found, SearchDetail::NamesOnly);
    while (DosError == 0 && names.nameCount < NameTableSize) {
        // Comes before AddName, so the first match reports 0 and an empty search reports nothing.
        if (progress != nullptr && names.nameCount % ScanProgressEvery == 0) progress(names.nameCount);
        AddName(names, found.name.View());
        FindNext(found);
    }
}
