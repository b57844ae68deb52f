#include <algorithm>

#include "board/CPlayer.h"
#include "board/render.h"
#include "kit/KGraphic.h"

namespace {

constexpr int32_t kFirstScissors = 157;
constexpr int32_t kLastScissorsOverlay = 164;

} // namespace

// A special stays where it started, even when its critter falls meanwhile or the
// stack floats on water. Scissors draw their cut mark first, never mirrored.
void CPlayer::DisplayMaluses(int32_t left) {
    if (!surf_sprites) return;
    const auto draw = [&](const sMalusAnimation &malus, int32_t sprite, bool mirrored) {
        const float L = static_cast<float>(GetBlocLeft(sprite));
        const float T = static_cast<float>(GetBlocTop(sprite));
        surf_sprites->blitAlphaRect(L + 1, T + 1, L + 41, T + 39, static_cast<int16_t>(left + malus.x),
                                    static_cast<int16_t>(23 + malus.y), mirrored);
    };
    for (const sMalusAnimation &malus : _maluses) {
        if (!malus.alive) continue;
        if (malus.frame >= kFirstScissors) draw(malus, std::min(malus.frame + 5, kLastScissorsOverlay), false);
        draw(malus, malus.frame, malus.flipx);
    }
}
