#include "tools/sim/MatchSimulator.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include "board/CPlayer.h"
#include "board/random.h"
#include "distributor/CDistributor.h"
#include "frontend/settings.h"

namespace {

// The game's clock only seeds the boards at each round start. Here it is a virtual one
// that starts at the seed and moves on by the frame pacing's 14 ms for every frame,
// those of the glass between rounds included, so a seed replays the same match.
constexpr uint32_t kFrameMs = 14;
constexpr uint32_t kGlassOpeningFrames = 210;
constexpr uint32_t kGlassClosingFrames = 158;

// The front end numbers the modes blob 0, animals and food 1, water 2.
int32_t FrontEndMode(int8_t boardMode) {
    switch (boardMode) {
    case GAMEMODE_BLOB: return 0;
    case GAMEMODE_ANIMALS: return 1;
    default: return 2;
    }
}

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
        Tally(false);
        _summary.openRound = _roundFrames;
        for (int side = 0; side < 2; ++side) {
            // Each board counts what it took in; the other one sent it.
            _summary.garbageSent[side] = Board(1 - side)._blacksReceived;
            _summary.score[side] = Board(side)._score;
        }
        return _summary;
    }

private:
    static CPlayer &Board(int side) { return player[side]; }

    int32_t ComputerSpeed() const { return _summary.options.difficulty + _summary.options.level; }

    // InitPlayer, with the virtual clock in place of the machine's.
    void InitPlayer(CPlayer &board) {
        RandomSeed(_clock);
        board.ResetGame();
    }

    // The match start, in the match loop's order; both boards are steered by the computer.
    void Start() {
        const sSimOptions &o = _summary.options;
        completeSettings = sGameSettings{7, 9, o.groupSize, o.groupSize, 0, FrontEndMode(o.gameMode), o.difficulty};
        gGameMode = completeSettings.gameMode;
        gCurrentLevel = o.level;
        _clock = o.seed;
        RandomSeed(o.seed);

        CPlayer &left = Board(0);
        CPlayer &right = Board(1);
        critterDistributor.Reset();
        InitPlayer(left);
        left.ResetGame();
        left.SetWaterLevel(0.0f);
        left.setGameMode(o.gameMode);
        left.SetPlayerInput(2, 1);
        right.setGameMode(o.gameMode);
        right.ResetGame();
        InitPlayer(right);
        right.SetWaterLevel(0.0f);
        right.SetPlayerInput(1, 1);
        for (CPlayer *board : {&left, &right}) {
            board->InitVictories();
            board->ResetScore();
            board->setMode(MODE_COMPUTER);
            board->SetComputerSpeed(ComputerSpeed());
            board->_blacksReceived = 0;
        }
        OpenGlass();
    }

    // While the glass opens only the water moves, drawing from the fresh seed.
    void OpenGlass() {
        for (uint32_t frame = 0; frame < kGlassOpeningFrames; ++frame) {
            Board(1).AnimateWater();
            Board(0).AnimateWater();
            _clock += kFrameMs;
        }
    }

    void PlayFrame() {
        CPlayer &left = Board(0);
        CPlayer &right = Board(1);
        left.SetComputerSpeed(ComputerSpeed());
        right.SetComputerSpeed(ComputerSpeed());
        left.DoInputCritterInHand();
        right.DoInputCritterInHand();
        Animate(left, right);
        Animate(right, left);
        Draw(left);
        Draw(right);
        _clock += kFrameMs;
        ++_roundFrames;
        ++_summary.frames;
        // The match loop's end-of-round test, with its extra drain step for the left well.
        if (left.IsGameFinished(&right) && left.IsThereSomeMoxelLeft(&right) && right.IsThereSomeMoxelLeft(&left))
            EndRound();
    }

    // A chain ends when the next pair is handed out; its last step may be resolved in
    // that same frame, which then scores.
    void Animate(CPlayer &board, CPlayer &other) {
        const int32_t steps = board._comboValue;
        const int32_t position = board._currentPieceInPot;
        const int32_t points = board._thisRoundScore;
        board.Animate(&other);
        if (board._currentPieceInPot == position) return;
        const int32_t length = steps + (board._thisRoundScore != points ? 1 : 0);
        if (length > 0) ++_summary.chains[length];
    }

    // What drawing a well does to the rules: the preview of the next pair is read,
    // which makes that pair, then the water's loss rule is applied to the grid.
    void Draw(CPlayer &board) {
        for (int32_t critter = 0; critter < 2; ++critter)
            critterDistributor.GetCritterAnim(board._gameMode, critter, board._currentPieceInPot);
        const bool lost = board._lose;
        board.CheckFloatingLoss();
        if (!lost && board._lose) ++_summary.floatedOut;
    }

    // What the boards counted this round; a chain still open at a round's end ended
    // with the round.
    void Tally(bool roundOver) {
        for (int side = 0; side < 2; ++side) {
            CPlayer &board = Board(side);
            _summary.pairsDealt[side] += board._currentPieceInPot - 1;
            _summary.waterSent[1 - side] += board._waterToSend;
            if (roundOver && board._comboValue > 0) ++_summary.chains[board._comboValue];
        }
    }

    // CloseGlass: the award, then with the level held a set of two won rounds simply
    // starts the next set; then the next round's reset and the glass opening.
    void EndRound() {
        CPlayer &left = Board(0);
        CPlayer &right = Board(1);
        _summary.longestRound = std::max(_summary.longestRound, _roundFrames);
        _roundFrames = 0;
        if (left.IsLoser() && right.IsLoser()) ++_summary.bothLost;
        const int winnerSide = left.IsLoser() ? 1 : 0;
        CPlayer &winner = Board(winnerSide);
        CPlayer &loser = Board(1 - winnerSide);
        ++_summary.roundsWon[winnerSide];
        winner.IncreaseVictory(1);
        winner.AddScore(loser.GetRoundScore());
        loser.AddScore(-loser.GetRoundScore());
        left.ResetRoundScore();
        right.ResetRoundScore();
        _clock += kGlassClosingFrames * kFrameMs;
        if (left.IncreaseVictory(0) >= 2 || right.IncreaseVictory(0) >= 2) {
            left.IncreaseVictory(-99);
            right.IncreaseVictory(-99);
        }

        Tally(true);
        critterDistributor.Reset();
        for (CPlayer *board : {&left, &right}) {
            InitPlayer(*board);
            board->ResetGame();
            board->SetWaterLevel(0.0f);
        }
        OpenGlass();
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
    std::fprintf(out, "rounds won: left %d, right %d (both lost %d, floated out %d)\n", s.roundsWon[0],
                 s.roundsWon[1], s.bothLost, s.floatedOut);
    std::fprintf(out, "longest round: %lld frames (still running at the end: %lld)\n",
                 static_cast<long long>(s.longestRound), static_cast<long long>(s.openRound));
    std::fprintf(out, "pairs dealt: left %lld, right %lld\n", static_cast<long long>(s.pairsDealt[0]),
                 static_cast<long long>(s.pairsDealt[1]));
    std::fprintf(out, "chains by steps:");
    if (s.chains.empty()) std::fprintf(out, " none");
    for (const auto &entry : s.chains)
        std::fprintf(out, " %d:%lld", entry.first, static_cast<long long>(entry.second));
    std::fprintf(out, "\n");
    std::fprintf(out, "garbage sent: left %lld, right %lld\n", static_cast<long long>(s.garbageSent[0]),
                 static_cast<long long>(s.garbageSent[1]));
    std::fprintf(out, "water sent: left %lld, right %lld\n", static_cast<long long>(s.waterSent[0]),
                 static_cast<long long>(s.waterSent[1]));
    std::fprintf(out, "score: left %d, right %d\n", s.score[0], s.score[1]);
    if (withFps)
        std::fprintf(out, "frames per second: %.0f\n", s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0);
}
