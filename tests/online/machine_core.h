#ifndef ZIMBREL_TESTS_ONLINE_MACHINE_CORE_H
#define ZIMBREL_TESTS_ONLINE_MACHINE_CORE_H

#include <cstdint>
#include <vector>

#include "match/online/core.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/replay_run.h"
#include "match/rules/snapshot.h"

// One machine's match, kept aside while the other machine's plays in the program's
// boards, recorded as the game records it.
struct sMachineCore {
    // The host's choices every machine of a run starts from.
    static inline sNetStart start{};

    sMatchSnapshot mine;
    uint32_t seedsDrawn = 0;
    CReplayRecorder recorder;
    std::vector<uint8_t> finals[2]; // every final frame's keys, as watchers get them

    sMachineCore() {
        recorder.Begin(OnlineMatchSetup(start), start.gameMode, start.skin, "2026-12-21 03:00:00");
        recorder.InputDelay(start.inputDelay);
        StartOnlineMatchBoards(start, [this](uint32_t seed) { return recorder.Seed(seed); });
        for (int32_t i = 0; i < GLASS_OPENING_FRAMES; ++i) GlassOpeningFrame();
        mine = TakeMatchSnapshot();
        seedsDrawn = 2;
    }
    sMatchSnapshot save() const { return mine; }
    void restore(const sMatchSnapshot &s) { mine = s; }
    bool step(uint8_t left, uint8_t right, bool silent) {
        RestoreMatchSnapshot(mine);
        const bool over = COnlineCore().step(left, right, silent);
        mine = TakeMatchSnapshot();
        return over;
    }
    uint32_t checksum() const {
        RestoreMatchSnapshot(mine);
        return MatchStateHash();
    }
    void confirmed(uint8_t left, uint8_t right) {
        finals[0].push_back(left);
        finals[1].push_back(right);
        RestoreMatchSnapshot(mine);
        COnlineCore(&recorder).confirmed(left, right);
    }
    // The rules of a round's end as the game plays them between its screens; both
    // players go on after a set.
    void closeRound() {
        RestoreMatchSnapshot(mine);
        SetRoundSeedSource([this] { return recorder.Seed(OnlineRoundSeed(start.seed, seedsDrawn++)); });
        sRoundEndRules rules;
        rules.goOnAfterSet = [] { return true; };
        PlayRoundEnd(rules);
        mine = TakeMatchSnapshot();
    }
};

#endif
