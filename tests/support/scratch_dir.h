// A temporary directory for one test, removed with everything in it at the end.
#pragma once

#include <string>

struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Full path of a name inside the directory.
    std::string At(const std::string& name) const;
    // Writes bytes to a file (creating directories on the way).
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; empty when it does not exist.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
};

// A file's bytes; empty when it does not exist.
std::string FileBytes(const std::string& path);
