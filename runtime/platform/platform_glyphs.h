// Bytes shown on a terminal as code page 437 glyphs (platform_glyphs.cpp),
// over platform_handles.h.
#pragma once

// Writes bytes as code page 437 glyphs in UTF-8 (CR, LF, BS, BEL as is
// while controlsAct, else as their glyphs too); returns 0 or the host errno,
// and the source bytes written in done.
int WriteGlyphs(int fd, const char* bytes, long count, long& done, bool controlsAct = true);
