#include "match/scenery.h"

#include <cstdio>

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KGraphic.h"
#include "kit/KSound.h"
#include "match/game.h"
#include "match/panel.h"
#include "match/rules/CPlayer.h"

const sChiffre chiffresLevel[10] = {
    {'0', 749, 768}, {'1', 771, 786}, {'2', 789, 805}, {'3', 810, 828}, {'4', 831, 848},
    {'5', 851, 870}, {'6', 872, 891}, {'7', 892, 911}, {'8', 913, 932}, {'9', 935, 954},
};

float player1Stars[4] = {};
float player2Stars[4] = {};

namespace {

constexpr float kDigitTop = 803;
constexpr float kDigitBottom = 829;
constexpr int16_t kLeftFaceY = 198;
constexpr int16_t kRightFaceY = 326;
constexpr int16_t kFaceX = 269;

// Degrees; runs on from one match to the next.
float gStarAngle = 0.0f;

struct sCaption {
    float x1, y1, x2, y2;
    int16_t dx, dy;
};

// In drawing order: the two score captions, "VS", "NEXT", "LEVEL".
constexpr sCaption kCaptions[5] = {
    {657, 772, 763, 797, 19, 445}, {778, 772, 888, 797, 380, 445}, {981, 774, 1016, 794, 308, 300},
    {903, 772, 969, 797, 289, 37}, {654, 803, 738, 829, 279, 150},
};

void DrawDigit(const sChiffre &glyph, int32_t x, int32_t y) {
    surf_bitmapMain->blitAlphaRect(static_cast<float>(glyph.x1), kDigitTop, static_cast<float>(glyph.x2), kDigitBottom,
                                   static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void DrawWhole(KGraphic *picture, int16_t x, int16_t y) {
    if (!picture) return;
    picture->blitRect(0, 0, static_cast<float>(static_cast<int32_t>(picture->fimageWidth)),
                      static_cast<float>(static_cast<int32_t>(picture->fimageHeight)), x, y);
}

// One player's earned stars: all at rest but the newest, which spins in while its
// value rises from 0 to 1.
void DrawStars(const float *stars, int32_t count, int16_t y) {
    for (int32_t i = 0; i < count; ++i) {
        const float s = stars[i + 1];
        surf_bitmapMain->blitAlphaRectFx(981, 813, 1007, 837, static_cast<int16_t>(270 + 27 * i), y, gStarAngle,
                                         (1.0f - s) * 8.0f + 1.0f, s);
    }
}

} // namespace

void PrerenderBackGround() {
    delete surf_renderedBackground;
    surf_renderedBackground = new KGraphic;
    KGraphic::setDefaultWorldView();
    KGraphic::setGraphicQuality(false);
    TileBackground();
    KGraphic::setDefaultWorldView();
    DrawPanelScreen(false);
    DisplayPlayerInfo();
    DisplayShadow();
    surf_renderedBackground->grabBackBuffer();
}

// The frames are the panel screen's own pixels around the faces, drawn again over
// them one row lower than where they come from.
void DisplayShadow() {
    DrawWhole(surf_player[0], kFaceX, kLeftFaceY);
    DrawWhole(surf_player[1], kFaceX, kRightFaceY);
    if (!surf_bitmapMain) return;
    const float o = realSkinNumber % 2 == 0 ? 0.0f : 480.0f;
    surf_bitmapMain->blitAlphaRect(269, 197 + o, 374, 292 + o, kFaceX, kLeftFaceY);
    surf_bitmapMain->blitAlphaRect(269, 325 + o, 374, 420 + o, kFaceX, kRightFaceY);
}

void DisplayPlayerInfo() {
    if (!surf_bitmapMain) return;
    for (const sCaption &c : kCaptions) surf_bitmapMain->blitAlphaRect(c.x1, c.y1, c.x2, c.y2, c.dx, c.dy);
}

void DisplayStars() {
    gStarAngle += 1.0f;
    if (gStarAngle > 360.0f) gStarAngle = 0.0f;
    KGraphic::setGraphicQuality(true);

    // Only three stars fit a player's slots; a count beyond that shows no more.
    int32_t c = player[0].IncreaseVictory(0);
    int32_t d = player[1].IncreaseVictory(0);
    if (c > 3) c = 3;
    if (d > 3) d = 3;
    player1Stars[c] += 0.025f;
    player2Stars[d] += 0.025f;
    // The first frame of a new star rings.
    if (snd_etoile && (c > 0 || d > 0) && (player1Stars[c] == 0.025f || player2Stars[d] == 0.025f)) {
        snd_etoile->playSample();
        snd_etoile->setVolume(completeSettings.volSfx);
    }
    if (player1Stars[c] > 1.0f) player1Stars[c] = 1.0f;
    if (player2Stars[d] > 1.0f) player2Stars[d] = 1.0f;

    if (surf_bitmapMain) {
        DrawStars(player1Stars, c, 266);
        DrawStars(player2Stars, d, 394);
    }
    KGraphic::setGraphicQuality(false);
}

void ResetStarZoom() {
    for (float &s : player1Stars) s = 0.0f;
    for (float &s : player2Stars) s = 0.0f;
}

void DisplayLevelNumber() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(gCurrentLevel));
    int32_t width = 0;
    for (const char *p = text; *p; ++p) {
        const int32_t g = GetLvlChiffreIndex(*p);
        if (g < 0) return;
        width += chiffresLevel[g].x2 - chiffresLevel[g].x1;
    }
    if (!surf_bitmapMain) return;
    int32_t x = 320 - width / 2;
    for (const char *p = text; *p; ++p) {
        const sChiffre &glyph = chiffresLevel[GetLvlChiffreIndex(*p)];
        DrawDigit(glyph, x, 168);
        x += glyph.x2 - glyph.x1;
    }
}

// Each digit starts where the digit to its right started, less its own width.
void DisplayNumberFromRight(int32_t numbertodisp, int32_t px, int32_t py) {
    if (!surf_bitmapMain) return;
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(numbertodisp));
    for (int i = n - 1; i >= 0; --i) {
        const int32_t g = GetLvlChiffreIndex(text[i]);
        if (g < 0) return;
        DrawDigit(chiffresLevel[g], px, py);
        px -= chiffresLevel[g].x2 - chiffresLevel[g].x1;
    }
}

int32_t GetLvlChiffreIndex(char pchiffre) {
    for (int32_t i = 0; i < 10; ++i)
        if (chiffresLevel[i].chiffre == pchiffre) return i;
    return -1;
}
