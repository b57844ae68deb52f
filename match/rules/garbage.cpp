#include "match/rules/CPlayer.h"

#include "match/rules/match.h"

// An attack turns each unit into a staged black critter, or in blob mode into a
// scissors or a lightning that blackens the receiver's highest critter at once.

namespace {

constexpr int32_t kAttemptsPerRow = 36; // 396 attempts in all, then the rest is lost

// A black critter's sprites: one still sprite among animals and foods, the sixth
// blob row elsewhere.
constexpr int32_t kBlackSprite = 136;
constexpr int32_t kBlackLastSprite = 144;
constexpr int32_t kAnimalsBlackSprite = 96;
// What a blackened critter shows while its special runs over it.
constexpr int32_t kBlackenedSprite = 100;

constexpr int32_t kScissorsFirst = 157, kScissorsLast = 161, kScissorsSpeed = 20;
constexpr int32_t kLightningFirst = 136, kLightningLast = 155, kLightningSpeed = 6;
// The scissors sample starts while one of these sprites shows; lightning never reaches them.
constexpr int32_t kScissorsSoundFirst = 156, kScissorsSoundLast = 159;
// Sample volumes, times the effects setting.
constexpr int32_t kThunderVolume = 3, kScissorsVolume = 4;
// The scissors' overlay follows five sprites behind and stops at the last one.
constexpr int32_t kScissorsOverlayShift = 5, kScissorsOverlayLast = 164;
// Screen y of the well's top row.
constexpr int32_t kWellTop = 23;

void MakeBlack(sCritter &critter, int8_t gameMode) {
    critter.type = CRITTER_BLOB;
    critter.color = COLOR_BLACK;
    if (gameMode == GAMEMODE_ANIMALS) {
        critter.anim = critter.minAnim = critter.maxAnim = kAnimalsBlackSprite;
    } else {
        critter.anim = critter.minAnim = kBlackSprite;
        critter.maxAnim = kBlackLastSprite;
    }
}

} // namespace

void CPlayer::AddBlackCritter(int32_t qty, bool net_addToCounter) {
    if (qty <= 0) return;
    if (net_addToCounter) {
        _blacksToSend += qty;
        return;
    }
    // Animals and foods only get garbage at the highest difficulty.
    if (_gameMode == GAMEMODE_ANIMALS && _difficulty < 2) return;
    Match().Tell(EVENT_GARBAGE_SENT, 1 - Side(), qty);

    int32_t placed = 0;
    for (int32_t row = GRID_ROWS - 1; row >= 0; --row) {
        for (int32_t attempt = 0; attempt < kAttemptsPerRow; ++attempt) {
            int32_t kind = Match().RandomBelow(3);
            if (_gameMode == GAMEMODE_ANIMALS) kind = 2; // the draw is made all the same
            if (kind == 0 && addScisors()) {
                ++placed;
            } else if (kind == 1 && addEclair()) {
                ++placed;
            } else {
                // A special with nothing to blacken falls back to a staged black; a taken
                // staging cell loses the attempt.
                sCritter &staged = _blackcritters[row * GRID_COLUMNS + Match().RandomBelow(GRID_COLUMNS)];
                if (staged.type == CRITTER_EMPTY) {
                    MakeBlack(staged, _gameMode);
                    ++placed;
                }
            }
            if (placed >= qty) return;
        }
    }
}

// The scissors' sound comes with its sprites; the lightning's starts with it.
bool CPlayer::addScisors() { return StartMalus(kScissorsFirst, kScissorsLast, kScissorsSpeed, false); }

bool CPlayer::addEclair() { return StartMalus(kLightningFirst, kLightningLast, kLightningSpeed, true); }

