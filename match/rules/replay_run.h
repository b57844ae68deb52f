#ifndef ZIMBREL_MATCH_REPLAY_RUN_H
#define ZIMBREL_MATCH_REPLAY_RUN_H

// Recording a match as it is played, and playing a replay's match again through the
// match core: headless (to verify it) or inside the game (to watch it).

#include <cstdint>
#include <string>

#include "match/rules/core.h"
#include "match/rules/replay_file.h"

// Gathers a replay while the game plays a match: the seeds as the boards draw them,
// each frame's input of both boards, a checksum of both wells every second of play.
class CReplayRecorder {
public:
    // At the match start, before the boards are set up; date in local time.
    void Begin(const sMatchSetup &setup, int32_t gameType, int32_t skin, const std::string &date);
    // An online match's input delay (the input already carries it).
    void InputDelay(int32_t frames) { _replay.inputDelay = frames; }
    // Wraps a seed source so that every seed it gives is recorded.
    uint32_t Seed(uint32_t seed);
    void Input(const uint8_t input[2]);
    // After each frame of play, the round's end included.
    void EndFrame();
    // The finished replay, with the match's result; nothing once no frame was played.
    bool Finish(sReplay *out);

private:
    sReplay _replay;
};

// The seeds, inputs and checks of a replay, in the order a match asks for them.
class CReplayFeed {
public:
    explicit CReplayFeed(const sReplay &replay) : _replay(replay) {}

    // The next recorded seed; past the last one the replay is cut short (and 1 is given).
    uint32_t NextSeed();
    bool SeedsLeft() const { return _seed < _replay.seeds.size(); }
    bool Done() const { return _frame >= _replay.frames; }
    int64_t Frame() const { return _frame; }
    // This frame's input of both boards; once a frame of play.
    void NextInput(uint8_t input[2]);
    // After each frame of play: false when a checksum due there differs, or when the
    // match asked for more seeds than were recorded.
    bool CheckFrame();
    // After the last frame: the final checksum and the result (the rounds, the
    // scores and the level the match ended on).
    bool CheckEnd(const int32_t roundsWon[2], const int32_t score[2], int32_t level);
    // After a set is won: whether the recorded match went on (it drew the next seeds).
    bool GoesOnAfterSet() const { return SeedsLeft(); }
    const std::string &Problem() const { return _problem; }

private:
    bool Fail(const std::string &why);

    const sReplay &_replay;
    size_t _seed = 0;
    size_t _run[2] = {};
    uint32_t _usedOfRun[2] = {};
    int64_t _frame = 0;
    bool _cutShort = false;
    std::string _problem;
};

// The match's setup as the replay recorded it, each board's handling included.
sMatchSetup ReplayMatchSetup(const sReplay &replay);

struct sReplayVerdict {
    bool ok = false;
    int64_t frames = 0;   // frames of play replayed
    size_t checks = 0;    // checksums compared, the final one included
    double seconds = 0.0; // time taken
    std::string message;  // what went wrong, for the player
};
// Plays the replay's whole match headless and compares every checksum; the program
// provides the boards and a kit without devices.
sReplayVerdict VerifyReplay(const sReplay &replay);

#endif
