#include "kit/KMiscTools.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The boards built before main() make data paths while other files' statics are
// still being built: both strings are built first, before any of them.
std::string KMiscTools::currentFilePath __attribute__((init_priority(101)));
int64_t KMiscTools::_unitsPerSecond = 0;

namespace {
std::string gPathBuffer __attribute__((init_priority(101)));

void showSdlBox(const char *caption, const char *message) {
    // The game window is the window of the current OpenGL context, none before it exists.
    // Without a desktop to show it on, the box is at least printed.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, message, SDL_GL_GetCurrentWindow()) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, message);
}
KMiscTools::MessageBoxHook gMessageBoxHook = showSdlBox;

bool readMonotonic(int64_t *counts, int64_t *unitsPerSecond) {
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
    *counts = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    *unitsPerSecond = 1000000000;
    return true;
}
KMiscTools::CounterHook gCounterHook = readMonotonic;

bool isFolder(const std::string &path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// Where an installed game keeps its data: share/games/zimbrel beside the
// folder that holds the program (prefix/games/zimbrel gives prefix/share/games/zimbrel).
std::string installedDataFolder() {
    std::string prefix = KMiscTools::currentFilePath;
    const size_t cut = prefix.find_last_of('/');
    prefix.resize(cut == std::string::npos ? 0 : cut);
    return prefix + "/share/games/zimbrel";
}

// Whether the installed data can be trusted: share, share/games and share/games/zimbrel
// each belong to the player or to root and no one else may write them. A program
// copied to /tmp/x would otherwise read its pictures and sounds from a
// /tmp/share/games/zimbrel that any user can make.
bool installedDataIsTrusted(const std::string &folder) {
    std::string path = folder;
    for (int level = 0; level < 3; ++level) {
        struct stat s;
        if (lstat(path.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return false;
        if (s.st_uid != 0 && s.st_uid != geteuid()) return false;
        if (s.st_mode & (S_IWGRP | S_IWOTH)) return false;
        path.resize(path.find_last_of('/'));
    }
    return true;
}

// Whether the desktop's opener, xdg-open, is a program on the search path.
bool openerInstalled() {
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool startsWith(const char *text, const char *prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A file path as a file:// address: everything but unreserved characters and
// the separators is percent-encoded, so spaces and '#' survive the trip.
std::string fileUrl(const char *path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(path); *p; ++p) {
        if (std::isalnum(*p) || std::strchr("/-._~", *p)) {
            url += static_cast<char>(*p);
        } else {
            url += '%';
            url += hex[*p >> 4];
            url += hex[*p & 15];
        }
    }
    return url;
}
} // namespace

namespace {
// The target of a link, however long; empty when it cannot be read.
std::string readLink(const char *link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = readlink(link, &target[0], target.size());
        if (n < 0) return std::string();
        // A result that fills the buffer may have been cut: try again with more room.
        if (size_t(n) < target.size()) {
            target.resize(size_t(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}
} // namespace

void KMiscTools::initMiscTools() {
    currentFilePath = readLink("/proc/self/exe");
    // Cut at the last separator, never at the first character.
    const size_t slash = currentFilePath.rfind('/');
    if (slash != std::string::npos && slash >= 1) currentFilePath.resize(slash);
    initMillisecond();
}

const char *KMiscTools::makeFilePath(const char *name) {
    if (currentFilePath.empty()) initMiscTools();
    if (name[0] == '\\' || name[0] == ':' || name[0] == '/') ++name;
    // Assigned in place, so the buffer moves only when a longer path needs more room.
    if (startsWith(name, "data") && (name[4] == '\\' || name[4] == '/') && dataIsInstalled()) {
        gPathBuffer.assign(installedDataFolder()).append(name + 4);
    } else {
        gPathBuffer.assign(currentFilePath).append(1, '/').append(name);
    }
    std::replace(gPathBuffer.begin(), gPathBuffer.end(), '\\', '/');
    return gPathBuffer.c_str();
}

bool KMiscTools::dataIsInstalled() {
    if (currentFilePath.empty()) initMiscTools();
    return !isFolder(currentFilePath + "/data") && installedDataIsTrusted(installedDataFolder());
}

void KMiscTools::messageBox(const char *caption, const char *message) {
    gMessageBoxHook(caption, message ? message : "");
}

void KMiscTools::setMessageBoxHook(MessageBoxHook hook) { gMessageBoxHook = hook ? hook : showSdlBox; }

void KMiscTools::sleepMilliseconds(uint32_t milliseconds) {
    const timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec left = wait;
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

uint32_t KMiscTools::getTheTicks() {
    // A system without a boot clock (the browser's page) seeds from the time of
    // day instead: a constant would deal every match and round alike.
    timespec now;
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0 && clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

int32_t KMiscTools::getYear() {
    // The C library's 25-character date, "Wed Jan 02 02:03:55 1980\n": the year starts five before the end.
    time_t now = std::time(nullptr);
    tm local;
    char text[32];
    if (!localtime_r(&now, &local) || !asctime_r(&local, text)) return 0;
    size_t length = std::strlen(text);
    return length >= 5 ? std::atoi(text + length - 5) : 0;
}

void KMiscTools::initMillisecond() {
    int64_t counts;
    if (!gCounterHook(&counts, &_unitsPerSecond)) _unitsPerSecond = 0;
}

double KMiscTools::getPreciseMilliseconds() {
    // A clock read before anyone started it starts itself.
    if (_unitsPerSecond <= 0) initMillisecond();
    int64_t counts, unitsPerSecond;
    if (_unitsPerSecond <= 0 || !gCounterHook(&counts, &unitsPerSecond)) return -1.0;
    return static_cast<double>(counts) / static_cast<double>(_unitsPerSecond) * 1000.0;
}

uint32_t KMiscTools::getMilliseconds() {
    double ms = getPreciseMilliseconds();
    if (ms < 0.0) return 0;
    // Truncated, then reduced modulo 2^32 through a 64-bit integer.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(ms)));
}

void KMiscTools::setCounterHook(CounterHook hook) {
    gCounterHook = hook ? hook : readMonotonic;
    initMillisecond();
}

void KMiscTools::launchURL(const char *target) {
    // Only web pages and files: the address goes to the desktop's opener as one
    // argument, and an address of another kind (or one that looks like an
    // option) could make the opener do something else.
    std::string url;
    if (startsWith(target, "http://") || startsWith(target, "https://") || startsWith(target, "file://")) {
        url = target;
    } else if (target[0] == '/') {
        url = fileUrl(target);
    } else {
        return;
    }
    // The opener's own failures go unseen (it runs detached), but a system
    // without one is told: the address is shown, so the player can open it.
    if (!openerInstalled() || SDL_OpenURL(url.c_str()) != 0) {
        messageBox("Could not open the page", ("Open this address in a web browser: " + url).c_str());
    }
}
