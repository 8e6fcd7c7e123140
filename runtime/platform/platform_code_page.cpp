// DOSCODEPAGE: read once at start, like the DOSDRIVE_ variables, so every
// glyph written later uses one table.
#include "platform_code_page.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "code_page_glyphs.h"
#include "platform_diagnostics.h"
#include "platform_glyphs.h"
#include "platform_host_path.h"

namespace {

// The number after a "cp" or "ibm" in any letter case, as the host's
// locales and converters write a page ("cp866", "IBM866").
const char* const PagePrefixes[] = {"cp", "ibm"};

const char* AfterPagePrefix(const char* value) {
    for (const char* prefix : PagePrefixes) {
        size_t n = std::strlen(prefix);
        if (strncasecmp(value, prefix, n) == 0) return value + n;
    }
    return value;
}

// The page a value names: its decimal number exactly, with or without such
// a prefix, nothing else around it and no leading zero; 0 for anything else.
int PageNamed(const char* value) {
    value = AfterPagePrefix(value);
    int page = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || page > 9999) return 0;
        page = page * 10 + (*c - '0');
    }
    return value[0] == '0' ? 0 : page;
}

// "unknown code page, showing code page 437; accepted: 437, 737, ..." with
// every page the screen can show, so the line says what to write instead.
const char* UnknownPageWords() {
    static char words[256];
    int n = std::snprintf(words, sizeof words, "unknown code page, showing code page %d; accepted: ", DefaultCodePage);
    const char* separator = "";
    for (int page = 1; page <= 9999 && n < static_cast<int>(sizeof words); ++page) {
        if (CodePageGlyphs(page) == nullptr) continue;
        n += std::snprintf(words + n, sizeof words - static_cast<size_t>(n), "%s%d", separator, page);
        separator = ", ";
    }
    return words;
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
    WriteDiagnostic(object, UnknownPageWords());
}
