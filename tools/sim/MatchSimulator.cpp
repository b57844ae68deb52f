/*
 * Plays whole matches between two computer-steered boards with no window, gathers counts and
 * timings, and prints them as text. RunMatch builds one CMatch, which sets up the shared boards
 * and then steps them frame by frame, comparing each board before and after a frame to find out
 * what happened in it. RunTournament repeats that with successive seeds and swapped sides, adding
 * the results up per contestant rather than per board. The boards, gMatch and the game settings
 * are globals, so matches must run one after another.
 */
#include "tools/sim/MatchSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "frontend/settings.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/match.h"
#include "match/rules/random.h"

namespace {

// The game's clock only seeds the boards at each round start. Here it is a virtual one
// that starts at the seed and moves on by the frame pacing's 14 ms for every frame,
// those of the glass between rounds included, so a seed replays the same match.
constexpr uint32_t kFrameMs = 14;

// A mode that is neither blob nor animals prints as water.
const char *ModeName(int8_t boardMode) {
    switch (boardMode) {
    case GAMEMODE_BLOB: return "blob";
    case GAMEMODE_ANIMALS: return "animals";
    default: return "water";
    }
}

// Holds one match's bookkeeping, while the boards themselves live in the global player array. The
// counts only ever add up, so each match needs a fresh object.
class CMatch {
public:
    explicit CMatch(const sSimOptions &options) { _summary.options = options; }

    // Plays until the frame limit or, with roundsToWin above 0, until a board has that many
    // rounds. The limit counts frames of play, but the measured time also includes the glass
    // between rounds.
    sSimSummary Run() {
        Start();
        const auto begin = std::chrono::steady_clock::now();
        const int32_t toWin = _summary.options.roundsToWin;
        for (int64_t frame = 0; frame < _summary.options.frames; ++frame) {
            PlayFrame();
            if (toWin > 0 && std::max(_summary.roundsWon[0], _summary.roundsWon[1]) >= toWin) break;
        }
        _summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // The seed source captures this object, which RunMatch creates as a temporary, so it must
        // be removed before Run returns.
        SetRoundSeedSource(nullptr);
        // Adds the pairs and water of the round cut off by the limit. Its open chain and its
        // longest chain stay out, since that round never finished.
        Tally(false);
        _summary.openRound = _roundFrames;
        for (int side = 0; side < 2; ++side) _summary.score[side] = player[side]._score;
        return _summary;
    }

private:
    // The match start; the computer steers both boards.
    void Start() {
        const sSimOptions &o = _summary.options;
        completeSettings = sGameSettings{7, 9, o.groupSize, o.groupSize, 0, MenuGameMode(o.gameMode), o.difficulty};
        gGameMode = completeSettings.gameMode;
        // The clock and both random generators are set, and the seed source installed, before
        // StartMatchBoards, so the first round already depends on the seed alone.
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
        for (int side = 0; side < 2; ++side) setup.computerDifficulty[side] = o.sideDifficulty[side];
        StartMatchBoards(setup);
        OpenGlass();
    }

    // Moves the clock but not the frame counters, so the opening affects later round seeds without
    // using up the frame limit.
    void OpenGlass() {
        for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) {
            GlassOpeningFrame();
            _clock += kFrameMs;
        }
    }

    // Takes a snapshot, runs one frame, then reads the differences. The counters and the clock
    // move before EndRound, so the frame that decides a round belongs to its length and to the
    // next round's seed.
    void PlayFrame() {
        sBoardCount before[2];
        for (int side = 0; side < 2; ++side) before[side] = Count(player[side]);
        static const uint8_t kNoKeys[2] = {0, 0};
        // Folds the pair and the number of tries into one value that changes when a search moves
        // on: pair 3 with 2 tries gives 50, a third try 51, and pair 4 with none 64.
        const auto searched = [](const CPlayer &board) { return board._plannedPair * 16 + board._planSearch.tried; };
        const int32_t before0 = searched(player[0]), before1 = searched(player[1]);
        const auto begin = std::chrono::steady_clock::now();
        MatchFrame(kNoKeys);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // One searching board is enough to file the whole frame under planning, with the other
        // board's work included in its time.
        if ((player[0]._plans && searched(player[0]) != before0) ||
            (player[1]._plans && searched(player[1]) != before1)) {
            _summary.planningSeconds.push_back(took);
        } else {
            ++_summary.otherFrames;
            _summary.otherSeconds += took;
            _summary.otherWorst = std::max(_summary.otherWorst, took);
        }
        // Has to run before EndRound, which moves the boards on to the next round.
        for (int side = 0; side < 2; ++side) CountChainsAndFloats(player[side], before[side]);
        for (const sMatchEvent &event : gMatch.events)
            if (event.kind == EVENT_GARBAGE_SENT) _summary.garbageSent[event.side] += event.value;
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
        // Compares with the snapshot so a loss counts once, on the frame where it appears.
        if (!before.lost && board._lose && board.IsFloatingOut()) ++_summary.floatedOut;
        if (board._currentPieceInPot == before.position) return;
        // With 2 steps before the frame, a changed score makes the chain 3 long and an unchanged
        // one leaves it at 2. With 0 steps and no new points there was no chain.
        const int32_t length = before.steps + (board._thisRoundScore != before.points ? 1 : 0);
        if (length > 0) Chain(SideOf(board), length);
    }