// The victim is the highest critter not yet black, the leftmost of equally high ones.
// It turns black at once and shows one still sprite until its animation ends.
bool CPlayer::StartMalus(int32_t firstFrame, int32_t lastFrame, int32_t speed, bool thunder) {
    int32_t victim = 0;
    while (victim < GRID_CELLS && (_critters[victim].type == CRITTER_EMPTY || _critters[victim].color == COLOR_BLACK))
        ++victim;
    if (victim == GRID_CELLS) return false;

    sCritter &cell = _critters[victim];
    const int32_t shown = cell.anim;
    TurnToBlack(victim);
    cell.anim = cell.minAnim = cell.maxAnim = kBlackenedSprite;

    // With every slot taken the critter keeps the still sprite and nothing is drawn.
    for (sMalusAnimation &slot : _maluses) {
        if (slot.alive) continue;
        slot.alive = true;
        slot.x = static_cast<float>(GetCritterLeft(victim));
        slot.y = static_cast<float>(GetCritterTop(victim));
        slot.timer = 0;
        slot.frame = firstFrame;
        slot.maxFrame = lastFrame;
        slot.speed = speed;
        slot.toBlack = victim;
        slot.flipx = Match().EffectRandomBelow(2) != 0;
        slot.sourceMoxel = shown;
        if (thunder) Match().Hear(SOUND_THUNDER, kThunderVolume, true);
        break;
    }
    return true;
}

// An empty cell becomes a black critter too: a blackened critter destroyed while its
// special ran comes back when the animation ends.
void CPlayer::TurnToBlack(int32_t index) {
    if (index < 0 || index >= GRID_CELLS) return;
    sCritter &cell = _critters[index];
    cell.type = CRITTER_BLOB;
    cell.color = COLOR_BLACK;
    cell.anim = cell.minAnim = kBlackSprite;
    cell.maxAnim = kBlackLastSprite;
}

void CPlayer::AnimateMaluses() {
    for (sMalusAnimation &slot : _maluses) {
        if (!slot.alive) continue;
        // Two scissors at once share one playing sample.
        if (slot.frame >= kScissorsSoundFirst && slot.frame <= kScissorsSoundLast)
            Match().Hear(SOUND_SCISSORS, kScissorsVolume, true);
        if (++slot.timer < slot.speed) continue;
        slot.timer = 0;
        if (++slot.frame > slot.maxFrame) {
            slot.alive = false;
            TurnToBlack(slot.toBlack);
        }
    }
}

bool CPlayer::GetMalusSprite(int32_t slot, int32_t left, sMalusSprite *out) {
    if (slot < 0 || slot >= GRID_CELLS || !_maluses[slot].alive) return false;
    const sMalusAnimation &malus = _maluses[slot];
    // The animation stays where its critter was blackened, whatever falls or floats.
    out->x = left + static_cast<int32_t>(malus.x);
    out->y = kWellTop + static_cast<int32_t>(malus.y);
    out->overlay = -1;
    if (malus.frame >= kScissorsFirst) {
        out->overlay = malus.frame + kScissorsOverlayShift;
        if (out->overlay > kScissorsOverlayLast) out->overlay = kScissorsOverlayLast;
    }
    out->sprite = malus.frame;
    out->flipx = malus.flipx;
    return true;
}

bool CPlayer::CanStillFallBlackCritter() {
    for (const sCritter &staged : _blackcritters)
        if (staged.type == CRITTER_BLOB) return true;
    return false;
}

// Each column takes at most one black a frame, the one staged lowest; the next waits
// until it has left the top row. A column full to the top throws its garbage away once
// nothing in the well can fall any more.
void CPlayer::TransferBlackCritter() {
    for (int32_t row = GRID_ROWS - 1; row >= 0; --row) {
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            sCritter &staged = _blackcritters[row * GRID_COLUMNS + column];
            if (staged.type != CRITTER_BLOB) continue;
            sCritter &top = _critters[column];
            if (top.type == CRITTER_EMPTY) {
                staged.type = CRITTER_EMPTY;
                MakeBlack(top, _gameMode);
            } else if (!AnyCanStillFall()) {
                staged.type = CRITTER_EMPTY;
            }
        }
    }
}
