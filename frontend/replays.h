#ifndef ZIMBREL_FRONTEND_REPLAYS_H
#define ZIMBREL_FRONTEND_REPLAYS_H

#include <cstdint>
#include <string>

struct sReplayEntry;

// The replays screen, opened from the options: the saved matches, newest
// first, one a line (date, mode, players, rounds, score and length), scrolling when
// they are many. Choosing one plays it; BACK or Escape returns to the options.

// Rows shown at once.
constexpr int32_t kReplayRows = 10;

// Runs the screen until it has slid away again or the window is closed.
void DoTheReplays();

// The words of one line of the list.
struct sReplayLine {
    std::string date, mode, players, rounds, score, time;
};
sReplayLine DescribeReplay(const sReplayEntry &entry);

#endif
