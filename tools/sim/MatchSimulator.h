#ifndef ZIMBREL_TOOLS_SIM_MATCHSIMULATOR_H
#define ZIMBREL_TOOLS_SIM_MATCHSIMULATOR_H

// A whole match between two computer players on player[0] and player[1], without a
// window: every frame in the match loop's order, the rule effects of drawing the wells,
// the end of each round and the next round's reset, as fast as the machine allows.

#include <cstdint>
#include <cstdio>
#include <map>

struct sSimOptions {
    int8_t gameMode = 2;    // board game mode: 0 animals and food, 1 water, 2 blob
    int32_t difficulty = 0; // 0 to 2
    int32_t groupSize = 4;  // smallest group that vanishes, 2 to 5
    int32_t level = 1;      // the computer's speed is difficulty + level
    uint32_t seed = 1;
    int64_t frames = 100000; // frames of play; the glass between rounds is not counted
};

struct sSimSummary {
    sSimOptions options;
    int64_t frames = 0;
    int32_t roundsWon[2] = {};
    int32_t bothLost = 0;   // rounds both boards lost (the right board takes them)
    int32_t floatedOut = 0; // losses of a critter floating above the screen
    int64_t pairsDealt[2] = {};
    std::map<int32_t, int64_t> chains; // chain steps -> chains of that length
    int64_t garbageSent[2] = {};       // garbage units the other board took in
    int64_t waterSent[2] = {};
    int64_t longestRound = 0; // frames of play of the longest finished round
    int64_t openRound = 0;    // frames of the round still running at the end
    int32_t score[2] = {};
    double seconds = 0.0; // wall time of the frames
};

sSimSummary RunMatch(const sSimOptions &options);

// The summary as text; the frames-per-second line comes last, and only withFps.
void PrintSummary(const sSimSummary &summary, bool withFps, FILE *out);

#endif
