// Real archives for dizlist's tests, made by the tools that make them on
// Debian (zip, 7z, lha, arj, tar), from files written into a scratch
// folder: the bytes each tool writes, nothing of ours in between.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "scratch_dir.h"

// A path or a text as one quoted shell word.
inline std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command in the folder, its output discarded; true when it
// ended with 0.
inline bool Shell(const std::string& folder, const std::string& command) {
    std::string line = "cd " + Quoted(folder) + " && { " + command + "; } >/dev/null 2>&1 </dev/null";
    return std::system(line.c_str()) == 0;
}

enum class Tool { Zip, SevenZip, Lha, Arj, Tar, TarGz };

inline bool HasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Makes the archive at path (absolute) of the members (name, bytes), which
// are written into a folder of their own first; names with a "/" make
// folders inside the archive. False when the tool failed.
inline bool MakeArchive(Tool tool, const std::string& path, const std::vector<std::pair<std::string, std::string>>& members,
                        const std::string& options = "") {
    ScratchDir source;
    std::string names;
    for (const auto& [name, bytes] : members) {
        source.Write("m/" + name, bytes);
        names += " " + Quoted(name);
    }
    std::string in = source.At("m");
    std::string out = Quoted(path);
    if (!Shell("/", "mkdir -p " + Quoted(path.substr(0, path.rfind('/'))))) return false;
    switch (tool) {
        // zip adds ".zip" to a name without an extension: made as one, then moved.
        case Tool::Zip: return Shell(in, "zip -q -X " + options + " ../made.zip" + names + " && mv ../made.zip " + out);
        case Tool::SevenZip: return Shell(in, "7z a -bd -y " + options + " " + out + names);
        case Tool::Lha: return Shell(in, "lha a " + options + " " + out + names);
        case Tool::Arj: return Shell(in, "arj a -+ -i -y " + options + " " + out + names);
        case Tool::Tar: return Shell(in, "tar cf " + out + " " + options + " ." );  // members as ./NAME
        case Tool::TarGz: return Shell(in, "tar czf " + out + " " + options + names);
    }
    return false;
}
