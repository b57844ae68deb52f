#ifndef ZIMBREL_TOOLS_ARTGEN_FACES_H
#define ZIMBREL_TOOLS_ARTGEN_FACES_H

#include <cairo.h>

// The faces beside the wells, 105 by 95 with their top-left corner at (x, y):
// who 0 and 1 the two players, 2 to 6 the computer opponents of levels 1 to
// 5, each more fearsome than the one before.
void drawFace(cairo_t *cr, int who, double x, double y);

#endif
