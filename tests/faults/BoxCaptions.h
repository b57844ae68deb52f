#ifndef ZIMBREL_TESTS_FAULTS_BOXCAPTIONS_H
#define ZIMBREL_TESTS_FAULTS_BOXCAPTIONS_H

// Every caption of a message box the game has. Where no box can be drawn (Xvfb
// has none of the fonts SDL's boxes need) the kit prints "caption: text" to the
// game's output instead; BoxesIn finds those lines.

#include <set>
#include <sstream>
#include <string>
#include <vector>

// clang-format off
inline const std::set<std::string> kBoxCaptions = {
    "Animation out of bounds!", "Could not create openGL Context", "Could not create the game window",
    "Could not initialize openGL", "Could not make  openGL Context", "Could not open file", "Could not open the page",
    "Could not select fixel format", "Could not show the start-up dialog", "File is corrupted",
    "Non supported Format", "Out of data to read", "Out of memory",
    "Screen Dimensions not specified, you will not see anything", "error", "file is 0 byte", "file is corrupt",
    "file not found", "out of memory", "out of memory (tmpBitmapBits)", "Problem receiving vbl information"};
// clang-format on

// The captions of the boxes printed in a game's output; a caption that starts with
// pathPrefix (a file's path, as loadPicture names its box) counts too.
inline std::vector<std::string> BoxesIn(const std::string &log, const std::string &pathPrefix) {
    std::vector<std::string> boxes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string caption = line.substr(0, colon);
        if (kBoxCaptions.count(caption) || caption.rfind(pathPrefix, 0) == 0) boxes.push_back(caption);
    }
    return boxes;
}

#endif
