#include "kit/KUserFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Makes the folder and those above it that are missing, private to the player.
void makeFolders(const std::string &path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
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
