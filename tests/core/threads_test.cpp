#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "match/rules/match.h"
#include "tests/core/match_play.h"

// Built with ThreadSanitizer: two matches played at once on two threads share nothing
// (a global left in the rules would be a race it reports, and fails the test on), and
// each plays what it plays alone.
TEST(MatchThreads, TwoMatchesOnTwoThreadsPlayWhatEachPlaysAlone) {
    const sComputerMatch how[2] = {{GAMEMODE_BLOB, {2, 3}, 77}, {GAMEMODE_WATER, {1, 2}, 5}};
    constexpr int32_t kFrames = 4000;
    std::vector<uint32_t> alone[2];
    for (int i = 0; i < 2; ++i) {
        sMatch match;
        alone[i] = PlayComputerMatch(match, how[i], kFrames);
    }
    std::vector<uint32_t> together[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            sMatch match;
            together[i] = PlayComputerMatch(match, how[i], kFrames);
        });
    for (std::thread &thread : threads) thread.join();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(together[i], alone[i]) << "match " << i;
}
