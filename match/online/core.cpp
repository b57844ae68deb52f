/*
 * Joins the rollback to the match rules, whose state is global: COnlineCore holds no board, only
 * the final keys and a recorder it doesn't own. step may replay a frame, so lasting records are
 * made in confirmed alone. The free functions turn the host's choices into a setup and start the
 * boards on it.
 */
#include "match/online/core.h"

#include "match/boardshow.h"
#include "match/boardsounds.h"
#include "match/rules/CPlayer.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/replay_run.h"
#include "match/rules/sounds.h"

// A counter through a mixing function.
uint32_t OnlineRoundSeed(uint32_t matchSeed, uint32_t draw) {
    // Each operation here can be undone modulo 2^32 (the multipliers are odd), so different draws
    // of one match never give the same seed until the counter wraps.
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

// A frame played again was heard and seen the first time: what it gives out is dropped.
bool COnlineCore::step(uint8_t leftKeys, uint8_t rightKeys, bool silent) {
    const uint8_t input[2] = {leftKeys, rightKeys};
    MatchFrame(input);
    // The end-of-round test's drain step is part of the frame, and so are its sounds.
    const bool over = RoundIsOver();
    if (silent) {
        gMatch.DropFrameOut();
    } else {
        PlayBoardSounds();
        ShowFrameOut(true);
    }
    return over;
}

uint32_t COnlineCore::checksum() const { return MatchStateHash(); }

// No frame number is passed along, so calls must come in frame order.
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
    // The source is set before the boards start, so that seeds drawn during the start come from it
    // too. The lambda owns the counter, and what seen returns is the seed used.
    SetRoundSeedSource([seed = start.seed, n = 0u, seen = std::move(seen)]() mutable {
        const uint32_t next = OnlineRoundSeed(seed, n++);
        return seen ? seen(next) : next;
    });
    StartMatchBoards(setup);
}
