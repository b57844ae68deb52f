#include "kit/KUserFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "kit/KMiscTools.h"
#include "kit/KStorage.h"

namespace {

// The folder part of a path ("." for a bare name), for the temporary file and the folder's own flush.
std::string folderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const unsigned char *bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// The new file gets the mode of the regular file it replaces, or what a plain
// create would give it under the current umask.
mode_t modeFor(const std::string &path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A folder the player may not write, or that could not be made for want of
// rights (or a read-only disk), is the one failure the game passes over in
// silence: the choices of that run are simply not kept.
bool folderNotWritable(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

std::string programFolder() {
    if (KMiscTools::currentFilePath.empty()) KMiscTools::initMiscTools();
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

bool isFolder(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Each of these is said once a run, however often the folders are asked for.
void sayOnce(const std::string &text) {
    static std::set<std::string> said;
    if (!said.insert(text).second) return;
    std::fprintf(stderr, "zimbrel: %s\n", text.c_str());
}

// Makes the folder and those above it that are missing, private to the player,
// but never the home itself or a folder above it: a home that is not there is
// no place to fill.
void makeFolders(const std::string &path, const std::string &home) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        const bool homeOrAbove =
            home.compare(0, part.size(), part) == 0 && (home.size() == part.size() || home[part.size()] == '/');
        if (homeOrAbove && !isFolder(part)) return;
        if (!homeOrAbove && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// variable's folder (or home + fallback) + "/zimbrel", made when missing; empty
// when there is no home to keep it in.
std::string playerFolder(const char *variable, const char *fallback) {
    const std::string home = homeFolder();
    std::string base;
    const char *value = std::getenv(variable);
    // Unset and empty are the same: the default below the home.
    if (value && value[0]) {
        base = absolute(value);
        if (base.empty())
            sayOnce(std::string(variable) + " is not an absolute path (" + value + "); it is passed over");
        else if (access(base.c_str(), F_OK) == 0 && !isFolder(base)) {
            sayOnce(std::string(variable) + " names " + base + ", which is not a folder; it is passed over");
            base.clear();
        }
    }
    if (base.empty()) {
        if (home.empty() || !isFolder(home)) {
            sayOnce(home.empty() ? std::string("there is no home folder; nothing is saved")
                                 : "the home folder " + home + " does not exist; nothing is saved");
            return std::string();
        }
        base = home + '/' + fallback;
    }
    const std::string folder = base + "/zimbrel";
    makeFolders(folder, home);
    return folder;
}
} // namespace

std::string KUserFiles::settingsFolder() {
    return keepsFilesBesideTheProgram() ? programFolder() : playerFolder("XDG_CONFIG_HOME", ".config");
}

std::string KUserFiles::dataFolder() {
    return keepsFilesBesideTheProgram() ? programFolder() : playerFolder("XDG_DATA_HOME", ".local/share");
}

std::string KUserFiles::inFolder(const std::string &folder, const char *name) {
    return folder.empty() ? std::string() : folder + '/' + name;
}

bool KUserFiles::keepUnreadFile(const std::string &path) {
    struct stat info;
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
    const std::string kept = path + ".bad";
    if (std::rename(path.c_str(), kept.c_str()) != 0) {
        if (!folderNotWritable(errno))
            std::fprintf(stderr, "zimbrel: could not keep %s as %s: %s\n", path.c_str(), kept.c_str(),
                         std::strerror(errno));
        return false;
    }
    std::fprintf(stderr, "zimbrel: %s held what the game could not read; it is kept as %s\n", path.c_str(),
                 kept.c_str());
    return true;
}

void KUserFiles::removeLeftovers(const std::string &folder, std::initializer_list<const char *> names) {
    DIR *dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) return;
    constexpr size_t kMarks = 6; // mkostemp's XXXXXX
    const time_t aMinuteAgo = std::time(nullptr) - 60;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() < kMarks + 2 || name[name.size() - kMarks - 1] != '.') continue;
        if (!std::all_of(name.end() - kMarks, name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string stem = name.substr(0, name.size() - kMarks - 1);
        if (std::none_of(names.begin(), names.end(),
                         [&stem](const char *pattern) { return fnmatch(pattern, stem.c_str(), FNM_PERIOD) == 0; }))
            continue;
        struct stat info;
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid() || info.st_mtime > aMinuteAgo)
            continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

bool KUserFiles::saveFileAtomically(const std::string &path, const void *data, size_t size) {
    if (path.empty()) return false;
    // mkostemp creates its file exclusively: a link planted at the temporary name
    // is never followed, and rename replaces a link at the path, never its target.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        if (!folderNotWritable(errno))
            std::fprintf(stderr, "Could not save %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const char *failed = nullptr;
    if (fchmod(fd, modeFor(path)) != 0) {
        failed = "setting the mode of";
    } else if (!writeAll(fd, static_cast<const unsigned char *>(data), size)) {
        failed = "writing";
    } else if (fsync(fd) != 0) {
        // The bytes reach the disk before the name points at them, so a crash leaves the old file or the new one.
        failed = "flushing";
    }
    int error = errno;
    if (::close(fd) != 0 && !failed) {
        failed = "closing";
        error = errno;
    }
    if (!failed && std::rename(temporary.c_str(), path.c_str()) != 0) {
        failed = "renaming";
        error = errno;
    }
    if (failed) {
        ::unlink(temporary.c_str());
        std::fprintf(stderr, "Could not save %s (%s %s): %s\n", path.c_str(), failed, temporary.c_str(),
                     std::strerror(error));
        return false;
    }
    // The rename itself lasts once the folder is flushed; a folder that cannot be opened or flushed loses nothing yet.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    KeepSavedFiles();
    return true;
}