    // Works by address, so the board must be an element of player and not a copy.
    int SideOf(const CPlayer &board) const { return &board == &player[0] ? 0 : 1; }

    void Chain(int s, int32_t length) {
        ++_summary.chains[length];
        ++_summary.sideChains[s][length];
        _longest[s] = std::max(_longest[s], length);
    }

    // What the boards counted this round; a chain still open at a round's end ended
    // with the round.
    void Tally(bool roundOver) {
        for (int side = 0; side < 2; ++side) {
            CPlayer &board = player[side];
            _summary.pairsDealt[side] += board._currentPieceInPot - 1;
            // The counter is credited to the opposite side: what player[0] holds goes to
            // waterSent[1].
            _summary.waterSent[1 - side] += board._waterToSend;
            // Comes before the longest chain is stored, so a chain cut off by the round's end can
            // still be the longest.
            if (roundOver && board._comboValue > 0) Chain(side, board._comboValue);
            if (roundOver) _summary.longestChains[side].push_back(_longest[side]);
            _longest[side] = 0;
        }
    }

    // The award, the glass closing, then with the level held a set of two won rounds
    // simply starts the next set; then the next round and the glass opening. A chain
    // still open at the round's end ended with the round.
    void EndRound() {
        _summary.longestRound = std::max(_summary.longestRound, _roundFrames);
        _roundFrames = 0;
        // The losers and the tallies must be read before PlayRoundEnd starts the next round. If
        // both boards lost, the test on the left one gives the round to the right.
        if (player[0].IsLoser() && player[1].IsLoser()) ++_summary.bothLost;
        ++_summary.roundsWon[player[0].IsLoser() ? 1 : 0];
        Tally(true);
        sRoundEndRules rules;
        rules.holdLevel = true;
        rules.onGlassFrame = [this] { _clock += kFrameMs; };
        PlayRoundEnd(rules);
    }

    sSimSummary _summary;
    // Unsigned, so a seed near the top of the range simply wraps round to 0 as frames pass.
    uint32_t _clock = 0;
    int64_t _roundFrames = 0;
    int32_t _longest[2] = {};
};

} // namespace

sSimSummary RunMatch(const sSimOptions &options) { return CMatch(options).Run(); }

void WilsonInterval(int32_t wins, int32_t n, double *low, double *high) {
    if (n <= 0) {
        *low = 0.0;
        *high = 1.0;
        return;
    }
    constexpr double z = 1.959964;
    const double p = static_cast<double>(wins) / n;
    const double denominator = 1.0 + z * z / n;
    const double centre = (p + z * z / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n)) / denominator;
    *low = std::max(0.0, centre - half);
    *high = std::min(1.0, centre + half);
}

