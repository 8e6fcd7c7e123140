// Bytes shown on a terminal as the glyphs of one code page
// (platform_glyphs.cpp), over platform_handles.h.
#pragma once

// Makes WriteGlyphs show the glyphs of a code page that code_page_glyphs.h
// holds; false, and the page shown before kept, for any other. 437 until then.
bool ShowCodePage(int page);

// Writes bytes as glyphs of the page shown, in UTF-8 (CR, LF, BS, BEL as is
// while controlsAct, else as their glyphs too); returns 0 or the host errno,
// and the source bytes written in done.
int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool controlsAct = true);
