/*
 * Collects message boxes as caption and message pairs in one list for the whole program. Creating
 * a sBoxesAndFolder hooks the recorder in, empties that list and makes a folder; destroying it
 * deletes the folder and unhooks the recorder.
 */
#ifndef ZIMBREL_TESTS_KIT_GRAPHIC_BOXRECORDER_H
#define ZIMBREL_TESTS_KIT_GRAPHIC_BOXRECORDER_H

#include "kit/KMiscTools.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Message boxes are recorded, never shown.
using tBoxes = std::vector<std::pair<std::string, std::string>>;

inline tBoxes &recordedBoxes() {
    static tBoxes boxes;
    return boxes;
}

inline void recordBox(const char *caption, const char *message) { recordedBoxes().emplace_back(caption, message); }

// Installs the recorder and gives each test a fresh folder for its files.
class sBoxesAndFolder {
public:
    sBoxesAndFolder() {
        KMiscTools::setMessageBoxHook(recordBox);
        recordedBoxes().clear();
        // mkdtemp writes the real name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/zimbrel_kit_graphic_XXXXXX";
        _folder = mkdtemp(pattern);
    }
    ~sBoxesAndFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
        KMiscTools::setMessageBoxHook(nullptr);
    }
    std::string path(const std::string &name) const { return _folder + "/" + name; }

private:
    std::string _folder;
};

#endif
