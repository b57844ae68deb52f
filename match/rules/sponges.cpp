#include "match/rules/CPlayer.h"

// Each combination of joined sides once: value, top, right, bottom, left.
const spongeMatrix spMatrix[16] = {
    {0, 0, 0, 0, 0},  {1, 0, 1, 0, 0},  {2, 0, 0, 0, 1},  {3, 1, 0, 0, 0},  {4, 0, 0, 1, 0},  {5, 0, 1, 0, 1},
    {6, 1, 0, 1, 0},  {7, 1, 1, 1, 1},  {8, 0, 0, 1, 1},  {9, 1, 0, 0, 1},  {10, 1, 1, 0, 0}, {11, 0, 1, 1, 0},
    {12, 0, 1, 1, 1}, {13, 1, 0, 1, 1}, {14, 1, 1, 0, 1}, {15, 1, 1, 1, 0},
};

// A sponge joins the same-coloured sponges beside, above and below it; the shape is
// added to its tile when drawn. Every other critter has shape 0.
void CPlayer::SetSpongeDeform(sCritter *critter, int32_t x, int32_t y) {
    if (!critter) return;
    if (critter->type != CRITTER_SPONGE) {
        critter->spongeValue = 0;
        return;
    }
    spongeMatrix sides{0, 0, 0, 0, 0};
    FillSpongeMatrix(&sides, critter->color, critter->type, x, y);
    for (const spongeMatrix &shape : spMatrix) {
        if (shape.top == sides.top && shape.left == sides.left && shape.bottom == sides.bottom &&
            shape.right == sides.right) {
            critter->spongeValue = shape.value;
            return;
        }
    }
}

void CPlayer::FillSpongeMatrix(spongeMatrix *matrix, int32_t color, int8_t type, int32_t x, int32_t y) {
    if (isSame(x - 1, y, color, type)) matrix->left = 1;
    if (isSame(x + 1, y, color, type)) matrix->right = 1;
    if (isSame(x, y - 1, color, type)) matrix->top = 1;
    if (isSame(x, y + 1, color, type)) matrix->bottom = 1;
}
