/*
 * Draws three layers of the match screen: the scenery tile repeated over 640 by 480, the panel
 * screen, and the glass over two wells. The panel and the glass are cut from one sheet,
 * surf_bitmapMain. A layer whose surface is missing is skipped silently.
 */
#include "match/panel.h"

#include "board/render.h"
#include "kit/KGraphic.h"
#include "match/game.h"

namespace {

constexpr float kGlassLeft = 641;
constexpr float kGlassRight = 882;
constexpr float kGlassBottom = 421;

} // namespace

void TileBackground() {
    if (!surf_tileDefond) return;
    const int32_t w = static_cast<int32_t>(surf_tileDefond->fimageWidth);
    const int32_t h = static_cast<int32_t>(surf_tileDefond->fimageHeight);
    // A tile that failed to load has no size and would never cover the screen.
    if (w <= 0 || h <= 0) return;
    for (int32_t y = 0; y < 480; y += h)
        for (int32_t x = 0; x < 640; x += w)
            surf_tileDefond->blitRect(0, 0, static_cast<float>(w), static_cast<float>(h), static_cast<int16_t>(x),
                                      static_cast<int16_t>(y));
}

void DrawPanelScreen(bool withLastRow) {
    if (!surf_bitmapMain) return;
    // The sheet holds two screens, one above the other: skin 2 takes the one from row 0, skin 3
    // the one from row 480, where withLastRow changes nothing.
    if (realSkinNumber % 2 == 0)
        surf_bitmapMain->blitAlphaRect(0, 0, 640, withLastRow ? 480 : 479, 0, 0);
    else
        surf_bitmapMain->blitAlphaRect(0, 480, 640, 960, 0, 0);
}

void DrawGlass(float firstRow, float alpha) {
    if (!surf_bitmapMain) return;
    surf_bitmapMain->blitAlphaRectFx(kGlassLeft, firstRow, kGlassRight, kGlassBottom, 20, 20, 0.0f, 1.0f, alpha);
    surf_bitmapMain->blitAlphaRectFx(kGlassLeft, firstRow, kGlassRight, kGlassBottom, 380, 20, 0.0f, 1.0f, alpha);
}
