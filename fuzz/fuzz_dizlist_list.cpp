// dizlist's list form: any description, under any stored name, written as
// list lines through a line file, against the literal model of the form
// (tests/dizlist/list_model.h): split at CR LF, CR or LF up to a Ctrl-Z,
// trailing blanks gone, empty lines around the text dropped, the name
// padded to 13, continuation lines behind 13 blanks, each line cut at 255.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "../tests/dizlist/list_model.h"
#include "description_list.h"
#include "fuzz_check.h"
#include "line_file.h"
#include "memory_files.h"

namespace {

constexpr char ListName[] = "DIZLIST.LST";

// A stored name as the scan makes them: 1 to 8 characters, then a dot and
// 0 to 3 more (README. keeps its dot).
std::string StoredName(FuzzedDataProvider& in) {
    std::string base = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(1, 8));
    std::string extension = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, 3));
    return base + "." + extension;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::string name = StoredName(in);
    std::string description = in.ConsumeRemainingBytesAsString();
    PutMemoryFile(ListName, "");
    TakeIoError();
    static LineFile list;
    std::memset(&list, 0, sizeof list);
    BindName(list, Lit(ListName));
    CreateForWriting(list);
    bool wrote = WriteDescription(list, Text{name.data(), static_cast<int>(name.size())},
                                  Text{description.data(), static_cast<int>(description.size())});
    CloseLineFile(list);
    ExpectSameNumber("pending code", TakeIoError(), 0);
    std::string model = ModelListLines(name, description);
    ExpectSame("list lines", MemoryFileBytes(ListName), model);
    ExpectSameNumber("wrote a line", wrote, !model.empty());
    return 0;
}
