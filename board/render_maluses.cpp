#include "board/render.h"
#include "kit/KGraphic.h"
#include "match/rules/CPlayer.h"

// A special stays where it started, even when its critter falls meanwhile or the
// stack floats on water. Scissors draw their cut mark first, never mirrored.
void CPlayer::DisplayMaluses(int32_t left) {
    if (!surf_sprites) return;
    const auto draw = [&](int32_t sprite, const sMalusSprite &at, bool mirrored) {
        const float L = static_cast<float>(GetBlocLeft(sprite));
        const float T = static_cast<float>(GetBlocTop(sprite));
        surf_sprites->blitAlphaRect(L + 1, T + 1, L + 41, T + 39, static_cast<int16_t>(at.x),
                                    static_cast<int16_t>(at.y), mirrored);
    };
    sMalusSprite shown;
    for (int32_t slot = 0; slot < GRID_CELLS; ++slot) {
        if (!GetMalusSprite(slot, left, &shown)) continue;
        if (shown.overlay >= 0) draw(shown.overlay, shown, false);
        draw(shown.sprite, shown, shown.flipx);
    }
}
