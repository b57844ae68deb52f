#ifndef ZIMBREL_TESTS_FUZZ_FUZZFILES_H
#define ZIMBREL_TESTS_FUZZ_FUZZFILES_H

// A private folder for one fuzzing process (in memory where /dev/shm exists),
// removed at exit, and whole-file writes into it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The folder, made on the first call.
const std::string &Folder();
// Replaces the file with exactly these bytes.
void WriteFile(const std::string &path, const uint8_t *data, size_t size);
// Its size, -1 when it does not exist.
long FileSize(const std::string &path);

} // namespace fuzz

#endif
