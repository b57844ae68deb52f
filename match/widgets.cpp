/*
 * Hit test and hover swell of menu items; the stored phase drives the zoom.
 */
#include "match/widgets.h"

#include <cmath>

bool IsInside(const smenus &item, int32_t x, int32_t y) {
    return x >= item.dx && x <= item.dx + (item.x2 - item.x1) && y >= item.dy && y <= item.dy + (item.y2 - item.y1);
}

void AdvanceHover(smenus &item, bool hovered) {
    if (hovered) {
        item.sine += 0.1f;
        // Near 6.28 the cosine is back at about 1, so the wrap shows no jump.
        if (item.sine >= 6.28f) item.sine = 0.0f;
    } else {
        item.sine -= 0.2f;
        if (item.sine <= 0.0f) item.sine = 0.0f;
    }
}

float HoverZoom(const smenus &item) { return 1.0f + 0.1f * (1.0f - std::cos(item.sine)); }
