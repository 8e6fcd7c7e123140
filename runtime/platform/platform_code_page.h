// The code page the sysop's DOS machine had loaded, as DOSCODEPAGE names it
// (platform_code_page.cpp), over platform_glyphs.h and platform_diagnostics.h.
#pragma once

// At start: the screen shows the glyphs of the page DOSCODEPAGE names for
// bytes 80h-FFh. Unset or empty: 437. Any value that is not a page held
// (its decimal number exactly) is named in one line on standard error, and
// 437 shown.
void ChooseCodePage();
