/*
 * Builds the files that the tests run the programs on, and the texts they expect back.
 * MakeDescfindScene writes the files to describe, two lists, a configuration and an older
 * FILES.BBS, and returns what is needed to start the program there. MakeUserFile and UserFileLine
 * draw on the same two text functions, so the user file and the expected listing agree.
 * ReportNumber reads the error number out of a program's output.
 */
#include "scenarios.h"

#include <cstdio>
#include <regex>

#include "user_file_bytes.h"

namespace {

// A name as long as the width or longer still gets one blank. With width 13, "F00001.ZIP" gets
// three, so the text behind it starts in column 14.
std::string Padded(const std::string& name, size_t width) {
    return name + std::string(name.size() < width ? width - name.size() : 1, ' ');
}

// The two texts of user record k.
std::string FirstText(int k) { return "User " + std::to_string(k); }
std::string SecondText(int k) { return "Town number " + std::to_string(k * 7); }

}  // namespace

DescfindScene MakeDescfindScene(const ScratchDir& dir, int fileCount, int bigListLines) {
    DescfindScene scene;
    std::vector<std::string> names = {"FOO.ZIP", "README", "BAR.ARC", "NOTES.TXT"};
    // The four fixed names are always there, even for a smaller fileCount; a count of 6 adds
    // F00000.ZIP and F00001.ZIP.
    for (int i = 0; names.size() < static_cast<size_t>(fileCount); i++) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.ZIP", i);
        names.push_back(name);
    }
    for (const std::string& n : names) dir.Write("files/" + n, "x");

    // First list: a FILES.BBS layout (name column 1, description 14), filler
    // lines first, then an entry for every other name with a continuation line.
    std::string first;
    for (int i = 0; i < bigListLines; i++) {
        char line[96];
        std::snprintf(line, sizeof line, "Z%07d.LZH  filler line %d of the archive listing\r\n", i, i);
        first += line;
    }
    first += "FOO.ARJ      Foo utility 2.0\r\n             runs on any PC\r\n";
    // Even positions go into this list and odd ones into the second, so each generated name has
    // its entry in exactly one of them: F00000.ZIP (position 4) here, F00001.ZIP (5) there.
    for (size_t i = 4; i < names.size(); i += 2) {
        first += Padded(names[i], 13) + "Archive number " + std::to_string(i) + " with a description long enough\r\n";
        first += "             | second line of the description\r\n";
    }
    dir.Write("work/LIST1.LST", first);

    // Second list: an index layout (description from column 34) with the rest.
    std::string second = "Name         Size     Date      Description\r\n------------------------------------------\r\n";
    second += "README.TXT   1234  01-01-94  Read this first\r\n";
    second += "notes.txt    99    02-02-94  Lower-case entry for the notes\r\n";
    for (size_t i = 5; i < names.size(); i += 2) {
        second += Padded(names[i], 13) + "  2048  03-03-94  Second list entry " + std::to_string(i) + "\r\n";
    }
    dir.Write("work/LIST2.LST", second);

    // NOSUCH.LST is never written, so a missing list stands between two that exist.
    dir.Write("bin/descfind.cfg",
              "; lists searched for descriptions, first match wins\r\n"
              "LIST1.LST 1 14\r\n"
              "NOSUCH.LST 1 14\r\n"
              "LIST2.LST 1 34\r\n");
    scene.oldFilesBbs = "OLD.ZIP      An entry from an earlier run\r\n             with its continuation\r\n";
    dir.Write("work/FILES.BBS", scene.oldFilesBbs);
    scene.argv0 = dir.At("bin/descfind");
    scene.workDir = dir.At("work");
    scene.pattern = dir.At("files") + "/*.*";
    return scene;
}

std::string UserFileLine(int k) { return FirstText(k) + ", " + SecondText(k); }

std::string MakeUserFile(const ScratchDir& dir, int records) {
    std::string bytes;
    for (int k = 0; k < records; k++) bytes += UserRecordBytes(FirstText(k), SecondText(k));
    dir.Write("work/K-USERS.BBS", bytes);
    return dir.At("work");
}

// Gives the number of the last report in the text, or -1 without one. With mustEnd, text behind
// the last report also gives -1, so a program that went on writing after its report is noticed.
int ReportNumber(const std::string& text, bool mustEnd) {
    static const std::regex report("Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
    std::smatch m;
    std::string::const_iterator from = text.begin();
    int number = -1;
    bool atEnd = false;
    while (std::regex_search(from, text.end(), m, report)) {
        number = std::stoi(m[1].str());
        atEnd = m.suffix().length() == 0;
        from = m.suffix().first;
    }
    if (number >= 0 && mustEnd && !atEnd) return -1;
    return number;
}
