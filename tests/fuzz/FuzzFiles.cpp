/*
 * Makes one scratch directory per process on first request and hands out its path from then on. A
 * failed create or write aborts, so a fuzz run never continues on missing input.
 */
#include "tests/fuzz/FuzzFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz {

namespace {
std::string gFolder;
void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}
} // namespace

const std::string &Folder() {
    if (gFolder.empty()) {
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/zimbrel_fuzz_XXXXXX" : "/tmp/zimbrel_fuzz_XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable string.
        if (!mkdtemp(pattern.data())) std::abort();
        gFolder = pattern;
        // Runs on normal exit, not after abort().
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

void WriteFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
    std::fclose(file);
}

long FileSize(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

} // namespace fuzz
