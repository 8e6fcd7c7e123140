// Bytes as C-escaped text for failure messages, the one escaper of the tests
// and the fuzz targets: CR as \r, LF as \n and a line break (long outputs
// stay readable), a backslash doubled, other controls and bytes past 126 as
// \xHH. At most `limit` bytes, "..." after a cut.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string Escaped(std::string_view bytes, size_t limit = std::string_view::npos) {
    std::string s;
    for (unsigned char c : bytes.substr(0, limit)) {
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n\n";
        else if (c == '\\') s += "\\\\";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else s += static_cast<char>(c);
    }
    if (bytes.size() > limit) s += "...";
    return s;
}
