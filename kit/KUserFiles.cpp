#include "kit/KUserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/KMiscTools.h"

namespace {
std::string programFolder() {
    if (KMiscTools::currentFilePath[0] == '\0') KMiscTools::initMiscTools();
    return KMiscTools::currentFilePath;
}

bool keepsFilesBesideTheProgram() {
    return !KMiscTools::dataIsInstalled() && access(programFolder().c_str(), W_OK) == 0;
}

// Only an absolute path counts: a relative one would depend on where the game
// was started from.
std::string absolute(const char *path) { return path && path[0] == '/' ? path : ""; }

std::string homeFolder() {
    std::string home = absolute(std::getenv("HOME"));
    if (home.empty()) {
        const passwd *account = getpwuid(getuid());
        if (account) home = absolute(account->pw_dir);
    }
    return home;
}

// Makes the folder and those above it that are missing, private to the player.
void makeFolders(const std::string &path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// variable's folder (or home + fallback) + "/zimbrel", made when missing. With
// no home to be found, the program's folder, where saving fails as it always has.
std::string playerFolder(const char *variable, const char *fallback) {
    std::string base = absolute(std::getenv(variable));
    if (base.empty()) {
        const std::string home = homeFolder();
        if (home.empty()) return programFolder();
        base = home + '/' + fallback;
    }
    const std::string folder = base + "/zimbrel";
    makeFolders(folder);
    return folder;
}
} // namespace

std::string KUserFiles::settingsFolder() {
    return keepsFilesBesideTheProgram() ? programFolder() : playerFolder("XDG_CONFIG_HOME", ".config");
}

std::string KUserFiles::dataFolder() {
    return keepsFilesBesideTheProgram() ? programFolder() : playerFolder("XDG_DATA_HOME", ".local/share");
}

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
