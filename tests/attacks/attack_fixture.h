#ifndef ZIMBREL_TESTS_ATTACKS_ATTACK_FIXTURE_H
#define ZIMBREL_TESTS_ATTACKS_ATTACK_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "match/boardsounds.h"
#include "match/rules/CPlayer.h"

// Reaches the board's private steps that these rules are made of.
// A special's sounds are heard as they are asked for, as a match hears each frame's.
struct CPlayerTestAccess {
    static bool addScisors(CPlayer &board) { return Heard(board.addScisors()); }
    static bool addEclair(CPlayer &board) { return Heard(board.addEclair()); }
    static void AnimateMaluses(CPlayer &board) {
        board.AnimateMaluses();
        PlayBoardSounds();
    }
    static void TransferBlackCritter(CPlayer &board) { board.TransferBlackCritter(); }
    static void MakeWave(CPlayer &board) { board.MakeWave(); }
    static void RemoveWater(CPlayer &board, int32_t amount) { board.RemoveWater(amount); }
    static bool FindTopMatch(CPlayer &board, sPossibility *possibility) { return board.FindTopMatch(possibility); }
    static int32_t GetColumnAltitude(CPlayer &board, int32_t column) { return board.GetColumnAltitude(column); }

private:
    static bool Heard(bool started) {
        PlayBoardSounds();
        return started;
    }
};
using Access = CPlayerTestAccess;

// The two boards of a match, player[0] ("me") and player[1] ("other"), reset for a
// round in one board game mode, with a silent kit and no key held.
class AttackTest : public ::testing::Test {
protected:
    void SetUp() override { Start(GAMEMODE_BLOB); }
    void Start(int8_t mode, int32_t difficulty = 0);

    // A critter of a type and colour, with its sprites, at a cell of the grid.
    static void Put(CPlayer &board, int32_t column, int32_t row, int8_t type, int32_t color);
    // A column filled from the floor up with blobs of the given colours.
    static void Stack(CPlayer &board, int32_t column, std::initializer_list<int32_t> colors);
    // Staged garbage entries, in all or in one column.
    static int Staged(const CPlayer &board, int32_t column = -1);
    static int RunningSpecials(const CPlayer &board);
    static bool IsBlack(const sCritter &cell) { return cell.type == CRITTER_BLOB && cell.color == COLOR_BLACK; }
    static const sCritter &Cell(const CPlayer &board, int32_t column, int32_t row) {
        return board._critters[row * GRID_COLUMNS + column];
    }

    CPlayer &me = player[0];
    CPlayer &other = player[1];
};

#endif
