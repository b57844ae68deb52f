#include "kit/KUserFiles.h"

#include <cstdio>
#include <string>

#include "kit/KMiscTools.h"

std::string KUserFiles::settingsFolder() {
    if (KMiscTools::currentFilePath[0] == '\0') KMiscTools::initMiscTools();
    return KMiscTools::currentFilePath;
}

std::string KUserFiles::dataFolder() { return settingsFolder(); }

std::string KUserFiles::inFolder(const std::string &folder, const char *name) { return folder + '/' + name; }

bool KUserFiles::saveFileAtomically(const std::string &path, const void *data, size_t size) {
    const std::string temporary = path + ".new";
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
