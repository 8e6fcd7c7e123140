// DOSCODEPAGE: read once at start, like the DOSDRIVE_ variables, so every
// glyph written later uses one table.
#include "platform_code_page.h"

#include <cstdlib>
#include <cstring>

#include "platform_diagnostics.h"
#include "platform_glyphs.h"
#include "platform.h"

namespace {

// The page a value names: its decimal number exactly, nothing around it and
// no leading zero; 0 for anything else.
int PageNamed(const char* value) {
    int page = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || page > 9999) return 0;
        page = page * 10 + (*c - '0');
    }
    return value[0] == '0' ? 0 : page;
}

}  // namespace

void ChooseCodePage() {
    const char* value = std::getenv("DOSCODEPAGE");
    if (value == nullptr || value[0] == '\0' || ShowCodePage(PageNamed(value))) return;
    static char object[HostPathMax];  // "DOSCODEPAGE=" and the value, cut to fit
    constexpr size_t prefix = sizeof "DOSCODEPAGE=" - 1;
    std::memcpy(object, "DOSCODEPAGE=", prefix);
    size_t length = strnlen(value, sizeof object - prefix - 1);
    std::memcpy(object + prefix, value, length);
    object[prefix + length] = '\0';
    WriteDiagnostic(object, "unknown code page, showing code page 437");
}
