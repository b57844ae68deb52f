#ifndef ZIMBREL_TESTS_MATCH_BUSYMOMENT_H
#define ZIMBREL_TESTS_MATCH_BUSYMOMENT_H

// What makes a water-mode match frame busy, beyond the wells' critters: water at
// two heights, a won round and a score on each side, both chain banners and eight
// spark bursts, and the stars filled. The drawing benchmark and the same-picture
// test draw this moment.

#include <cmath>

#include "match/rules/CPlayer.h"
#include "match/scenery.h"

inline void DressBusyMoment(CPlayer &board, int side) {
    board.AddWater(6 + 4 * side);
    for (int i = 0; i < 30; ++i) board.AnimateWater();
    board.IncreaseVictory(1);
    board.AddScore(12340 + 4321 * side);
    // Rising so slowly that they stay up for as long as the moment is drawn.
    board.Show().banners[0] = {0.9f, 0.00001f};
    board.Show().banners[1] = {0.7f, 0.00001f};
    for (int s = 0; s < 8; ++s) {
        sSpark &spark = board.Show().sparks[s];
        spark.alive = true;
        spark.alpha = 0.8f;
        spark.type = CRITTER_DROP;
        spark.color = s % 5;
        spark.anim = 4;
        // Six particles flying out of a cell of row 4 or 5.
        for (int p = 0; p < 6; ++p) {
            spark.x[p] = float(s % 4 * 60 + 20) + 14.0f * std::cos(float(p)) - 10;
            spark.y[p] = float(s / 4 * 38 + 152) + 14.0f * std::sin(float(p)) - 10;
        }
    }
}

#endif
