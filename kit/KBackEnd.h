#ifndef ZIMBREL_KIT_KBACKEND_H
#define ZIMBREL_KIT_KBACKEND_H

#include "kit/KWindow.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KGraphic;

// Inside the kit: what turns KGraphic's quads into pixels and shows the frame.
// Two back ends draw the same pictures: OpenGL (textured quads, for drivers
// that accelerate) and the processor (pixman compositing into one 640 by 480
// frame, presented through the window's surface, for software drivers; it
// redraws and presents only the pixels that changed since the last frame).
//
// Both follow the same small state machine, the one fixed-function OpenGL
// has: a bound picture, blending on or off with its two factors (OpenGL's
// codes), a current colour that multiplies the texels, a world view matrix,
// a clear colour and the filtering of the bound picture. KGraphic works out
// every quad's corners; the back end only draws them.

// One quad: its corners top-left, bottom-left, bottom-right, top-right in the
// game space (y upwards, before the world view), and the picture pixel shown at
// each corner.
struct sQuad {
    float xs[4], ys[4];
    float us[4], vs[4];
};

class KBackEnd {
public:
    virtual ~KBackEnd() = default;

    // What the window learns from its back end when it attaches.
    struct sCaps {
        bool rectangleTextures = false; // pictures kept at their own size
        bool swapControl = false;       // vertical sync asked for
        bool softwareDriver = false;    // OpenGL draws on the processor
    };
    // Window duties. attach: draws for this window (an SDL_Window) from now
    // on, the game space being width by height; false with a message box when
    // it cannot.
    virtual bool attach(void *window, int width, int height, sCaps &caps) = 0;
    virtual void detach() = 0;
    // Brings the frame to its end in what the window shows next, so that
    // showFrame shows it at once.
    virtual void finishFrame() = 0;
    virtual void showFrame() = 0;
    // The next frame is drawn and shown whole, as the window needs after it
    // was uncovered. OpenGL draws every frame whole anyway; the processor
    // otherwise draws and shows only what changed since the frame before.
    virtual void redrawAll() {}
    // The window has taken another size (a new window scale): what the frames
    // are drawn into follows it from the next frame on.
    virtual void windowResized() {}
    // The share of the frame's pixels the last finished frame drew and showed
    // again: always 1 on OpenGL.
    virtual double redrawnShare() const { return 1.0; }

    // Drawing state, as setScreenSize leaves it: texturing on, flat shading.
    virtual void startDrawing() = 0;
    virtual void setClearColor(float red, float green, float blue, float alpha) = 0;
    virtual void clear() = 0;
    virtual void setWorldView(float x, float y, float angle, float zoom) = 0;
    // The world view becomes the identity (loading a picture does this).
    virtual void resetMatrix() = 0;
    virtual void setColor(float red, float green, float blue, float alpha) = 0;
    // Filtering of the bound picture (linear or nearest).
    virtual void setFilter(bool linear) = 0;
    virtual void setBlend(bool on, uint16_t sourceFactor, uint16_t destFactor) = 0;
    // enableTarget false: bind only, as the stretched blit does.
    virtual void bind(const KGraphic &picture, bool enableTarget) = 0;
    virtual void drawQuad(const sQuad &quad, float textureWidth, float textureHeight) = 0;
    // The quads of one picture, in order, drawn as drawQuad draws each.
    virtual void drawQuads(const sQuad *quads, size_t count, float textureWidth, float textureHeight) {
        for (size_t i = 0; i < count; ++i) drawQuad(quads[i], textureWidth, textureHeight);
    }

    // Gives the picture its texels: the picture's texture-sized RGBA block
    // (top row first), alpha kept or not. Sets picture.texture; the new
    // picture is bound and filtered by the current quality.
    virtual bool upload(KGraphic &picture, const unsigned char *rgba, bool alpha, bool fullDepth) = 0;
    virtual void release(KGraphic &picture) = 0;
    // The frame drawn so far as an opaque picture (texture size already chosen).
    virtual bool grab(KGraphic &picture) = 0;
    // The frame drawn so far, screen width by height RGBA, top row first.
    virtual void readFrame(unsigned char *rgba) = 0;
};

// Where the game space lands in an area of the given size: as large as fits,
// aspect kept, centred; y counts from the top.
struct sView {
    int x, y, w, h;
};
sView fitGameSpace(int areaWidth, int areaHeight, int gameWidth, int gameHeight);
// Where the game space lands in the game window (an SDL_Window), whose
// drawable area has the given size: in a window, the largest whole multiple
// that fits, centred, so that every game pixel stays a sharp square
// (fitGameSpace when not even one fits); in full screen, fitGameSpace. The
// back ends and the pointer's mapping share it.
sView windowView(void *window, int areaWidth, int areaHeight, int gameWidth, int gameHeight);
// True for the renderer and vendor strings (lower case) of a driver that
// draws on the processor.
bool isSoftwareDriver(const char *vendor, const char *renderer);

// The desktop's OpenGL driver, as a probe process found it: found false when
// no context could be made there (or the probe did not answer).
struct sDriver {
    bool found = false;
    bool acceleratedVisual = false;
    std::string vendor, renderer; // lower case
};
// Starts the probe of the desktop DISPLAY (or WAYLAND_DISPLAY) names, unless
// it has been asked already. Called as the window object is built, before any
// thread, and again as the desktop is first reached.
void startDriverProbe();
// Waits for the probe's answer (at once when it has already come).
sDriver driverProbeResult();
// Stops a probe that is still asking.
void endDriverProbe();

// The back end drawing now; OpenGL until the window chooses.
KBackEnd &backEnd();
// Makes the given back end the one that draws. Pictures belong to the back
// end that was drawing when they were loaded. Tests use it to draw the same
// scene both ways in one program: the processor draws without a window too.
void selectBackEnd(ENUM_RENDERER renderer);

KBackEnd &openGLBackEnd();
KBackEnd &processorBackEnd();

#endif
