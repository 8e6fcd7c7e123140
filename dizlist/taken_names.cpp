#include "taken_names.h"

namespace {

// Byte order, as the search sorts: a shorter name before a longer one it
// begins.
int Compare(Text a, Text b) {
    int common = a.length < b.length ? a.length : b.length;
    int order = common > 0 ? std::memcmp(a.data, b.data, static_cast<size_t>(common)) : 0;
    return order != 0 ? order : a.length - b.length;
}

}  // namespace

Text DosNameOfEntry(const Name& entry) {
    Text name = entry.View();
    if (name.length > 0 && name.data[name.length - 1] == '.') --name.length;
    return name;
}

int TakenEntryOf(const NameTable& names, Text name) {
    if (name.length <= 0 || name.length > NameCapacity + 1) return 0;
    WorkString key = UpperCase(name);
    // README. is README: a DOS name never ends in its dot.
    if (key.length > 0 && key.chars[key.length - 1] == '.' && PositionOf(Lit("."), key.View()) == key.length) --key.length;
    int low = 1, high = names.nameCount;
    while (low <= high) {
        int middle = (low + high) / 2;
        int order = Compare(DosNameOfEntry(names.entries[middle]), key.View());
        if (order == 0) return middle;
        if (order < 0) low = middle + 1;
        else high = middle - 1;
    }
    return 0;
}

bool IsDescriptionFile(Text dosName) {
    return (dosName.length == 9 && PositionOf(Lit("FILES.BBS"), dosName) == 1) ||
           (dosName.length == 12 && PositionOf(Lit("DESCRIPT.ION"), dosName) == 1);
}
