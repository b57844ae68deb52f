/*
 * Reads regular files into the caller's vectors within a size limit. Both readers take their
 * stream and its size from openRegular, check that size before growing a buffer, and close the
 * stream themselves.
 */
#include "kit/KDataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *KDataFile::openRegular(const char *path, size_t *size) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat info;
    // Asking the descriptor, not the path, ensures the file checked is the file read; F_SETFL with
    // 0 then drops O_NONBLOCK.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Once this succeeds, fclose on the stream also closes fd.
    FILE *file = fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    *size = size_t(info.st_size);
    return file;
}

KDataFile::EResult KDataFile::readWhole(const char *path, size_t maxSize, std::vector<unsigned char> &bytes) {
    size_t size = 0;
    FILE *file = openRegular(path, &size);
    if (!file) return READ_CANNOT_OPEN;
    EResult result = READ_DONE;
    if (size > maxSize) {
        result = READ_TOO_LARGE;
    } else {
        bytes.resize(size);
        // A file shortened since it was measured fails here; an empty one succeeds.
        if (std::fread(bytes.data(), 1, size, file) != size) result = READ_FAILED;
    }
    std::fclose(file);
    return result;
}

KDataFile::EResult KDataFile::readEnds(const char *path, size_t maxSize, size_t each, std::vector<unsigned char> &head,
                                       std::vector<unsigned char> &tail) {
    size_t size = 0;
    FILE *file = openRegular(path, &size);
    if (!file) return READ_CANNOT_OPEN;
    EResult result = READ_DONE;
    tail.clear();
    if (size > maxSize) {
        result = READ_TOO_LARGE;
    } else {
        // With each = 4, 8 bytes go whole into head; 9 give bytes 0-3 and 5-8, skipping byte 4.
        const bool whole = size <= 2 * each;
        head.resize(whole ? size : each);
        if (std::fread(head.data(), 1, head.size(), file) != head.size()) result = READ_FAILED;
        if (!whole && result == READ_DONE) {
            tail.resize(each);
            if (std::fseek(file, -static_cast<long>(each), SEEK_END) != 0 ||
                std::fread(tail.data(), 1, each, file) != each)
                result = READ_FAILED;
        }
    }
    std::fclose(file);
    return result;
}
