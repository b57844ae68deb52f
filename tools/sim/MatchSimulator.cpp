#include "tools/sim/MatchSimulator.h"

#include <algorithm>
#include <chrono>

#include "frontend/settings.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/random.h"

namespace {

// The game's clock only seeds the boards at each round start. Here it is a virtual one
// that starts at the seed and moves on by the frame pacing's 14 ms for every frame,
// those of the glass between rounds included, so a seed replays the same match.
constexpr uint32_t kFrameMs = 14;

const char *ModeName(int8_t boardMode) {
    switch (boardMode) {
    case GAMEMODE_BLOB: return "blob";
    case GAMEMODE_ANIMALS: return "animals";
    default: return "water";
    }
}

class CMatch {
public:
    explicit CMatch(const sSimOptions &options) { _summary.options = options; }

    sSimSummary Run() {
        Start();
        const auto begin = std::chrono::steady_clock::now();
        for (int64_t frame = 0; frame < _summary.options.frames; ++frame) PlayFrame();
        _summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        SetRoundSeedSource(nullptr);
        Tally(false);
        _summary.openRound = _roundFrames;
        for (int side = 0; side < 2; ++side) {
            // Each board counts what it took in; the other one sent it.
            _summary.garbageSent[side] = player[1 - side]._blacksReceived;
            _summary.score[side] = player[side]._score;
        }
        return _summary;
    }

private:
    // The match start; the computer steers both boards.
    void Start() {
        const sSimOptions &o = _summary.options;
        completeSettings = sGameSettings{7, 9, o.groupSize, o.groupSize, 0, MenuGameMode(o.gameMode), o.difficulty};
        gGameMode = completeSettings.gameMode;
        _clock = o.seed;
        RandomSeed(o.seed);
        EffectRandomSeed(o.seed);
        SetRoundSeedSource([this] { return _clock; });

        sMatchSetup setup;
        setup.nbPlayers = 1;
        setup.boardMode = o.gameMode;
        setup.difficulty = o.difficulty;
        setup.groupBlob = setup.groupWater = o.groupSize;
        setup.level = o.level;
        setup.computerOnLeft = true;
        StartMatchBoards(setup);
        for (CPlayer &board : player) board._blacksReceived = 0;
        OpenGlass();
    }

    void OpenGlass() {
        for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) {
            GlassOpeningFrame();
            _clock += kFrameMs;
        }
    }

    void PlayFrame() {
        sBoardCount before[2];
        for (int side = 0; side < 2; ++side) before[side] = Count(player[side]);
        static const uint8_t kNoKeys[2] = {0, 0};
        MatchFrame(kNoKeys);
        for (int side = 0; side < 2; ++side) CountChainsAndFloats(player[side], before[side]);
        _clock += kFrameMs;
        ++_roundFrames;
        ++_summary.frames;
        if (RoundIsOver()) EndRound();
    }

    struct sBoardCount {
        int32_t steps, position, points;
        bool lost;
    };

    static sBoardCount Count(const CPlayer &board) {
        return {board._comboValue, board._currentPieceInPot, board._thisRoundScore, board._lose};
    }

    // A chain ends when the next pair is handed out; its last step may be resolved in
    // that same frame, which then scores.
    void CountChainsAndFloats(const CPlayer &board, const sBoardCount &before) {
        if (!before.lost && board._lose && board.IsFloatingOut()) ++_summary.floatedOut;
        if (board._currentPieceInPot == before.position) return;
        const int32_t length = before.steps + (board._thisRoundScore != before.points ? 1 : 0);
        if (length > 0) ++_summary.chains[length];
    }

    // What the boards counted this round; a chain still open at a round's end ended
    // with the round.
    void Tally(bool roundOver) {
        for (int side = 0; side < 2; ++side) {
            CPlayer &board = player[side];
            _summary.pairsDealt[side] += board._currentPieceInPot - 1;
            _summary.waterSent[1 - side] += board._waterToSend;
            if (roundOver && board._comboValue > 0) ++_summary.chains[board._comboValue];
        }
    }

    // The award, the glass closing, then with the level held a set of two won rounds
    // simply starts the next set; then the next round and the glass opening. A chain
    // still open at the round's end ended with the round.
    void EndRound() {
        _summary.longestRound = std::max(_summary.longestRound, _roundFrames);
        _roundFrames = 0;
        if (player[0].IsLoser() && player[1].IsLoser()) ++_summary.bothLost;
        ++_summary.roundsWon[player[0].IsLoser() ? 1 : 0];
        Tally(true);
        sRoundEndRules rules;
        rules.holdLevel = true;
        rules.onGlassFrame = [this] { _clock += kFrameMs; };
        PlayRoundEnd(rules);
    }

    sSimSummary _summary;
    uint32_t _clock = 0;
    int64_t _roundFrames = 0;
};

} // namespace

sSimSummary RunMatch(const sSimOptions &options) { return CMatch(options).Run(); }

void PrintSummary(const sSimSummary &s, bool withFps, FILE *out) {
    const sSimOptions &o = s.options;
    std::fprintf(out, "mode %s, difficulty %d, group %d, level %d, seed %u\n", ModeName(o.gameMode), o.difficulty,
                 o.groupSize, o.level, o.seed);
    std::fprintf(out, "frames %lld\n", static_cast<long long>(s.frames));
    std::fprintf(out, "rounds won: left %d, right %d (both lost %d, floated out %d)\n", s.roundsWon[0], s.roundsWon[1],
                 s.bothLost, s.floatedOut);
    std::fprintf(out, "longest round: %lld frames (still running at the end: %lld)\n",
                 static_cast<long long>(s.longestRound), static_cast<long long>(s.openRound));
    std::fprintf(out, "pairs dealt: left %lld, right %lld\n", static_cast<long long>(s.pairsDealt[0]),
                 static_cast<long long>(s.pairsDealt[1]));
    std::fprintf(out, "chains by steps:");
    if (s.chains.empty()) std::fprintf(out, " none");
    for (const auto &entry : s.chains) std::fprintf(out, " %d:%lld", entry.first, static_cast<long long>(entry.second));
    std::fprintf(out, "\n");
    std::fprintf(out, "garbage sent: left %lld, right %lld\n", static_cast<long long>(s.garbageSent[0]),
                 static_cast<long long>(s.garbageSent[1]));
    std::fprintf(out, "water sent: left %lld, right %lld\n", static_cast<long long>(s.waterSent[0]),
                 static_cast<long long>(s.waterSent[1]));
    std::fprintf(out, "score: left %d, right %d\n", s.score[0], s.score[1]);
    if (withFps)
        std::fprintf(out, "frames per second: %.0f\n",
                     s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0);
}
