#ifndef ZIMBREL_DISTRIBUTOR_CDISTRIBUTOR_H
#define ZIMBREL_DISTRIBUTOR_CDISTRIBUTOR_H

#include <cstdint>
#include <vector>

#include "match/rules/CPlayer.h"

// The queue of pairs shared by both boards. Each board reads it at its own 1-based
// position; a pair is made the first time any board asks for a position past the end,
// so both boards get the same pairs in the same order whatever their pace.
class CDistributor {
public:
    CDistributor();

    void Reset();
    // Makes one pair for the board game mode gameType and appends it.
    void AddCritters(int8_t gameType);

    // whichcritter 0 or 1; critterIndex a 1-based position at most one past the end.
    int8_t GetCritterType(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
    int32_t GetCritterColor(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
    int32_t GetCritterAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
    int32_t GetCritterMinAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
    int32_t GetCritterMaxAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
    // A pair already made, read without making one: null past the end (drawing uses it,
    // so that drawing never draws a random number).
    const sHand *PairAt(int32_t critterIndex) const;

    std::vector<sHand> blocInPot;
    CMatchLink _match; // whose rules' stream makes the pairs; no part of the state

private:
    const sCritter &CritterAt(int8_t gameType, int32_t whichcritter, int32_t critterIndex);
};

// The queue of the match the game plays (gMatch.queue).
extern CDistributor &critterDistributor;

#endif
