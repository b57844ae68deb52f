#include "board/render.h"

#include <cmath>

#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"

KGraphic *surf_sprites = nullptr;
KGraphic *surf_bitmapMain = nullptr;

namespace {

constexpr int32_t kTileWidth = 42;
constexpr int32_t kTileHeight = 39;
constexpr int32_t kLastSprite = 227;
constexpr int32_t kWellTop = 23;       // screen y of the top of row 0
constexpr int32_t kLowestRowTop = 478; // a cell starting lower than this is not drawn

// Whether a critter drawn with its top-left corner at (x, y) can show on the screen.
bool OnScreen(float x, float y) { return x > -40 && x < 640 && y > -38 && y < 480; }

int16_t ScreenCoord(float v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

// The glow laid over the first critter of the pair in hand, or -1 for none.
int32_t HighlightTile(const sCritter &critter) {
    switch (critter.type) {
    case CRITTER_ANIMAL: return 168 + critter.color;
    case CRITTER_FOOD: return 173 + critter.color;
    case CRITTER_BLOB: return 156;
    case CRITTER_SPONGE: return 98;
    case CRITTER_DROP: return 97;
    default: return -1;
    }
}

} // namespace

// The sheet's tiles run row by row; a sheet that is missing or failed to load puts
// every tile at the origin rather than dividing by a zero width.
int32_t CPlayer::GetBlocLeft(int32_t bid) {
    if (!surf_sprites) return 0;
    const int32_t tilesPerRow = static_cast<int32_t>(surf_sprites->fimageWidth) / kTileWidth;
    if (tilesPerRow <= 0) return 0;
    return (bid % tilesPerRow) * kTileWidth;
}

int32_t CPlayer::GetBlocTop(int32_t bid) {
    if (!surf_sprites) return 0;
    const int32_t tilesPerRow = static_cast<int32_t>(surf_sprites->fimageWidth) / kTileWidth;
    if (tilesPerRow <= 0) return 0;
    return (bid / tilesPerRow) * kTileHeight;
}

// Preview, grid, specials, the pair in hand and the sparks, in that order.
void CPlayer::AfficheBoules(int32_t leftIndex) {
    DisplayNextHand(leftIndex);

    for (int32_t row = 0; row < GRID_ROWS; ++row) {
        for (int32_t column = 0; column < GRID_COLUMNS; ++column) {
            sCritter &cell = _critters[row * GRID_COLUMNS + column];
            if (cell.type == CRITTER_EMPTY) continue;
            if (cell.anim < 0 || cell.anim > kLastSprite) {
                KMiscTools::messageBox("Animation out of bounds!", "Please contact the developer asap");
                cell.anim = cell.minAnim;
            }
            const int32_t tile = cell.anim + cell.spongeValue;
            const float L = static_cast<float>(GetBlocLeft(tile));
            const float T = static_cast<float>(GetBlocTop(tile));

            // A cell still dropping in from above the well is not drawn.
            const int32_t y0 = cell.yFall + kWellTop + CELL_HEIGHT * row;
            if (y0 < 0 || y0 > kLowestRowTop) continue;
            const float critterY =
                _gameMode == GAMEMODE_WATER ? FloatingTop(column, row, cell.yFall) : static_cast<float>(y0);

            const int32_t x = leftIndex + CELL_WIDTH * column - 1;
            if (!OnScreen(static_cast<float>(x), critterY) || !surf_sprites) continue;
            if (cell.angle == 0.0f) {
                surf_sprites->blitAlphaRect(L + 2, T + 1, L + 42, T + 39, ScreenCoord(x), ScreenCoord(critterY));
            } else {
                // A spin swings the blob up to 20 degrees each way.
                surf_sprites->blitAlphaRectFx(L + 2, T + 2, L + 41, T + 38, ScreenCoord(x), ScreenCoord(critterY),
                                              20.0f * std::sin(cell.angle), 1.0f, 1.0f);
            }
        }
    }

    if (_playerMode != MODE_NETWORK) DisplayMaluses(leftIndex);
    DisplayCritterInHand(static_cast<float>(leftIndex));
    Drawsparks(leftIndex);
}

// The pair this board takes next, between the two wells: critter 1 above critter 0.
// The match makes that pair before the frame is drawn.
void CPlayer::DisplayNextHand(int32_t leftIndex) {
    const int16_t x = leftIndex < 320 ? 270 : 330;
    const sHand *next = critterDistributor.PairAt(_currentPieceInPot);
    if (!next) return;
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t tile = next->critter[i].anim;
        if (!surf_sprites) continue;
        const float L = static_cast<float>(GetBlocLeft(tile));
        const float T = static_cast<float>(GetBlocTop(tile));
        surf_sprites->blitAlphaRect(L + 1, T + 1, L + 41, T + 39, x, static_cast<int16_t>(63 + (1 - i) * 38));
    }
}

// The glow pulses between 0 and 0.2 on every call, with a pair in hand or not.
void CPlayer::DisplayCritterInHand(float leftIndex) {
    sBoardShow &show = Show();
    show.glow += show.glowSpeed;
    if (show.glow >= 0.2f) show.glowSpeed = -0.01f;
    if (show.glow <= 0.0f) show.glowSpeed = 0.01f;

    // In water mode the pair is drawn on the floating stack's scale.
    int32_t adjustY = 0;
    if (_gameMode == GAMEMODE_WATER)
        adjustY = static_cast<int32_t>(300.0f - 300.0f * _destWaterLevel * 0.01f) + CELL_HEIGHT;

    const sCritter &first = _critterInHand.critter[0];
    if (first.type == CRITTER_EMPTY || !surf_sprites) return;

    // The second critter circles the first; sineAround is in hundredths of a radian.
    const float angle = 0.01f * static_cast<float>(_critterInHand.sineAround);
    const float rotx = CELL_WIDTH * std::cos(angle);
    const float roty = CELL_HEIGHT * std::sin(angle);
    const float x = leftIndex + _critterInHand.x - 1.0f;
    const float y = _critterInHand.y - static_cast<float>(adjustY) + kWellTop;

    if (OnScreen(x, y)) {
        const float L = static_cast<float>(GetBlocLeft(first.anim));
        const float T = static_cast<float>(GetBlocTop(first.anim));
        surf_sprites->blitAlphaRect(L + 1, T + 1, L + 41, T + 39, ScreenCoord(x), ScreenCoord(y));
        const int32_t glow = HighlightTile(first);
        if (glow >= 0) {
            const float HL = static_cast<float>(GetBlocLeft(glow));
            const float HT = static_cast<float>(GetBlocTop(glow));
            surf_sprites->blitAlphaRectFx(HL + 1, HT + 1, HL + 41, HT + 39, ScreenCoord(x), ScreenCoord(y), 0.0f, 1.0f,
                                          show.glow);
        }
    }

    const sCritter &second = _critterInHand.critter[1];
    const float x2 = x + rotx;
    const float y2 = y + roty;
    if (OnScreen(x2, y2)) {
        const float L = static_cast<float>(GetBlocLeft(second.anim));
        const float T = static_cast<float>(GetBlocTop(second.anim));
        surf_sprites->blitAlphaRect(L + 1, T + 1, L + 41, T + 39, ScreenCoord(x2), ScreenCoord(y2));
    }
}
