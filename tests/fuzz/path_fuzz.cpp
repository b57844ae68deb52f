// makeFilePath on any program folder and any name: the result is the folder,
// one slash and the name without one leading '\', '/' or ':', with every
// backslash turned into a slash, whole however long.
// Input: one byte giving the folder's length, the folder, then the name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/KMiscTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t folderLength = std::min<size_t>(data[0], size - 1);
    // Both parts end at their first zero byte, as C strings do.
    const std::string folderBytes(reinterpret_cast<const char *>(data + 1), folderLength);
    const std::string nameBytes(reinterpret_cast<const char *>(data + 1 + folderLength), size - 1 - folderLength);
    const std::string folder = folderBytes.c_str();
    std::string name = nameBytes.c_str();

    KMiscTools::currentFilePath = folder;
    const char *path = KMiscTools::makeFilePath(name.c_str());

    // An empty folder is filled in with the executable's own.
    std::string expected = std::string(KMiscTools::currentFilePath) + '/';
    expected += (!name.empty() && std::strchr("\\/:", name[0])) ? name.substr(1) : name;
    std::replace(expected.begin(), expected.end(), '\\', '/');
    if (expected != path) std::abort();
    return 0;
}
