#include "match/rules/checksum.h"

#include <cstring>
#include <type_traits>

#include "match/rules/fields.h"
#include "match/rules/match.h"

namespace {

// FNV-1a, fed field by field so that padding never counts.
class CHash {
public:
    template <typename T>
    CHash &Add(const T &value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char b : bytes) _h = (_h ^ b) * 16777619u;
        return *this;
    }
    uint32_t Value() const { return _h; }

private:
    uint32_t _h = 2166136261u;
};

// An empty cell keeps whatever it last held in its other fields; only its emptiness counts.
void AddCritter(CHash &hash, const sCritter &c) {
    hash.Add(c.type);
    if (c.type != CRITTER_EMPTY) hash.Add(c.color).Add(c.yFall).Add(c.willDisappear).Add(c.willMoxel);
}

// Feeds the rule fields a visit names to the hash, and nothing that only shows.
struct CRuleHasher {
    CHash &hash;
    template <typename T>
    void Rule(const T &field) {
        static_assert(std::is_arithmetic_v<std::remove_all_extents_t<T>> || std::is_enum_v<T>,
                      "a rule field is a number or an array of numbers: name a struct's fields one by one");
        hash.Add(field);
    }
    template <typename T>
    void Shown(const T &) {}
};

void AddBoardState(CHash &hash, const CPlayer &board) {
    CRuleHasher hasher{hash};
    VisitBoardFields(board, hasher);
}

} // namespace

uint32_t BoardStateHash(const CPlayer &board) {
    CHash hash;
    AddBoardState(hash, board);
    return hash.Value();
}

uint32_t MatchStateHash(const sMatch &match) {
    CHash hash;
    for (const CPlayer &board : match.boards) AddBoardState(hash, board);
    CRuleHasher hasher{hash};
    hash.Add(static_cast<uint32_t>(match.queue.blocInPot.size()));
    for (const sHand &pair : match.queue.blocInPot) VisitHandFields(pair, hasher);
    hash.Add(match.random.rules).Add(match.level).Add(match.nbPlayers).Add(match.roundsWon[0]).Add(match.roundsWon[1]);
    return hash.Value();
}

uint32_t BoardChecksum(const CPlayer &b) {
    CHash hash;
    for (const sCritter &cell : b._critters) AddCritter(hash, cell);
    for (const sCritter &cell : b._blackcritters) AddCritter(hash, cell);
    // A special blackens its cell when its animation ends.
    for (const sMalusAnimation &m : b._maluses)
        if (m.alive) hash.Add(m.timer).Add(m.frame).Add(m.toBlack);
    const sHand &hand = b._critterInHand;
    // The pair's critters carry only their kind until they lock.
    for (const sCritter &critter : hand.critter) hash.Add(critter.type).Add(critter.color);
    hash.Add(hand.speedfactor).Add(hand.rotation).Add(hand.speedx).Add(hand.speedy).Add(hand.x).Add(hand.y);
    hash.Add(hand.sineAround).Add(hand.sineSpeed);
    hash.Add(b._correctionTimer).Add(b._speedLevel).Add(b._comboValue).Add(b._currentPieceInPot);
    hash.Add(b._score).Add(b._thisRoundScore).Add(b._victory).Add(b._lose).Add(b._fallingtimer);
    hash.Add(b._waterLevel).Add(b._destWaterLevel).Add(b._sineScroll).Add(b._waveIntensity);
    hash.Add(b.oldSpaceBarState).Add(b._sndBlackPlayed).Add(b._computerSpeed).Add(b._playerMode);
    return hash.Value();
}

uint32_t MatchChecksum(const sMatch &match) {
    CHash hash;
    hash.Add(BoardChecksum(match.boards[0])).Add(BoardChecksum(match.boards[1]));
    hash.Add(static_cast<uint32_t>(match.queue.blocInPot.size()));
    hash.Add(match.random.rules);
    return hash.Value();
}
