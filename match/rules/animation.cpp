#include "match/rules/CPlayer.h"

#include "match/rules/match.h"

namespace {

constexpr float kSpinStep = 0.1f; // radians per frame: one spin takes about 63 frames
constexpr float kFullTurn = 6.28f;

} // namespace

// The grid's idle life, once a frame: sponge shapes, rare idle animations and, for
// blobs, rare spins. Both draws are made for every critter, whatever the first gave.
void CPlayer::AnimateBoules() {
    for (int32_t column = 0; column < GRID_COLUMNS; ++column)
        for (int32_t row = 0; row < GRID_ROWS; ++row)
            SetSpongeDeform(&_critters[row * GRID_COLUMNS + column], column, row);

    for (sCritter &cell : _critters) {
        if (cell.type == CRITTER_EMPTY) continue;
        if (Match().EffectRandomBelow(1200) == 50 && !cell.animInAction) cell.animInAction = true;
        if (Match().EffectRandomBelow(800) == 10 && !cell.rotationInAction && cell.type == CRITTER_BLOB) {
            cell.rotationInAction = true;
            cell.angle = 0.0f;
        }
        if (cell.rotationInAction) {
            cell.angle += kSpinStep;
            if (cell.angle >= kFullTurn) {
                cell.angle = 0.0f;
                cell.rotationInAction = false;
            }
        }
        // Each tile shows for maxtimer + 1 frames; the animation runs once, then rests
        // on its first tile.
        if (cell.animInAction) {
            cell.timer += 1;
            if (cell.timer > cell.maxtimer) {
                cell.timer = 0;
                cell.anim += 1;
                if (cell.anim > cell.maxAnim) {
                    cell.animInAction = false;
                    cell.anim = cell.minAnim;
                }
            }
        }
    }
}
