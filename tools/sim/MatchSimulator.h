#ifndef ZIMBREL_TOOLS_SIM_MATCHSIMULATOR_H
#define ZIMBREL_TOOLS_SIM_MATCHSIMULATOR_H

// A whole match between two computer players on player[0] and player[1], without a
// window: every frame in the match loop's order, the rule effects of drawing the wells,
// the end of each round and the next round's reset, as fast as the machine allows.

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

struct sSimOptions {
    int8_t gameMode = 2;                  // board game mode: 0 animals and food, 1 water, 2 blob
    int32_t difficulty = 0;               // 0 to 3, both boards unless a side has its own
    int32_t sideDifficulty[2] = {-1, -1}; // each board's own difficulty, -1 for `difficulty`
    int32_t groupSize = 4;                // smallest group that vanishes, 2 to 5
    int32_t level = 1;                    // the computer's speed is difficulty + level
    uint32_t seed = 1;
    int64_t frames = 100000; // frames of play; the glass between rounds is not counted
    int32_t roundsToWin = 0; // with more than 0, the match ends once a board has won that many
};

struct sSimSummary {
    sSimOptions options;
    int64_t frames = 0;
    int32_t roundsWon[2] = {};
    int32_t bothLost = 0;   // rounds both boards lost (the right board takes them)
    int32_t floatedOut = 0; // losses of a critter floating above the screen
    int64_t pairsDealt[2] = {};
    std::map<int32_t, int64_t> chains; // chain steps -> chains of that length
    std::map<int32_t, int64_t> sideChains[2];
    std::vector<int32_t> longestChains[2]; // each finished round's longest chain of each board
    // The frames on which a planning board searched, timed whole (in seconds), and
    // the other frames' count, time and worst.
    std::vector<double> planningSeconds;
    int64_t otherFrames = 0;
    double otherSeconds = 0.0, otherWorst = 0.0;
    int64_t garbageSent[2] = {}; // garbage units the other board took in
    int64_t waterSent[2] = {};
    int64_t longestRound = 0; // frames of play of the longest finished round
    int64_t openRound = 0;    // frames of the round still running at the end
    int32_t score[2] = {};
    double seconds = 0.0; // wall time of the frames
};

sSimSummary RunMatch(const sSimOptions &options);

// A tournament: matches seeded seed, seed + 1, ..., each a set of two won rounds, the
// two difficulties changing sides every other match.
struct sTournamentOptions {
    sSimOptions match;     // mode, group, level and first seed; the frame limit of one match
    int32_t difficulty[2]; // the two contestants, called left and right by where they start
    int32_t matches = 10;
};
struct sTournament {
    sTournamentOptions options;
    int32_t wins[2] = {};
    int32_t undecided = 0; // matches still open at the frame limit
    std::map<int32_t, int64_t> chains[2];
    std::vector<int32_t> longestChains[2];
    std::vector<double> planningSeconds;
    int64_t otherFrames = 0;
    double otherSeconds = 0.0, otherWorst = 0.0;
    int64_t frames = 0;
};
sTournament RunTournament(const sTournamentOptions &options);
void PrintTournament(const sTournament &tournament, FILE *out);
// The 95% Wilson interval of wins out of n.
void WilsonInterval(int32_t wins, int32_t n, double *low, double *high);

// The summary as text; the frames-per-second line comes last, and only withFps.
void PrintSummary(const sSimSummary &summary, bool withFps, FILE *out);

#endif
