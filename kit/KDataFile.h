#ifndef ZIMBREL_KIT_KDATAFILE_H
#define ZIMBREL_KIT_KDATAFILE_H

#include <cstddef>
#include <cstdio>
#include <vector>

// Opening the files the game reads (pictures, sounds, settings) so that no
// file can stall or swamp it: only regular files are opened, and a FIFO, a
// device or a folder in a file's place is refused at once, never waited on.
class KDataFile {
public:
    // The file opened for reading, with its size, or null when it is missing,
    // unreadable or not a regular file.
    static FILE *openRegular(const char *path, size_t *size);

    enum EResult { READ_DONE, READ_CANNOT_OPEN, READ_TOO_LARGE, READ_FAILED };
    // The whole file into bytes, refused without reading when it holds more than maxSize bytes.
    static EResult readWhole(const char *path, size_t maxSize, std::vector<unsigned char> &bytes);
    // The file's first and last `each` bytes, for what a file keeps at its two
    // ends; a file of no more than 2 * each bytes comes whole in head, tail
    // empty. Refused without reading when it holds more than maxSize bytes.
    static EResult readEnds(const char *path, size_t maxSize, size_t each, std::vector<unsigned char> &head,
                            std::vector<unsigned char> &tail);
};

#endif
