/*
 * Holds which back end draws and works out where the game's picture lands in an area. windowView
 * prefers whole multiples in a window and otherwise hands over to fitGameSpace; both centre the
 * result.
 */
#include "kit/KBackEnd.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {
KBackEnd *gBackEnd = nullptr;
} // namespace

KBackEnd &backEnd() { return gBackEnd ? *gBackEnd : openGLBackEnd(); }

void selectBackEnd(ENUM_RENDERER renderer) {
    gBackEnd = renderer == RENDERER_PROCESSOR ? &processorBackEnd() : &openGLBackEnd();
}

sView fitGameSpace(int areaWidth, int areaHeight, int gameWidth, int gameHeight) {
    sView r;
    // Compares the two aspect ratios by cross-multiplying, in 64 bits so large areas cannot
    // overflow. For 640 by 480 in 1920 by 1080, 921600 exceeds 691200, so the height limits: 1440
    // by 1080 at x 240.
    if (static_cast<int64_t>(areaWidth) * gameHeight <= static_cast<int64_t>(areaHeight) * gameWidth) {
        r.w = areaWidth;
        r.h = static_cast<int>(static_cast<int64_t>(areaWidth) * gameHeight / gameWidth);
    } else {
        r.h = areaHeight;
        r.w = static_cast<int>(static_cast<int64_t>(areaHeight) * gameWidth / gameHeight);
    }
    r.x = (areaWidth - r.w) / 2;
    r.y = (areaHeight - r.h) / 2;
    return r;
}

sView windowView(void *window, int areaWidth, int areaHeight, int gameWidth, int gameHeight) {
    const bool windowed =
        !window || (SDL_GetWindowFlags(static_cast<SDL_Window *>(window)) & SDL_WINDOW_FULLSCREEN) == 0;
    // The tighter direction decides: 1920 by 1080 gives min(3, 2) = 2, so 1280 by 960 at (320,
    // 60).
    const int steps = std::min(areaWidth / std::max(gameWidth, 1), areaHeight / std::max(gameHeight, 1));
    if (!windowed || steps < 1) return fitGameSpace(areaWidth, areaHeight, gameWidth, gameHeight);
    const int w = gameWidth * steps, h = gameHeight * steps;
    return sView{(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

// Software renderers draw correctly but far too slowly for OpenGL to be worth it.
bool isSoftwareDriver(const char *vendor, const char *renderer) {
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software", "gdi generic"}) {
        if (std::strstr(renderer, software)) return true;
    }
    return std::strstr(vendor, "microsoft corporation") != nullptr;
}
