// zimbrel_matchsim: plays a whole match between two computer players without a window
// and prints what happened.
//   zimbrel_matchsim [--mode blob|animals|water] [--difficulty 0-2] [--group 2-5]
//                    [--level N] [--seed N] [--frames N] [--no-fps]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/CPlayer.h"
#include "tools/sim/MatchSimulator.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zimbrel_matchsim [--mode blob|animals|water] [--difficulty 0-2] [--group 2-5]\n"
                 "                        [--level 1-99] [--seed N] [--frames N] [--no-fps]\n");
    return 2;
}

// A whole decimal number within [low, high].
bool ParseNumber(const char *text, long long low, long long high, long long *value) {
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    sSimOptions options;
    bool withFps = true;
    for (int i = 1; i < argc; ++i) {
        const char *flag = argv[i];
        if (std::strcmp(flag, "--no-fps") == 0) {
            withFps = false;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char *value = argv[++i];
        long long number = 0;
        if (std::strcmp(flag, "--mode") == 0) {
            if (std::strcmp(value, "blob") == 0)
                options.gameMode = GAMEMODE_BLOB;
            else if (std::strcmp(value, "animals") == 0)
                options.gameMode = GAMEMODE_ANIMALS;
            else if (std::strcmp(value, "water") == 0)
                options.gameMode = GAMEMODE_WATER;
            else
                return Usage();
        } else if (std::strcmp(flag, "--difficulty") == 0 && ParseNumber(value, 0, 2, &number)) {
            options.difficulty = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--group") == 0 && ParseNumber(value, 2, 5, &number)) {
            options.groupSize = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--level") == 0 && ParseNumber(value, 1, 99, &number)) {
            options.level = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--seed") == 0 && ParseNumber(value, 0, UINT32_MAX, &number)) {
            options.seed = static_cast<uint32_t>(number);
        } else if (std::strcmp(flag, "--frames") == 0 && ParseNumber(value, 0, 1000000000000LL, &number)) {
            options.frames = number;
        } else {
            return Usage();
        }
    }
    PrintSummary(RunMatch(options), withFps, stdout);
    return 0;
}
