/*
 * Creates a uniquely named directory under the system's temporary one and resolves test file names
 * against it, with reads going through FileBytes, which takes full paths.
 */
#include "scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "kvtest-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern must be writable and afterwards holds
    // the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Read-only test files must not keep the directory from going.
    for (auto& entry : fs::recursive_directory_iterator(path, ec))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Given ec, remove_all reports a failure there; an exception leaving the destructor would end
    // the test program.
    fs::remove_all(path, ec);
}

std::string ScratchDir::At(const std::string& name) const { return path + "/" + name; }

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    fs::path p = At(name);
    // Writing "K-USERS.BBS/INSIDE" therefore makes K-USERS.BBS itself a directory.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::Read(const std::string& name) const { return FileBytes(At(name)); }

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool ScratchDir::Exists(const std::string& name) const { return fs::exists(At(name)); }
