// The literal model of dizlist's list form, the oracle of its tests: the
// rules as plain string work, one step after another.
#pragma once

#include <string>
#include <vector>

// The list lines for a file's stored name (README. with its dot) and its
// description; empty when the description holds no text.
inline std::string ModelListLines(const std::string& storedName, const std::string& description) {
    std::string text = description.substr(0, description.find('\x1A'));
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') == std::string::npos ? 0 : l.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    std::string out;
    for (size_t i = first; i < lines.size(); ++i) {
        std::string lead = i == first ? storedName : "";
        lead.resize(13, ' ');
        std::string whole = (lead + lines[i]).substr(0, 255);
        out += whole + "\r\n";
    }
    return out;
}

// The same for a one-line description as DESCRIPT.ION gives it.
inline std::string ModelDescriptLine(const std::string& storedName, const std::string& text) {
    return ModelListLines(storedName, text);
}
