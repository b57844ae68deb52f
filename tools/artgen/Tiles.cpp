// The wells' backdrop tiles, one per scenery, 64 by 64 and seamless.

#include "tools/artgen/Sceneries.h"
#include "tools/artgen/Sheets.h"

#include <string>

void makeTiles(const sOutput &out)
{
    for (int s = 0; s < kSceneries; ++s) {
        CCanvas tile(64, 64);
        paintWellTile(tile.cr(), s, 64, 64);
        std::string name = "tile" + std::to_string(s + 1);
        tile.writeTga(outPath(out.data, "gfx/" + name + ".tga"), false);
        if (!out.preview.empty()) {
            // Four by three tiles, to show that the edges meet.
            CCanvas wall(256, 192);
            for (int y = 0; y < 192; y += 64)
                for (int x = 0; x < 256; x += 64)
                    paintCanvas(wall.cr(), tile, x, y);
            wall.writePng(outPath(out.preview, name + ".png"));
        }
    }
}
