// The code page the sysop's DOS machine had loaded, as DOSCODEPAGE names it
// (platform_code_page.cpp), over platform_glyphs.h and platform_diagnostics.h.
#pragma once

// At start: the screen shows the glyphs of the page DOSCODEPAGE names for
// bytes 80h-FFh. Unset or empty: 437. A page held is named by its decimal
// number exactly, alone or after "cp" or "ibm" in any letter case ("866",
// "cp866", "IBM866"); any other value is named in one line on standard
// error with the pages accepted, and 437 shown.
void ChooseCodePage();
