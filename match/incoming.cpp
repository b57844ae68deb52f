#include "match/incoming.h"

#include "board/render.h"
#include "kit/KGraphic.h"
#include "match/rules/CPlayer.h"

namespace {

// The black critter's first sprite in the sheet, as the well draws it: tiles of 42 by
// 39, 24 a row, each picture 40 by 38 inside its tile.
constexpr int32_t kBlackTile = 136;
constexpr float kTileX = static_cast<float>(kBlackTile % 24 * 42 + 2);
constexpr float kTileY = static_cast<float>(kBlackTile / 24 * 39 + 1);
// Each mark is the critter at two fifths of its size, 17 pixels apart, in the strip
// above the well's top row (screen y 23).
constexpr float kMarkZoom = 0.4f;
constexpr int32_t kMarkPitch = 17;
constexpr int32_t kMarkCentreY = 9;

} // namespace

int32_t IncomingGarbageRows(const CPlayer &board) {
    int32_t waiting = 0;
    for (const sCritter &staged : board._blackcritters) waiting += staged.type != CRITTER_EMPTY ? 1 : 0;
    return (waiting + GRID_COLUMNS - 1) / GRID_COLUMNS;
}

void DisplayIncomingGarbage(const CPlayer &board, int32_t wellLeft) {
    const int32_t rows = IncomingGarbageRows(board);
    if (rows == 0 || !surf_sprites) return;
    const int32_t wellWidth = GRID_COLUMNS * CELL_WIDTH;
    const int32_t first = wellLeft + (wellWidth - (rows - 1) * kMarkPitch) / 2;
    for (int32_t i = 0; i < rows; ++i)
        surf_sprites->blitAlphaRectFx(kTileX, kTileY, kTileX + 40, kTileY + 38,
                                      static_cast<int16_t>(first + i * kMarkPitch - 20),
                                      static_cast<int16_t>(kMarkCentreY - 19), 0.0f, kMarkZoom, 1.0f);
}
