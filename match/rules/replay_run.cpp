/*
 * Records a match into an sReplay and plays a recorded one again through the match core, comparing
 * the two as it goes. When recording, Begin comes first, then Input and EndFrame for each frame,
 * and Finish adds the result. Playback follows the same order with NextInput, the frame itself and
 * CheckFrame, and ends with CheckEnd. Checksums and results are read from the game's one global
 * match, so verifying a replay takes over that match and its seed source while it runs.
 */
#include "match/rules/replay_run.h"

#include <chrono>
#include <cstdio>

#include "match/rules/CPlayer.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"

namespace {

// Eight digits with leading zeros, so 255 reads 000000ff; the ninth char holds the terminator.
std::string Hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

} // namespace

void CReplayRecorder::Begin(const sMatchSetup &setup, int32_t gameType, int32_t skin, const std::string &date) {
    // Clears everything an earlier match left, the input delay included, so InputDelay must be
    // called after this.
    _replay = sReplay{};
    _replay.game = ReplayGameVersion();
    _replay.date = date;
    _replay.nbPlayers = setup.nbPlayers;
    for (int32_t side = 0; side < 2; ++side) _replay.handling[side] = BoardHandling(setup, side);
    _replay.gameType = gameType;
    _replay.difficulty = setup.difficulty;
    _replay.groupWater = setup.groupWater;
    _replay.groupBlob = setup.groupBlob;
    _replay.skin = skin;
}

uint32_t CReplayRecorder::Seed(uint32_t seed) {
    _replay.seeds.push_back(seed);
    return seed;
}

void CReplayRecorder::Input(const uint8_t input[2]) {
    AddReplayFrame(_replay.input[0], input[0]);
    AddReplayFrame(_replay.input[1], input[1]);
    ++_replay.frames;
}

void CReplayRecorder::EndFrame() {
    // Input has already counted this frame, so the first checksum is taken after frame 71 and
    // lands at index 0.
    if (_replay.frames % REPLAY_CHECK_EVERY == 0) _replay.checks.push_back(MatchChecksum());
}

bool CReplayRecorder::Finish(sReplay *out) {
    if (_replay.frames == 0) return false;
    // A match left between a frame and its check (the display lost mid-frame) has it taken now.
    if (_replay.checks.size() < static_cast<size_t>(_replay.frames / REPLAY_CHECK_EVERY))
        _replay.checks.push_back(MatchChecksum());
    // Taken even when the last frame had a check of its own: a match of 71 frames keeps one in
    // checks and one here.
    _replay.finalCheck = MatchChecksum();
    for (int side = 0; side < 2; ++side) {
        _replay.roundsWon[side] = gRoundsWon[side];
        _replay.score[side] = player[side]._score;
    }
    _replay.level = gCurrentLevel;
    *out = _replay;
    return true;
}

uint32_t CReplayFeed::NextSeed() {
    if (!SeedsLeft()) {
        // The match still gets a number to go on with; the flag makes the next CheckFrame fail.
        _cutShort = true;
        return 1;
    }
    return _replay.seeds[_seed++];
}

void CReplayFeed::NextInput(uint8_t input[2]) {
    for (int side = 0; side < 2; ++side) {
        const std::vector<sReplayRun> &runs = _replay.input[side];
        // A board whose runs are used up gets mask 0, no keys.
        input[side] = _run[side] < runs.size() ? runs[_run[side]].mask : 0;
        // The mask is read before the run advances: runs 3:1 and 2:0 give mask 1 on three calls,
        // the third moving on to the next run, then mask 0 on two.
        if (_run[side] < runs.size() && ++_usedOfRun[side] >= runs[_run[side]].frames) {
            ++_run[side];
            _usedOfRun[side] = 0;
        }
    }
    ++_frame;
}

bool CReplayFeed::Fail(const std::string &why) {
    // The first problem is kept, as later ones may only follow from it.
    if (_problem.empty()) _problem = why;
    return false;
}

