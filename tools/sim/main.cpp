// zimbrel_matchsim: plays a whole match between two computer players without a window
// and prints what happened; or plays a saved replay's match again and checks that every
// checksum it recorded comes out the same.
//   zimbrel_matchsim [--mode blob|animals|water] [--difficulty 0-3] [--group 2-5]
//                    [--level N] [--seed N] [--frames N] [--no-fps]
//   zimbrel_matchsim --left 0-3 --right 0-3 [--matches N] [--mode ...] [--group 2-5]
//                    [--level N] [--seed N] [--frames N]
//   zimbrel_matchsim --verify FILE [--no-fps]
// The tournament plays N matches of two won rounds, seeded seed, seed + 1, ..., the two
// difficulties changing boards every other match; --frames limits each match.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "match/rules/CPlayer.h"
#include "match/rules/limits.h"
#include "match/rules/replay_file.h"
#include "match/rules/replay_run.h"
#include "tools/sim/MatchSimulator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zimbrel_matchsim [--mode blob|animals|water] [--difficulty 0-3] [--group 2-5]\n"
                         "                        [--level 1-99] [--seed N] [--frames N] [--no-fps]\n"
                         "       zimbrel_matchsim --left 0-3 --right 0-3 [--matches N] [--mode ...] [--group 2-5]\n"
                         "                        [--level 1-99] [--seed N] [--frames N]\n"
                         "       zimbrel_matchsim --verify FILE [--no-fps]\n");
    return 2;
}

// 0 when every check matches, 1 when the replay cannot be read or plays otherwise.
int Verify(const char *path, bool withFps) {
    sReplay replay;
    std::string problem;
    if (!LoadReplayFile(path, &replay, &problem)) {
        std::printf("%s: %s\n", path, problem.c_str());
        return 1;
    }
    // Plays the whole match again; a mismatch comes back as a verdict with its message, which is
    // printed instead of the totals.
    const sReplayVerdict verdict = VerifyReplay(replay);
    if (!verdict.ok) {
        std::printf("%s: %s\n", path, verdict.message.c_str());
        return 1;
    }
    std::printf("%s: %lld frames, %zu checks, every one as recorded\n", path, static_cast<long long>(verdict.frames),
                verdict.checks);
    // A replay too short to time has 0 seconds, and the test prints 0 for it instead of dividing
    // by zero.
    if (withFps)
        std::printf("frames per second: %.0f\n",
                    verdict.seconds > 0.0 ? static_cast<double>(verdict.frames) / verdict.seconds : 0.0);
    return 0;
}

// A whole decimal number within [low, high].
bool ParseNumber(const char *text, long long low, long long high, long long *value) {
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    char *end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // An end still at the start means no digits were found, and anything left after the number, as
    // in "12x", is refused too. On failure the caller's value stays as it was.
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    sSimOptions options;
    bool withFps = true;
    const char *verify = nullptr;
    bool simulate = false;
    bool framesGiven = false;
    int32_t contestants[2] = {-1, -1};
    int32_t matches = 10;
    for (int i = 1; i < argc; ++i) {
        const char *flag = argv[i];
        if (std::strcmp(flag, "--no-fps") == 0) {
            withFps = false;
            continue;
        }
        if (std::strcmp(flag, "--verify") == 0) {
            if (i + 1 >= argc || verify) return Usage();
            verify = argv[++i];
            continue;
        }
        simulate = true;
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
        } else if (std::strcmp(flag, "--difficulty") == 0 && ParseNumber(value, 0, LIMIT_DIFFICULTY.highest, &number)) {
            options.difficulty = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--group") == 0 && ParseNumber(value, 2, 5, &number)) {
            options.groupSize = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--level") == 0 && ParseNumber(value, 1, 99, &number)) {
            options.level = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--seed") == 0 && ParseNumber(value, 0, UINT32_MAX, &number)) {
            options.seed = static_cast<uint32_t>(number);
        } else if (std::strcmp(flag, "--frames") == 0 && ParseNumber(value, 0, 1000000000000LL, &number)) {
            options.frames = number;
            framesGiven = true;
        } else if (std::strcmp(flag, "--left") == 0 && ParseNumber(value, 0, LIMIT_DIFFICULTY.highest, &number)) {
            contestants[0] = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--right") == 0 && ParseNumber(value, 0, LIMIT_DIFFICULTY.highest, &number)) {
            contestants[1] = static_cast<int32_t>(number);
        } else if (std::strcmp(flag, "--matches") == 0 && ParseNumber(value, 1, 1000000, &number)) {
            matches = static_cast<int32_t>(number);
        } else {
            return Usage();
        }
    }
    if (verify) return simulate ? Usage() : Verify(verify, withFps);
    if (contestants[0] >= 0 || contestants[1] >= 0) {
        if (contestants[0] < 0 || contestants[1] < 0) return Usage();
        sTournamentOptions tournament;
        tournament.match = options;
        // A match that no board wins in an hour and a half of play is left undecided.
        if (!framesGiven) tournament.match.frames = 400000;
        tournament.difficulty[0] = contestants[0];
        tournament.difficulty[1] = contestants[1];
        tournament.matches = matches;
        PrintTournament(RunTournament(tournament), stdout);
        return 0;
    }
    PrintSummary(RunMatch(options), withFps, stdout);
    return 0;
}
