#ifndef ZIMBREL_TESTS_SCRATCHFOLDER_H
#define ZIMBREL_TESTS_SCRATCHFOLDER_H

// A fresh folder under /tmp for one test (only its owner may enter it, as
// mkdtemp makes it), removed with all it holds when the test ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "kit/KMiscTools.h"

class CScratchFolder {
public:
    explicit CScratchFolder(const std::string &name) {
        std::string pattern = "/tmp/zimbrel-" + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~CScratchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    CScratchFolder(const CScratchFolder &) = delete;
    CScratchFolder &operator=(const CScratchFolder &) = delete;

    bool ok() const { return !_path.empty(); }
    const std::string &path() const { return _path; }

private:
    std::string _path;
};

// The kit's program folder, where the settings and the player's files land
// when the game runs from its own folder, is a scratch folder for one test.
class CScratchProgramFolder : public CScratchFolder {
public:
    explicit CScratchProgramFolder(const std::string &name)
        : CScratchFolder(name), _saved(KMiscTools::currentFilePath) {
        KMiscTools::currentFilePath = path();
    }
    ~CScratchProgramFolder() { KMiscTools::currentFilePath = _saved; }

private:
    std::string _saved;
};

#endif
