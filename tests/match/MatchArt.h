#ifndef ZIMBREL_TESTS_MATCH_MATCHART_H
#define ZIMBREL_TESTS_MATCH_MATCHART_H

// The pictures a match draws with, loaded from the generated art as the match
// loads them (unfiltered), for the drawing benchmark and the tests that draw
// match frames with the real kit; and freed again, the prerendered background
// with them.

#include <string>

#include "board/render.h"
#include "kit/KGraphic.h"
#include "match/game.h"

// The panel and tile of a scenery (the game's skin number, from 0) and the
// computer's face (from 1), named as the match names them. False when a
// picture did not load.
inline bool LoadMatchArt(const std::string &data, int skin, int computer) {
    bool loaded = true;
    auto picture = [&](const std::string &name) {
        auto *g = new KGraphic;
        loaded = g->loadPicture((data + "/gfx/" + name).c_str(), true, false, true) && loaded;
        return g;
    };
    KGraphic::setGraphicQuality(false);
    surf_bitmapMain = picture("panel" + std::to_string(skin / 2 + 1) + ".tga");
    surf_tileDefond = picture("tile" + std::to_string(skin + 1) + ".tga");
    surf_sprites = picture("megaplanche.tga");
    surf_player[0] = picture("you.tga");
    surf_player[1] = picture("cpu" + std::to_string(computer) + ".tga");
    return loaded;
}

inline void FreeMatchArt() {
    for (KGraphic **p : {&surf_sprites, &surf_bitmapMain, &surf_tileDefond, &surf_renderedBackground, &surf_player[0],
                         &surf_player[1]}) {
        delete *p;
        *p = nullptr;
    }
}

#endif
