#ifndef ZIMBREL_TOOLS_ARTGEN_SCENERIES_H
#define ZIMBREL_TOOLS_ARTGEN_SCENERIES_H

// The six sceneries of a match: their colours, their landscape and their
// well backdrop. Scenery 2n-2 and 2n-1 share panel file n.

#include "tools/artgen/Canvas.h"

const int kSceneries = 6;

struct sScenery {
    const char *name;
    sRGB frame;      // the wooden, coral, ... frame around the wells
    sRGB frameLight; // its lit edge
    sRGB plaque;     // ground of the captions' plaques
    sRGB ink;        // outline of captions on this scenery
    sRGB captionTop; // caption fill, top to bottom
    sRGB captionBottom;
};

const sScenery &scenery(int s);

// The scenery's landscape, filling w by h.
void paintLandscape(cairo_t *cr, int s, double w, double h);
// The calm, seamless backdrop of the wells, one period of size w by h.
void paintWellTile(cairo_t *cr, int s, int w, int h);

// The scenery's panel screen, 640 by 480 at the origin, with its wells and
// face holes left see-through.
void paintPanelScreen(cairo_t *cr, int s);
// A moment of a match on this scenery: well backdrop, critters at rest in
// both wells, the panel screen and the faces. For thumbnails and previews.
void paintMatchScene(cairo_t *cr, int s);

#endif