// The variable swap is the board on which contestant 0 plays, and it turns board results back into
// contestant results. The summed counts and samples therefore follow the contestant, whichever
// side it had.
sTournament RunTournament(const sTournamentOptions &options) {
    sTournament t;
    t.options = options;
    for (int32_t m = 0; m < options.matches; ++m) {
        // Odd matches put the first contestant on the right board.
        const int swap = m % 2;
        sSimOptions o = options.match;
        o.seed = options.match.seed + static_cast<uint32_t>(m);
        o.roundsToWin = 2;
        o.sideDifficulty[0] = options.difficulty[swap];
        o.sideDifficulty[1] = options.difficulty[1 - swap];
        // Animals and foods take garbage from hard on: the stronger contestant's rule.
        o.difficulty = std::max(options.difficulty[0], options.difficulty[1]);
        const sSimSummary s = RunMatch(o);
        t.frames += s.frames;
        // The winning board, or -1 if the frame limit came first. In match 1 swap is 1, so a win
        // on board 0 goes to contestant 1.
        const int won = s.roundsWon[0] >= 2 ? 0 : s.roundsWon[1] >= 2 ? 1 : -1;
        if (won < 0)
            ++t.undecided;
        else
            ++t.wins[won == swap ? 0 : 1];
        for (int side = 0; side < 2; ++side) {
            const int who = side == swap ? 0 : 1;
            for (const auto &entry : s.sideChains[side]) t.chains[who][entry.first] += entry.second;
            t.longestChains[who].insert(t.longestChains[who].end(), s.longestChains[side].begin(),
                                        s.longestChains[side].end());
        }
        // Every planning time is kept because the percentiles need them all; for the other frames
        // a count, a sum and a maximum are enough.
        t.planningSeconds.insert(t.planningSeconds.end(), s.planningSeconds.begin(), s.planningSeconds.end());
        t.otherFrames += s.otherFrames;
        t.otherSeconds += s.otherSeconds;
        t.otherWorst = std::max(t.otherWorst, s.otherWorst);
    }
    return t;
}

void PrintTournament(const sTournament &t, FILE *out) {
    const sTournamentOptions &o = t.options;
    std::fprintf(out, "mode %s, group %d, level %d, seeds %u to %u, %d matches of two won rounds\n",
                 ModeName(o.match.gameMode), o.match.groupSize, o.match.level, o.match.seed,
                 o.match.seed + static_cast<uint32_t>(std::max(o.matches, 1) - 1), o.matches);
    // Undecided matches are left out of the win rates and of their intervals.
    const int32_t decided = t.wins[0] + t.wins[1];
    const char *const names[2] = {"left", "right"};
    for (int who = 0; who < 2; ++who) {
        double low = 0.0, high = 0.0;
        WilsonInterval(t.wins[who], decided, &low, &high);
        std::fprintf(out, "%s (difficulty %d): %d wins of %d, %.1f%% (95%% interval %.1f%% to %.1f%%)\n", names[who],
                     o.difficulty[who], t.wins[who], decided, decided > 0 ? 100.0 * t.wins[who] / decided : 0.0,
                     100.0 * low, 100.0 * high);
    }
    std::fprintf(out, "undecided at the frame limit: %d\n", t.undecided);
    for (int who = 0; who < 2; ++who) {
        std::fprintf(out, "%s chains by steps:", names[who]);
        if (t.chains[who].empty()) std::fprintf(out, " none");
        for (const auto &entry : t.chains[who])
            std::fprintf(out, " %d:%lld", entry.first, static_cast<long long>(entry.second));
        std::vector<int32_t> longest = t.longestChains[who];
        std::sort(longest.begin(), longest.end());
        // With an even number of rounds this takes the upper middle value: 1, 2, 3, 5 gives 3.
        std::fprintf(out, "; median longest chain of a round %d\n", longest.empty() ? 0 : longest[longest.size() / 2]);
    }
    // Returning here also leaves out the line on the other frames, and guarantees that the
    // statistics below have at least one sample.
    if (t.planningSeconds.empty()) {
        std::fprintf(out, "planning frames: none (neither contestant plans)\n");
        return;
    }
    std::vector<double> ms;
    for (const double seconds : t.planningSeconds) ms.push_back(seconds * 1000.0);
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (const double v : ms) sum += v;
    // Picks from the sorted times by rank: of 10 samples, 0.5 takes index 5 and 0.99 index 9, the
    // largest. An empty list would make size() - 1 wrap round.
    const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    std::fprintf(out, "planning frames: %zu, mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n",
                 ms.size(), sum / ms.size(), at(0.5), at(0.99), ms.back());
    std::fprintf(out, "other frames: %lld, mean %.3f ms, worst %.3f ms\n", static_cast<long long>(t.otherFrames),
                 t.otherFrames > 0 ? 1000.0 * t.otherSeconds / static_cast<double>(t.otherFrames) : 0.0,
                 1000.0 * t.otherWorst);
}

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
    // The only line taken from wall time, so leaving it out keeps the text comparable between runs
    // of the same seed.
    if (withFps)
        std::fprintf(out, "frames per second: %.0f\n",
                     s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0);
}
