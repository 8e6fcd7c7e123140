// Bytes shown on a terminal: each byte as the UTF-8 text of its glyph under
// the code page the screen shows (437 until ShowCodePage picks another),
// except CR, LF, BS and BEL, which keep their action unless the text is to
// show them as glyphs too.
#include "platform_glyphs.h"

#include <cstdint>

#include "code_page_glyphs.h"
#include "platform_handles.h"

namespace {

// The one table every write looks its glyphs up in: the page is chosen
// once, never per byte.
const char* const* shownGlyphs = CodePageGlyphs(DefaultCodePage);

bool Acts(uint8_t byte) { return byte == '\r' || byte == '\n' || byte == '\b' || byte == '\a'; }

}  // namespace

bool ShowCodePage(int page) {
    const char* const* glyphs = CodePageGlyphs(page);
    if (glyphs == nullptr) return false;
    shownGlyphs = glyphs;
    return true;
}

int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool controlsAct) {
    static char out[4096];  // static: the UTF-8 block stays off the stack
    const char* const* glyphs = shownGlyphs;
    done = 0;
    long used = 0;
    long pending = 0;  // source bytes whose glyphs are in out
    for (long i = 0; i < count; ++i) {
        uint8_t byte = static_cast<uint8_t>(bytes[i]);
        if (used > static_cast<long>(sizeof out) - 4) {
            long written = 0;
            int failure = WriteAllBytes(fd, out, used, written);
            if (failure != 0) return failure;
            done += pending;
            used = pending = 0;
        }
        if ((byte >= 0x20 && byte < 0x7F) || (controlsAct && Acts(byte))) {
            out[used++] = static_cast<char>(byte);  // printable ASCII is its own glyph
        } else {
            for (const char* g = glyphs[byte]; *g != '\0'; ++g) out[used++] = *g;
        }
        ++pending;
    }
    long written = 0;
    int failure = WriteAllBytes(fd, out, used, written);
    if (failure == 0) done += pending;
    return failure;
}
