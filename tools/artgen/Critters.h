#ifndef ZIMBREL_TOOLS_ARTGEN_CRITTERS_H
#define ZIMBREL_TOOLS_ARTGEN_CRITTERS_H

// The critters, drawn as vectors in the game's one style. Every function
// draws with the critter's centre at (cx, cy); at scale 1 a critter fits the
// 40 by 38 cell of a well, and larger scales draw the same shapes larger.

#include "tools/artgen/Canvas.h"

// The five critter colours, chosen to stay apart for colour-blind players.
sRGB critterColour(int colour);
sRGB outlineColour(sRGB base);

// Each colour's own mark: 0 heart, 1 star, 2 leaf, 3 diamond, 4 moon.
void emblemPath(cairo_t *cr, int colour, double cx, double cy, double size);
void drawEmblem(cairo_t *cr, int colour, double cx, double cy, double size, sRGB fill, double alpha,
                double outlineWidth, sRGB outline);
// The mark a critter of that colour wears at play size, centred at (cx, cy):
// about 12 pixels across, white on a dark rim.
const double kMarkSize = 12;
void drawMark(cairo_t *cr, int colour, double cx, double cy, sRGB base);

// Animals: 0 rabbit, 1 chick, 2 frog, 3 cat, 4 pig; frames 0 to 3 of the idle
// animation (0 at rest).
void drawAnimal(cairo_t *cr, int colour, int frame, double cx, double cy, double scale);
// Each animal's own food: 0 carrot, 1 corn, 2 fly, 3 fish, 4 grapes.
void drawFood(cairo_t *cr, int colour, double cx, double cy, double scale);
// Blob of blob mode, frames 0 to 5.
void drawBlob(cairo_t *cr, int colour, int frame, double cx, double cy, double scale);
// Water drop, frames 0 to 3 (a shimmer).
void drawDrop(cairo_t *cr, int colour, int frame, double cx, double cy, double scale);

// Sides of a sponge cell that join a neighbour of its colour.
struct sSides {
    bool top, right, bottom, left;
};
// The sponge shapes in the order the board numbers them.
sSides spongeShape(int shape);
// A sponge cell whose 40 by 38 box has its top-left corner at (x, y); joined
// sides run to the box's edge so that neighbours meet without a seam.
void drawSponge(cairo_t *cr, int colour, sSides joined, double x, double y, double scale);

// Garbage: the black blob of blob and water modes (frames 0 to 8: it gathers
// an electric charge), the spiky black critter of animals-and-food mode, and
// a critter in the middle of being blackened.
void drawBlackBlob(cairo_t *cr, int frame, double cx, double cy, double scale);
void drawSpikyBlack(cairo_t *cr, double cx, double cy, double scale);
void drawBlackening(cairo_t *cr, double cx, double cy, double scale);

// Attacks: the lightning strike (frames 0 to 10 after the charge), the
// scissors (frames 0 to 4) and the cut drawn under them (0 to 2).
void drawLightning(cairo_t *cr, int frame, double cx, double cy, double scale);
void drawScissors(cairo_t *cr, int frame, double cx, double cy, double scale);
void drawCut(cairo_t *cr, int frame, double cx, double cy, double scale);

// Shared face parts, also used by the players' and opponents' faces.
void drawEye(cairo_t *cr, double x, double y, double rx, double ry, double lookX, double lookY, double open,
             sRGB outline, double lw);
void drawBlush(cairo_t *cr, double x, double y, double rx, double ry, double alpha);
// A pair of eyes at (cx - dx, y) and (cx + dx, y), looking the same way, or
// towards each other when `inward` (the right eye's lookX mirrored).
void drawEyes(cairo_t *cr, double cx, double dx, double y, double rx, double ry, double lookX, double lookY,
              bool inward, double open, sRGB outline, double lw);
// A pair of blushes at (cx - dx, y) and (cx + dx, y).
void drawBlushes(cairo_t *cr, double cx, double dx, double y, double rx, double ry, double alpha);
// An open, happy mouth with a tongue, its upper edge from x - w/2 to x + w/2
// at y; with teeth along the top when asked.
void drawOpenMouth(cairo_t *cr, double x, double y, double w, double h, sRGB line, double lw, bool teeth);

#endif
