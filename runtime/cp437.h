// Code page 437 glyphs: every byte value as the UTF-8 text of its glyph, the
// control range included (01h is a smiling face, 1Ah an arrow), so bytes
// from files can never become terminal control sequences.
#pragma once

#include <cstdint>

// The glyph's UTF-8 bytes (1 to 3), NUL-terminated. Byte 0 shows as a blank.
const char* Cp437Glyph(uint8_t byte);
