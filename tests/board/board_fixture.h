#ifndef ZIMBREL_TESTS_BOARD_BOARD_FIXTURE_H
#define ZIMBREL_TESTS_BOARD_BOARD_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "tools/sim/HeadlessKit.h"

// Reaches the board's private steps where a rule is easier to show on its own.
struct CPlayerTestAccess {
    static int32_t ChainStep(CPlayer &board) { return board.ChainStep(); }
    static void AnimateBoules(CPlayer &board) { board.AnimateBoules(); }
    static void LaunchAnimation(CPlayer &board, int32_t x, int32_t y) { board.LaunchAnimation(x, y); }
};

// A cell written as two characters: a kind and a colour digit.
//   A animal, F food, B blob, S sponge, D drop, "XX" black critter, ".." empty.
sCritter MakeCritter(const std::string &code);
std::string CodeOf(const sCritter &cell);

// Lays rows onto the bottom of the well (the last row given is row 10), cells split
// by spaces: Lay(board, {"B0 .. .. .. .. ..", "B0 B1 .. .. .. .."}). Rows above are emptied.
void Lay(CPlayer &board, std::initializer_list<const char *> rows);
// The well as rows of codes, from row `fromRow` down to row 10.
std::vector<std::string> Rows(const CPlayer &board, int fromRow);

// Every sample call logged since the test began, in order.
std::vector<headless::sSoundCall> &SoundCalls();
// The calls of one sample (by file name), in order.
std::vector<headless::sSoundCall> CallsOf(const std::string &sample);

// Two boards as a match has them, on the headless kit: the sample calls are logged
// and the keys held are the test's.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Resets both boards for a round in the board game mode `mode`.
    void StartRound(int8_t mode);
    // Puts a pair of the given codes next in the queue for both boards.
    void QueuePair(const std::string &first, const std::string &second);
    // One frame of the match loop for both boards: steering, then the cycles.
    void Frame();
    // One frame of the left board alone.
    void FrameLeft();
    // Frames of the left board until its hand is empty; the count, or -1 after `limit`.
    int FramesUntilLocked(int limit = 1000);
    void Hold(std::initializer_list<EKeyboardLayout> keys);
    void ReleaseKeys();

    sHand &Hand() { return left._critterInHand; }

    CPlayer left;
    CPlayer right;
};

#endif
