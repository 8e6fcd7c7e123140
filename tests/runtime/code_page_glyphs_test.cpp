// The code pages' glyph tables: 437's picture glyphs of the control range,
// every page's 00h-7Fh the same, and 80h-FFh byte for byte what the C
// library's iconv makes of each byte under that page.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "code_page_glyphs.h"

namespace {

std::string Glyph(int page, int byte) { return CodePageGlyphs(page)[byte]; }

TEST(CodePageGlyphs, Samples437) {
    const struct {
        uint8_t byte;
        const char* glyph;
    } cases[] = {
        {0x00, " "},      {0x01, "\u263A"}, {0x1A, "\u2192"}, {0x1B, "\u2190"}, {0x0D, "\u266A"},
        {0x20, " "},      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"},
        {0xB3, "\u2502"}, {0xCD, "\u2550"}, {0xE1, "\u00DF"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Glyph(437, c.byte), c.glyph) << int(c.byte);
    for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(Glyph(437, b), std::string(1, char(b)));
    EXPECT_EQ(CodePageGlyphs(DefaultCodePage), CodePageGlyphs(437));
}

// Under 437 every byte has its own glyph (only 00h shares the blank with 20h).
TEST(CodePageGlyphs, Every437ByteItsOwnGlyph) {
    std::set<std::string> glyphs;
    for (int b = 0; b < 256; ++b) glyphs.insert(Glyph(437, b));
    EXPECT_EQ(glyphs.size(), 255u);
}

struct Page {
    int number;
    const char* iconvName;
};

const Page Pages[] = {
    {437, "IBM437"}, {737, "CP737"},  {775, "IBM775"}, {850, "IBM850"}, {852, "IBM852"},
    {855, "IBM855"}, {857, "IBM857"}, {858, "IBM858"}, {860, "IBM860"}, {861, "IBM861"},
    {862, "IBM862"}, {863, "IBM863"}, {865, "IBM865"}, {866, "IBM866"}, {869, "IBM869"},
};

void PrintTo(const Page& page, std::ostream* out) { *out << page.iconvName; }

TEST(CodePageGlyphs, OnlyTheListedPages) {
    for (int page : {0, 1, 436, 1251, 65001, -437}) EXPECT_EQ(CodePageGlyphs(page), nullptr) << page;
}

class EveryPage : public testing::TestWithParam<Page> {};

// Every glyph one character of UTF-8 text, and bytes 80h-FFh each their
// own (U+FFFD stands for every byte the page leaves undefined; some pages
// hold a character that is also a picture glyph of the control range, such
// as 850's pilcrow).
TEST_P(EveryPage, OneCharacterEach) {
    const int page = GetParam().number;
    ASSERT_NE(CodePageGlyphs(page), nullptr);
    std::set<std::string> high;
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        std::string g = Glyph(page, b);
        unsigned char lead = static_cast<unsigned char>(g[0]);
        size_t expected = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
        EXPECT_EQ(g.size(), expected) << b;
        if (b < 0x80) continue;
        if (g == "\uFFFD") ++undefined;
        high.insert(g);
    }
    EXPECT_EQ(high.size(), 128u - (undefined > 0 ? undefined - 1 : 0));
}

// Bytes 00h-7Fh show as under 437 whatever the page.
TEST_P(EveryPage, LowHalfAs437) {
    const int page = GetParam().number;
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(Glyph(page, b), Glyph(437, b)) << b;
}

// The byte's character under iconv as UTF-8; empty where iconv has none.
std::string ByIconv(iconv_t cd, int byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* from = in;
    char* to = out;
    size_t left = 1, room = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &from, &left, &to, &room) == static_cast<size_t>(-1)) return "";
    return std::string(out, to);
}

TEST_P(EveryPage, HighHalfAsIconvHasIt) {
    const Page& page = GetParam();
    iconv_t cd = iconv_open("UTF-8", page.iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this machine's iconv has no " << page.iconvName;
    for (int b = 0x80; b < 0x100; ++b) {
        std::string expected = ByIconv(cd, b);
        if (expected.empty()) {
            EXPECT_EQ(Glyph(page.number, b), "\uFFFD") << page.iconvName << " leaves " << b << " undefined";
            continue;
        }
        EXPECT_EQ(Glyph(page.number, b), expected) << page.iconvName << " byte " << b;
    }
    iconv_close(cd);
}

INSTANTIATE_TEST_SUITE_P(CodePageGlyphs, EveryPage, testing::ValuesIn(Pages),
                         [](const testing::TestParamInfo<Page>& info) { return std::to_string(info.param.number); });

}  // namespace
