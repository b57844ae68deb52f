#include "kit/KGraphic.h"
#include "match/rules/CPlayer.h"

// The water fills the well from its waving surface down to screen y 440, at half
// opacity, in one-pixel strips every other column, cut from the picture's water
// texture (x 641 to 879).
void CPlayer::DrawWater(KGraphic *picture, int32_t left) {
    if (_gameMode != GAMEMODE_WATER || !picture) return;
    constexpr int32_t kStrips = CELL_WIDTH * GRID_COLUMNS / 2 - 1;
    sStretch strips[kStrips];
    float source = 641.0f;
    for (int32_t s = 0, i = 2; s < kStrips; ++s, i += 2, source += 2.0f) {
        strips[s] = {source,
                     422.0f,
                     source + 2.0f,
                     581.0f,
                     static_cast<float>(left + i),
                     _waterSine[i],
                     static_cast<float>(left + i + 1),
                     440.0f};
    }
    KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 0.5f);
    picture->stretchAlphaRects(strips, kStrips);
    KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
}
