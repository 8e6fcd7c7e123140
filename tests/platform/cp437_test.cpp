// Code page 437 glyphs, the picture glyphs of the control range included.
#include <gtest/gtest.h>

#include <string>

#include "cp437.h"

namespace {

TEST(Cp437Glyph, Samples) {
    const struct {
        uint8_t byte;
        const char* glyph;
    } cases[] = {
        {0x00, " "},      {0x01, "\u263A"}, {0x1A, "\u2192"}, {0x1B, "\u2190"}, {0x0D, "\u266A"},
        {0x20, " "},      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"},
        {0xB3, "\u2502"}, {0xCD, "\u2550"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(Cp437Glyph(c.byte)), c.glyph) << int(c.byte);
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(std::string(Cp437Glyph(uint8_t(b))), std::string(1, char(b)));
}

}  // namespace
