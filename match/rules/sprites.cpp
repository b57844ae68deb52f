#include "match/rules/CPlayer.h"

// Rows are colours: a critter of colour c animates from minAnim to maxAnim of row c.
const ssprite spriteAnimo[5] = {
    {0, 0, 180, 183}, {1, 0, 185, 188}, {2, 0, 190, 193}, {3, 0, 195, 198}, {4, 0, 200, 203},
};

const ssprite spriteFood[5] = {
    {0, 0, 184, 184}, {1, 0, 189, 189}, {2, 0, 194, 194}, {3, 0, 199, 199}, {4, 0, 204, 204},
};

// Row 5 is the black critter.
const ssprite spriteTableBoules[6] = {
    {0, 0, 104, 109}, {1, 0, 110, 115}, {2, 0, 117, 122}, {3, 0, 123, 128}, {4, 0, 130, 135}, {5, 0, 136, 144},
};

// A sponge shows its base tile plus its shape 0 to 15, so each row needs 16 free
// tiles from its base: colour 4 starts at 205, clear of colour 3's 68 to 83.
const ssprite spriteTableEponges[5] = {
    {0, 0, 20, 20}, {1, 0, 36, 36}, {2, 0, 52, 52}, {3, 0, 68, 68}, {4, 0, 205, 205},
};

const ssprite spriteTableGouttes[5] = {
    {0, 0, 0, 3}, {1, 0, 4, 7}, {2, 0, 8, 11}, {3, 0, 12, 15}, {4, 0, 16, 19},
};
