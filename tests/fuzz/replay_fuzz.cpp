// The replay reader on any file: it never crashes or hangs, whatever the file holds
// (cut short, garbage, huge counts, another version); what it accepts holds only
// values the match can play, and writes out to a file it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "match/rules/replay_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Same(const sReplay &a, const sReplay &b) {
    bool same = a.game == b.game && a.date == b.date && a.nbPlayers == b.nbPlayers && a.gameType == b.gameType &&
                a.difficulty == b.difficulty && a.groupWater == b.groupWater && a.groupBlob == b.groupBlob &&
                a.skin == b.skin && a.handling[0] == b.handling[0] && a.handling[1] == b.handling[1] && a.seeds == b.seeds && a.checks == b.checks &&
                a.finalCheck == b.finalCheck && a.frames == b.frames && a.level == b.level;
    for (int side = 0; side < 2; ++side)
        same = same && a.input[side] == b.input[side] && a.roundsWon[side] == b.roundsWon[side] &&
               a.score[side] == b.score[side];
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sReplay replay;
    std::string error;
    if (!ReadReplay(reinterpret_cast<const char *>(data), size, &replay, &error)) {
        Check(!error.empty());
        return 0;
    }
    Check(replay.nbPlayers >= 1 && replay.nbPlayers <= 2 && replay.gameType >= 0 && replay.gameType <= 2);
    Check(replay.frames >= 0 && replay.frames <= REPLAY_MAX_FRAMES);
    Check(replay.seeds.size() >= 2 && replay.seeds.size() % 2 == 0);
    Check(replay.checks.size() == static_cast<size_t>(replay.frames / REPLAY_CHECK_EVERY));
    for (const auto &runs : replay.input) {
        int64_t frames = 0;
        for (const sReplayRun &run : runs) {
            Check(run.frames > 0 && run.mask <= 31);
            frames += run.frames;
        }
        Check(frames == replay.frames);
    }
    const std::string text = WriteReplay(replay);
    sReplay again;
    Check(ReadReplay(text.data(), text.size(), &again, &error));
    Check(Same(replay, again));
    Check(WriteReplay(again) == text);
    return 0;
}
