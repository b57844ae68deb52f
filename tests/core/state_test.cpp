#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/checksum.h"
#include "match/rules/core.h"
#include "match/rules/fields.h"
#include "match/rules/match.h"
#include "match/rules/random.h"

namespace {

// Marks the bytes each field named covers, rule state or shown alike.
struct CCoverage {
    const unsigned char *base;
    std::vector<int> named;    // how many fields cover each byte
    std::vector<size_t> align; // the alignment of the field starting at a byte
    template <typename T>
    void Rule(const T &field) {
        Mark(field);
    }
    template <typename T>
    void Shown(const T &field) {
        Mark(field);
    }
    template <typename T>
    void Mark(const T &field) {
        const auto at = reinterpret_cast<const unsigned char *>(&field) - base;
        for (size_t i = 0; i < sizeof field; ++i) ++named[at + i];
        align[at] = alignof(T);
    }
};

// Flips the lowest bit of the n-th field named (a valid value of every field's type:
// false and true, an enum's next value, a float's last digit) and says whether it is
// rule state.
struct CFlipOne {
    int target;
    int seen = 0;
    bool rule = false;
    template <typename T>
    void Rule(T &field) {
        Flip(field, true);
    }
    template <typename T>
    void Shown(T &field) {
        Flip(field, false);
    }
    template <typename T>
    void Flip(T &field, bool isRule) {
        if (seen++ != target) return;
        reinterpret_cast<unsigned char *>(&field)[0] ^= 1u;
        rule = isRule;
    }
};

struct CCount {
    int n = 0;
    template <typename T>
    void Rule(const T &) {
        ++n;
    }
    template <typename T>
    void Shown(const T &) {
        ++n;
    }
};

void StartMatch(int8_t mode, uint32_t seed) {
    SetRoundSeedSource([seed] { return seed; });
    sMatchSetup setup;
    setup.nbPlayers = 1;
    setup.boardMode = mode;
    setup.difficulty = 2;
    setup.level = 5;
    StartMatchBoards(setup);
    for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) GlassOpeningFrame();
}

void PlayFrames(int32_t frames) {
    for (int32_t frame = 0; frame < frames; ++frame) {
        const uint8_t input[2] = {static_cast<uint8_t>((frame * 2654435761u >> 9) & INPUT_ALL), 0};
        MatchFrame(input);
        if (RoundIsOver()) {
            sRoundEndRules rules;
            rules.holdLevel = true;
            PlayRoundEnd(rules);
        }
    }
}

} // namespace

// A field added to the board but named in match/rules/fields.h neither as rule state nor
// as shown would be missed by the whole-state hash (and two machines could drift apart
// unseen): every byte of the board is named, by one field only, but for the padding the
// compiler puts before a field to align it, or before a struct of numbers (aligned to 4
// bytes, whatever its first field). A one- or two-byte field hidden in such a hole is
// the one kind this cannot see.
TEST(StateHash, EveryFieldOfABoardIsNamedOnceAsRuleStateOrShown) {
    const CPlayer board;
    CCoverage coverage{reinterpret_cast<const unsigned char *>(&board), std::vector<int>(sizeof(CPlayer), 0),
                       std::vector<size_t>(sizeof(CPlayer), 0)};
    VisitBoardFields(board, coverage);
    for (size_t at = 0; at < sizeof(CPlayer);) {
        ASSERT_LE(coverage.named[at], 1) << "byte " << at << " of CPlayer is named twice in match/rules/fields.h";
        if (coverage.named[at] == 1) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < sizeof(CPlayer) && coverage.named[end] == 0) ++end;
        const size_t align = end == sizeof(CPlayer) ? alignof(CPlayer) : std::max<size_t>(coverage.align[end], 4);
        ASSERT_TRUE(at > 0 && end - at < align && end % align == 0)
            << "bytes " << at << " to " << end - 1 << " of CPlayer (" << sizeof(CPlayer)
            << " bytes) are no field named in match/rules/fields.h: name each board field there";
        at = end;
    }
}

// Every rule field moves the hash, whatever else the board holds; nothing that only shows
// does. The match's own fields beside the boards do too, and the effects stream does not.
TEST(StateHash, EachRuleFieldChangesTheWholeStateHashAndNothingShownDoes) {
    StartMatch(GAMEMODE_WATER, 31337);
    PlayFrames(1500);
    const CPlayer played = player[1];
    CCount count;
    VisitBoardFields(played, count);
    const uint32_t before = BoardStateHash(played);
    int rules = 0;
    for (int n = 0; n < count.n; ++n) {
        CPlayer changed = played;
        CFlipOne flip{n};
        VisitBoardFields(changed, flip);
        const uint32_t after = BoardStateHash(changed);
        if (flip.rule) {
            ++rules;
            EXPECT_NE(after, before) << "rule field " << n << " left out of the hash";
        } else {
            EXPECT_EQ(after, before) << "shown field " << n << " in the hash";
        }
    }
    EXPECT_GT(rules, 100);

    struct sCase {
        const char *field;
        std::function<void()> change;
    };
    const sCase cases[] = {
        {"a board", [] { player[0]._critterInHand.x += 40.0f; }},
        {"a pair of the queue", [] { critterDistributor.blocInPot.front().critter[1].color ^= 1; }},
        {"the length of the queue", [] { critterDistributor.AddCritters(player[0]._gameMode); }},
        {"the rules' random stream", [] { RandomNext(); }},
        {"the level", [] { gCurrentLevel += 1; }},
        {"the number of humans", [] { gnbPlayers = 2; }},
        {"the left board's rounds", [] { gRoundsWon[0] += 1; }},
        {"the right board's rounds", [] { gRoundsWon[1] += 1; }},
    };
    for (const sCase &c : cases) {
        StartMatch(GAMEMODE_BLOB, 99);
        PlayFrames(400);
        const uint32_t hash = MatchStateHash();
        c.change();
        EXPECT_NE(MatchStateHash(), hash) << c.field;
    }
    const uint32_t hash = MatchStateHash();
    EffectRandomNext();
    EXPECT_EQ(MatchStateHash(), hash) << "the effects stream only shows";
}

// Two machines that played different matches before start the same match alike: every
// board field is reset at a match's start, dead sparks, empty cells and the glow too.
TEST(StateHash, AMatchStartsAlikeWhateverWasPlayedBefore) {
    StartMatch(GAMEMODE_BLOB, 7);
    PlayFrames(50);
    const uint32_t fresh = MatchStateHash();
    const uint32_t freshBoards[2] = {BoardChecksum(player[0]), BoardChecksum(player[1])};

    for (int8_t before : {GAMEMODE_ANIMALS, GAMEMODE_WATER, GAMEMODE_BLOB}) {
        StartMatch(before, 1234 + before);
        PlayFrames(3000);
        gMatch.show[0].glow = 0.13f;
        gMatch.show[1].glowSpeed = -0.01f;
        StartMatch(GAMEMODE_BLOB, 7);
        PlayFrames(50);
        EXPECT_EQ(MatchStateHash(), fresh) << "after a match of mode " << int(before);
        for (int side = 0; side < 2; ++side) EXPECT_EQ(BoardChecksum(player[side]), freshBoards[side]);
        EXPECT_EQ(gMatch.show[0].glow, sBoardShow{}.glow) << "what shows starts afresh too";
        EXPECT_EQ(gMatch.show[1].glowSpeed, sBoardShow{}.glowSpeed);
    }
    SetRoundSeedSource(nullptr);
}
