#include "match/rules/CDistributor.h"

#include "match/rules/match.h"

namespace {

// The sprite table of each critter type, indexed by type code.
const ssprite *SpriteTable(int8_t type) {
    switch (type) {
    case CRITTER_ANIMAL: return spriteAnimo;
    case CRITTER_FOOD: return spriteFood;
    case CRITTER_BLOB: return spriteTableBoules;
    case CRITTER_SPONGE: return spriteTableEponges;
    default: return spriteTableGouttes;
    }
}

} // namespace

CDistributor::CDistributor() = default;

void CDistributor::Reset() { blocInPot.clear(); }

void CDistributor::AddCritters(int8_t gameType) {
    int8_t firstType = CRITTER_BLOB;
    int8_t secondType = CRITTER_BLOB;
    if (gameType == GAMEMODE_ANIMALS) {
        firstType = CRITTER_ANIMAL;
        secondType = CRITTER_FOOD;
    } else if (gameType == GAMEMODE_WATER) {
        firstType = CRITTER_SPONGE;
        secondType = CRITTER_DROP;
    }
    sHand pair{};
    // Draws in the order type 0, colour 0, type 1, colour 1.
    for (sCritter &critter : pair.critter) {
        critter.type = (*_match).RandomBelow(2) == 0 ? firstType : secondType;
        critter.color = (*_match).RandomBelow(5);
    }
    for (sCritter &critter : pair.critter) {
        const ssprite &row = SpriteTable(critter.type)[critter.color];
        critter.anim = row.minAnim;
        critter.minAnim = row.minAnim;
        critter.maxAnim = row.maxAnim;
    }
    blocInPot.push_back(pair);
}

// The boards ask for each position only after the one before it, so one new pair
// suffices; a caller asking further ahead still gets every pair in between made in
// order, and a position before the first or a third critter reads as empty.
const sCritter &CDistributor::CritterAt(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    static const sCritter kNone{};
    if (critterIndex < 1 || whichcritter < 0 || whichcritter > 1) return kNone;
    while (critterIndex > static_cast<int32_t>(blocInPot.size())) AddCritters(gameType);
    return blocInPot[critterIndex - 1].critter[whichcritter];
}

const sHand *CDistributor::PairAt(int32_t critterIndex) const {
    if (critterIndex < 1 || critterIndex > static_cast<int32_t>(blocInPot.size())) return nullptr;
    return &blocInPot[critterIndex - 1];
}

int8_t CDistributor::GetCritterType(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    return CritterAt(gameType, whichcritter, critterIndex).type;
}

int32_t CDistributor::GetCritterColor(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    return CritterAt(gameType, whichcritter, critterIndex).color;
}

int32_t CDistributor::GetCritterAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    return CritterAt(gameType, whichcritter, critterIndex).anim;
}

int32_t CDistributor::GetCritterMinAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    return CritterAt(gameType, whichcritter, critterIndex).minAnim;
}

int32_t CDistributor::GetCritterMaxAnim(int8_t gameType, int32_t whichcritter, int32_t critterIndex) {
    return CritterAt(gameType, whichcritter, critterIndex).maxAnim;
}
