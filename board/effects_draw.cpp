#include <cmath>

#include "board/render.h"
#include "kit/KGraphic.h"
#include "match/rules/CPlayer.h"

namespace {

constexpr int16_t kBannerY = 150;

// A piece of the panel picture, drawn with its top-left corner leftOffset right of the
// well's left edge.
struct sPanelPiece {
    float x1, y1, x2, y2;
    int32_t leftOffset;
};

constexpr sPanelPiece kShortChain = {844, 585, 1022, 651, 40};
constexpr sPanelPiece kLongChain = {652, 828, 879, 905, 10};
constexpr sPanelPiece kPause = {888, 847, 1010, 894, 40};
constexpr sPanelPiece kLose = {889, 444, 1020, 512, 65};
constexpr sPanelPiece kWin = {889, 510, 1020, 578, 70};
// Indexed by the count: "GO" for 0, then the digits 1, 2 and 3.
constexpr sPanelPiece kCountdown[4] = {
    {649, 904, 819, 1012, 40},
    {837, 656, 907, 758, 80},
    {750, 655, 823, 758, 80},
    {660, 655, 730, 758, 80},
};

void DrawPiece(const sPanelPiece &piece, int32_t leftIndex) {
    if (!surf_bitmapMain) return;
    surf_bitmapMain->blitAlphaRect(piece.x1, piece.y1, piece.x2, piece.y2,
                                   static_cast<int16_t>(leftIndex + piece.leftOffset), kBannerY);
}

void DrawPieceFaded(const sPanelPiece &piece, int32_t leftIndex, float alpha) {
    if (!surf_bitmapMain) return;
    surf_bitmapMain->blitAlphaRectFx(piece.x1, piece.y1, piece.x2, piece.y2,
                                     static_cast<int16_t>(leftIndex + piece.leftOffset), kBannerY, 0.0f, 1.0f, alpha);
}

// A banner fades in at its speed, holds at full opacity for one frame, then fades out
// at 0.05 a frame and switches itself off.
void AdvanceAndDrawBanner(sCombo &banner, const sPanelPiece &piece, int32_t leftIndex) {
    if (banner.speed == 0.0f) return;
    banner.alpha += banner.speed;
    if (banner.alpha >= 1.0f) {
        banner.alpha = 1.0f;
        banner.speed = -0.05f;
    }
    if (banner.alpha <= 0.0f) {
        banner.speed = 0.0f;
        return;
    }
    DrawPieceFaded(piece, leftIndex, banner.alpha);
}

} // namespace

// Each particle is a half-size copy of the destroyed critter.
void CPlayer::Drawsparks(int32_t leftIndex) {
    if (!surf_sprites) return;
    for (const sSpark &spark : Show().sparks) {
        if (!spark.alive) continue;
        const float L = static_cast<float>(GetBlocLeft(spark.anim));
        const float T = static_cast<float>(GetBlocTop(spark.anim));
        for (int p = 0; p < 6; ++p) {
            const float sx = static_cast<float>(leftIndex) + spark.x[p];
            const float sy = 23.0f + spark.y[p];
            if (sx < -40.0f || sx >= 640.0f || sy < -38.0f || sy >= 480.0f) continue;
            surf_sprites->blitAlphaRectFx(L + 1, T + 1, L + 41, T + 39, static_cast<int16_t>(sx),
                                          static_cast<int16_t>(sy), 0.0f, 0.5f, spark.alpha);
        }
    }
}

void CPlayer::DisplayYeah(int32_t leftIndex) { AdvanceAndDrawBanner(Show().banners[0], kShortChain, leftIndex); }

void CPlayer::DisplayYippee(int32_t leftIndex) { AdvanceAndDrawBanner(Show().banners[1], kLongChain, leftIndex); }

void CPlayer::DisplayPause(int32_t leftIndex) { DrawPiece(kPause, leftIndex); }

// The count's picture is brightest in the middle of its step (timer 26) and fades to
// 0.2 at both ends; counts other than 0 to 3 draw nothing.
void CPlayer::DisplayNumber(int32_t compteArebour, int32_t leftIndex, int32_t timer) {
    if (compteArebour < 0 || compteArebour > 3) return;
    const float inv26 = 1.0f / 26.0f;
    const float opacity = 1.0f - static_cast<float>(std::abs(timer - 26)) * inv26 * 0.8f;
    DrawPieceFaded(kCountdown[compteArebour], leftIndex, opacity);
}

// Shown once either board has lost; a board that lost shows the lose sign even when
// the other lost too.
void CPlayer::DisplayWinLose(CPlayer *otherPlayer, int32_t leftIndex) {
    if (!otherPlayer->IsLoser() && !IsLoser()) return;
    DrawPiece(IsLoser() ? kLose : kWin, leftIndex);
}
