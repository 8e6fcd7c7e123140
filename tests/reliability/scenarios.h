// The real scenarios the reliability tests run each program on: a scratch
// directory laid out as a user would have it, and what a run there needs.
#pragma once

#include <string>
#include <vector>

#include "scratch_dir.h"

// DESCFIND: files/ holds the names to describe, the configuration file lies
// beside the program's name (bin/descfind.cfg, the program started under
// that name), two lists (one longer than the 32768-byte list buffer) and a
// list that does not exist, and an existing FILES.BBS in the current
// directory (work/).
struct DescfindScene {
    std::string argv0;      // bin/descfind
    std::string workDir;    // work/
    std::string pattern;    // files/*.*
    std::string oldFilesBbs;
};
// `bigListLines` filler lines in the first list make the matching last long.
DescfindScene MakeDescfindScene(const ScratchDir& dir, int fileCount, int bigListLines);

// USERLIST: K-USERS.BBS of `records` records in work/.
std::string MakeUserFile(const ScratchDir& dir, int records);
// The line USERLIST prints for record k of MakeUserFile.
std::string UserFileLine(int k);

// The error report's form: "Runtime error NNN at XXXX:YYYY." and its number,
// or -1 when the text holds no report. `last` must end the text (CR LF after).
int ReportNumber(const std::string& text, bool mustEnd);
