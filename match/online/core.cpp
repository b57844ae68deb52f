#include "match/online/core.h"

#include "match/rules/CPlayer.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/replay_run.h"

namespace {

// Puts the board sounds away for one silent frame and back after it.
class CBoardSoundsAway {
public:
    explicit CBoardSoundsAway(bool away) : _away(away) { swapAll(); }
    ~CBoardSoundsAway() { swapAll(); }
    CBoardSoundsAway(const CBoardSoundsAway &) = delete;
    CBoardSoundsAway &operator=(const CBoardSoundsAway &) = delete;

private:
    // The first swap puts the samples here and leaves nothing to play; the second puts them back.
    void swapAll() {
        if (!_away) return;
        for (int i = 0; i < 5; ++i) std::swap(_combo[i], snd_combo[i]);
        std::swap(_black, snd_black);
        std::swap(_rotate, snd_rotate);
        std::swap(_cissors, snd_cissors);
        std::swap(_thunder, snd_thunder);
    }

    bool _away;
    KSound *_combo[5] = {};
    KSound *_black = nullptr, *_rotate = nullptr, *_cissors = nullptr, *_thunder = nullptr;
};

} // namespace

// A counter through a mixing function.
uint32_t OnlineRoundSeed(uint32_t matchSeed, uint32_t draw) {
    uint32_t x = matchSeed + draw * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

sMatchSnapshot COnlineCore::save() const { return TakeMatchSnapshot(); }

void COnlineCore::restore(const sMatchSnapshot &snapshot) { RestoreMatchSnapshot(snapshot); }

bool COnlineCore::step(uint8_t leftKeys, uint8_t rightKeys, bool silent) {
    CBoardSoundsAway away(silent);
    const uint8_t input[2] = {leftKeys, rightKeys};
    MatchFrame(input);
    return RoundIsOver();
}

uint32_t COnlineCore::checksum() const { return MatchChecksum(); }

void COnlineCore::confirmed(uint8_t leftKeys, uint8_t rightKeys) {
    _finals[0].push_back(leftKeys);
    _finals[1].push_back(rightKeys);
    if (!_recorder) return;
    const uint8_t input[2] = {leftKeys, rightKeys};
    _recorder->Input(input);
    _recorder->EndFrame();
}

sMatchSetup OnlineMatchSetup(const sNetStart &start) {
    sMatchSetup setup;
    setup.nbPlayers = 2;
    setup.boardMode = BoardGameMode(start.gameMode);
    setup.difficulty = start.difficulty;
    setup.groupBlob = start.moxelMoxel;
    setup.groupWater = start.moxelWater;
    for (int32_t side = 0; side < 2; ++side) setup.handling[side] = HandlingFromNet(start.handling[side]);
    return setup;
}

void StartOnlineMatchBoards(const sNetStart &start, std::function<uint32_t(uint32_t)> seen) {
    const sMatchSetup setup = OnlineMatchSetup(start);
    SetRoundSeedSource([seed = start.seed, n = 0u, seen = std::move(seen)]() mutable {
        const uint32_t next = OnlineRoundSeed(seed, n++);
        return seen ? seen(next) : next;
    });
    StartMatchBoards(setup);
}
