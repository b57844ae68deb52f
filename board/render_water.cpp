#include "kit/KGraphic.h"
#include "match/rules/CPlayer.h"

// The water fills the well from its waving surface down to screen y 440, at half
// opacity, in one-pixel strips every other column, cut from the picture's water
// texture (x 641 to 879).
void CPlayer::DrawWater(KGraphic *picture, int32_t left) {
    if (_gameMode != GAMEMODE_WATER || !picture) return;
    KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 0.5f);
    float source = 641.0f;
    for (int32_t i = 2; i < CELL_WIDTH * GRID_COLUMNS; i += 2, source += 2.0f) {
        picture->stretchAlphaRect(source, 422.0f, source + 2.0f, 581.0f, static_cast<float>(left + i), _waterSine[i],
                                  static_cast<float>(left + i + 1), 440.0f);
    }
    KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
}
