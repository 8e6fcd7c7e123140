// Code page 437 glyphs, the picture glyphs of the control range included.
#include <gtest/gtest.h>

#include <set>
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

// Every byte has its own glyph (only 00h shares the blank with 20h), each
// one character of UTF-8 text.
TEST(Cp437Glyph, EveryByteItsOwnGlyph) {
    std::set<std::string> glyphs;
    for (int b = 0; b < 256; ++b) {
        std::string g = Cp437Glyph(uint8_t(b));
        unsigned char lead = static_cast<unsigned char>(g[0]);
        size_t expected = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(g.size(), expected) << b;
        glyphs.insert(g);
    }
    EXPECT_EQ(glyphs.size(), 255u);
}

}  // namespace
