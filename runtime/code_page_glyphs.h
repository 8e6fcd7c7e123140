// The glyphs a DOS screen showed under each code page it could load: for
// every byte value the UTF-8 text of its glyph (1 to 3 bytes, NUL-ended).
// 80h-FFh are the page's own characters (U+FFFD where the page defines
// none); 20h-7Eh are ASCII and 00h-1Fh, 7Fh the PC's picture glyphs (00h a
// blank, 01h a smiling face, 1Ah an arrow) under every page, so bytes from
// files can never become terminal control sequences. The tables are
// generated (scripts/make-code-page-glyphs.sh).
#pragma once

// The page that a screen shows when no other is chosen.
constexpr int DefaultCodePage = 437;

// The 256 glyphs of a code page (437, 737, 775, 850, 852, 855, 857, 858,
// 860, 861, 862, 863, 865, 866, 869); nullptr for a page not held.
const char* const* CodePageGlyphs(int page);