bool CReplayFeed::CheckFrame() {
    if (_cutShort) return Fail("The replay is cut short: the match needed more seeds than it holds.");
    if (_frame % REPLAY_CHECK_EVERY != 0) return true;
    const uint32_t now = MatchChecksum();
    // Frame 142 reads index 1; checks must hold an entry for each full 71 frames.
    const uint32_t recorded = _replay.checks[static_cast<size_t>(_frame / REPLAY_CHECK_EVERY - 1)];
    if (now == recorded) return true;
    return Fail("The replay no longer plays the recorded match: frame " + std::to_string(_frame) + " gives the wells " +
                Hex(now) + " where the recording has " + Hex(recorded) + ".");
}

bool CReplayFeed::CheckEnd(const int32_t roundsWon[2], const int32_t score[2], int32_t level) {
    if (!_problem.empty()) return false;
    const uint32_t now = MatchChecksum();
    if (now != _replay.finalCheck)
        return Fail("The replay no longer plays the recorded match: its last frame gives the wells " + Hex(now) +
                    " where the recording has " + Hex(_replay.finalCheck) + ".");
    if (SeedsLeft()) return Fail("The replay holds more seeds than its match drew.");
    if (roundsWon[0] != _replay.roundsWon[0] || roundsWon[1] != _replay.roundsWon[1])
        return Fail("The replay's rounds end otherwise than recorded.");
    if (score[0] != _replay.score[0] || score[1] != _replay.score[1])
        return Fail("The replay's match ends on the scores " + std::to_string(score[0]) + " - " +
                    std::to_string(score[1]) + " where the recording has " + std::to_string(_replay.score[0]) + " - " +
                    std::to_string(_replay.score[1]) + ".");
    if (level != _replay.level)
        return Fail("The replay's match ends on level " + std::to_string(level) + " where the recording has " +
                    std::to_string(_replay.level) + ".");
    return true;
}

sMatchSetup ReplayMatchSetup(const sReplay &replay) {
    // What a replay does not carry keeps its default, such as the starting level 1.
    sMatchSetup setup;
    setup.nbPlayers = replay.nbPlayers;
    setup.boardMode = BoardGameMode(replay.gameType);
    setup.difficulty = replay.difficulty;
    setup.groupBlob = replay.groupBlob;
    setup.groupWater = replay.groupWater;
    for (int32_t side = 0; side < 2; ++side) setup.handling[side] = replay.handling[side];
    return setup;
}

// The game's match, frame for frame, without drawing: a won set goes on when the
// recorded match did.
sReplayVerdict VerifyReplay(const sReplay &replay) {
    sReplayVerdict verdict;
    const auto begin = std::chrono::steady_clock::now();
    CReplayFeed feed(replay);
    // Set before the boards start, so that seeds drawn there come from the replay too.
    SetRoundSeedSource([&feed] { return feed.NextSeed(); });
    StartMatchBoards(ReplayMatchSetup(replay));
    // The opening frames take no input and do not count as frames of play.
    for (int32_t f = 0; f < GLASS_OPENING_FRAMES; ++f) GlassOpeningFrame();

    sRoundEndRules rules;
    rules.goOnAfterSet = [&feed] { return feed.GoesOnAfterSet(); };
    bool ok = true;
    bool over = false;
    while (ok && !feed.Done()) {
        // Reached only with input left over; a match that ends on its last recorded frame leaves
        // the loop through Done.
        if (over) {
            verdict.message = "The replay is cut short or damaged: its match ended at frame " +
                              std::to_string(feed.Frame()) + ", yet its input goes on to frame " +
                              std::to_string(replay.frames) + ".";
            ok = false;
            break;
        }
        uint8_t input[2];
        feed.NextInput(input);
        MatchFrame(input);
        // The round's end is played before the check because the recorded checksum includes it.
        if (RoundIsOver()) over = !PlayRoundEnd(rules);
        ok = feed.CheckFrame();
        if (ok && feed.Frame() % REPLAY_CHECK_EVERY == 0) ++verdict.checks;
    }
    const int32_t score[2] = {player[0]._score, player[1]._score};
    if (ok && feed.CheckEnd(gRoundsWon, score, gCurrentLevel)) {
        ++verdict.checks;
        verdict.ok = true;
    } else if (verdict.message.empty()) {
        verdict.message = feed.Problem();
    }
    verdict.frames = feed.Frame();
    verdict.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The source refers to the local feed, so it must be replaced before this function returns.
    SetRoundSeedSource(nullptr);
    return verdict;
}
