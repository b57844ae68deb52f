#include "kit/KWindow.h"

#include "kit/KBackEnd.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KPad.h"

#include <SDL.h>

#ifdef __linux__
#include <dlfcn.h>
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

bool KWindow::_quit = false;
uint32_t KWindow::_maxFrameRate = 14;
bool KWindow::_isWaitVBLSupported = false;
bool KWindow::isAccelerated = false;
bool KWindow::hasRectangleText = false;

namespace {
SDL_Window *gWindow = nullptr;
bool gAttached = false;
bool gVideoStarted = false;
// A window that never had a focus event counts as in front.
bool gHasFocus = true;
std::string gLastError;

int gGameWidth = 640;
int gGameHeight = 480;
ENUM_RENDERER gRenderer = RENDERER_OPENGL;
bool gWindowed = true;
// The window scale the window has, and the one asked for, which it takes
// between two frames.
int gScale = 1;
int gWantedScale = 1;
// The largest scale the window's screen holds, asked when the window is made
// and again when it goes to another screen or the screens change (asking is a
// round trip to the desktop).
int gLargestScale = 1;

// When the last frame was handed to the screen, on the pacing's clock.
int64_t gPresented = 0;

int gIconWidth = 0;
int gIconHeight = 0;
const unsigned char *gIconPixels = nullptr;

// The largest scale of the game space that fits the screen's usable area
// (the desktop less its panels), at least 1; 1 in the browser, whose page
// scales the picture itself.
int largestScaleOnScreen() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const int display = gWindow ? std::max(SDL_GetWindowDisplayIndex(gWindow), 0) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
    const int fits = std::min(usable.w / gGameWidth, usable.h / gGameHeight);
    return std::clamp(fits, 1, KWindow::kMostWindowScale);
#endif
}

void dispatch(const SDL_Event &event) {
    if (event.type == SDL_QUIT) {
        KWindow::_quit = true;
        return;
    }
    if (event.type == SDL_DISPLAYEVENT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
        gLargestScale = largestScaleOnScreen();
    }
    if (event.type != SDL_WINDOWEVENT || !gWindow || event.window.windowID != SDL_GetWindowID(gWindow)) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // Closing only asks the game's loops to end; the window stays until then.
        KWindow::_quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: gHasFocus = false; break;
    // What the desktop lost of the window is shown again, whole; the window
    // comes back to the front at the end of the wait for the focus too.
    case SDL_WINDOWEVENT_FOCUS_GAINED: gHasFocus = true; [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: backEnd().redrawAll(); break;
    default: break;
    }
}

void sleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// The pacing's own clock, in nanoseconds: always the system's monotonic one,
// whatever counter the game's millisecond clock reads.
int64_t monotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The last microseconds before a deadline are spun rather than slept: a
// sleeping thread wakes a little after the moment it asked for, some tens of
// microseconds on a busy machine.
constexpr int64_t kSpinNs = 20000;

// One sleep to an absolute moment, which a signal cannot stretch nor shorten
// and which never ends early.
void sleepUntil(int64_t wake) {
    const timespec at{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// Until the deadline: a sleep, then a short spin on the clock.
void holdUntil(int64_t deadline) {
#ifdef __linux__
    // The kernel may otherwise gather the wake-up with others up to 50 µs
    // later; the frame's deadline is worth one precise timer.
    static const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
#endif
    int64_t now = monotonicNs();
    if (deadline - now > kSpinNs) {
        sleepUntil(deadline - kSpinNs);
        now = monotonicNs();
    }
    while (now < deadline) now = monotonicNs();
}

// How long the game takes from reading its input to the end of a frame's
// drawing: the longest of the last frames, forgotten slowly (a 64th a frame).
int64_t gDrawingNs = 0;
// When the frame being drawn began to read its input.
int64_t gReading = 0;

// A measuring tool preloaded into the game (LD_PRELOAD) may define
// zimbrel_frame_drawn to hear of every frame the game ends, shown or not (the
// processor does not present a frame that changed nothing), as it is handed
// to the screen.
void frameDrawn() {
#ifdef __linux__
    using tHook = void (*)();
    static const tHook hook = reinterpret_cast<tHook>(dlsym(RTLD_DEFAULT, "zimbrel_frame_drawn"));
    if (hook) hook();
#endif
}

// The drivers for the desktops the environment names, in SDL's own order of
// preference; empty when it names none.
std::string desktopDrivers() {
    auto named = [](const char *variable) {
        const char *value = SDL_getenv(variable);
        return value && *value;
    };
    std::string drivers = named("DISPLAY") ? "x11" : "";
    if (named("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
}

// SDL's stand-ins that show nothing.
bool drawsNowhere() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// ZIMBREL_RENDERER chooses the back end outright ("opengl" or "processor");
// otherwise a software OpenGL driver draws on the processor, the 2D drawing
// costing there a fraction of what the rasteriser spends.
ENUM_RENDERER chooseRenderer(const sDriver &driver) {
    const char *forced = SDL_getenv("ZIMBREL_RENDERER");
    if (forced && SDL_strcasecmp(forced, "opengl") == 0) return RENDERER_OPENGL;
    if (forced && SDL_strcasecmp(forced, "processor") == 0) return RENDERER_PROCESSOR;
    return driver.found && !isSoftwareDriver(driver.vendor.c_str(), driver.renderer.c_str()) ? RENDERER_OPENGL
                                                                                             : RENDERER_PROCESSOR;
}

// The scale asked for, between two frames: the window's new size, centred on
// its screen, and the back end drawing at it from the next frame.
void takeWantedScale() {
    const int scale = std::min(gWantedScale, gLargestScale);
    gWantedScale = scale;
    if (scale == gScale) return;
    gScale = scale;
    const int display = std::max(SDL_GetWindowDisplayIndex(gWindow), 0);
    SDL_SetWindowSize(gWindow, gGameWidth * scale, gGameHeight * scale);
    SDL_SetWindowPosition(gWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    if (gAttached) {
        backEnd().windowResized();
        backEnd().redrawAll();
    }
}
} // namespace

KWindow::KWindow() : _fullscreen(false), _sourceScreenDepth(0), _gameScreenDepth(0), _windowID(0) {
    _quit = false;
    KMiscTools::initMillisecond();
}

KWindow::~KWindow() {
    endDriverProbe();
    KPad::shutdown();
    if (gAttached) {
        backEnd().detach();
        gAttached = false;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    if (gVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideoStarted = false;
    }
    _quit = true;
}

void KWindow::FillAndSelectPixelFormat(int16_t depth, bool accelerated) {
    SDL_GL_ResetAttributes();
    int channel = depth >= 24 ? 8 : depth >= 16 ? 5 : 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (accelerated) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

bool KWindow::startVideo() {
    if (gVideoStarted) return true;
    // The desktop's driver is named outright: left to choose, SDL takes a
    // stand-in that shows nothing whenever the desktop fails to answer (as an
    // X server does for a moment while it starts afresh after its last client
    // has left), and the game would run unseen. Such a moment is waited out.
    // SDL_VIDEODRIVER, when set, still wins over the hint.
    const std::string drivers = desktopDrivers();
    if (drivers.empty()) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    } else {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    // Window surfaces (the processor's frames, the start-up dialog) go
    // straight to the desktop: left to itself SDL would show them through an
    // OpenGL renderer, loading the very driver the processor replaces.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Which OpenGL driver this desktop has is asked in a process of its own,
    // as soon as the game needs the display (never before main, so that --help
    // touches nothing): a context alone costs tens of megabytes, which would
    // stay for good once the driver is loaded, and loading it takes a while,
    // which the start-up dialog covers.
    startDriverProbe();
    const int attempts = 5;
    for (int attempt = 1; SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; ++attempt) {
        if (attempt == attempts) {
            gLastError = SDL_GetError();
            return false;
        }
        sleepMicroseconds(200000);
    }
    if (!SDL_getenv("SDL_VIDEODRIVER") && drawsNowhere()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gLastError = "No desktop display could be reached.";
        return false;
    }
    gVideoStarted = true;
    return true;
}

bool KWindow::createGameWindow(int16_t width, int16_t height, int16_t depth, bool windowed, const char *title) {
    gLastError.clear();
    if (!startVideo()) return false;
    gGameWidth = width;
    gGameHeight = height;
    gWindowed = windowed;
    _fullscreen = !windowed;
    _gameScreenDepth = depth;
    // The desktop's mode is never changed: full screen covers the desktop at
    // its own resolution and the game space is scaled into it, so there is
    // nothing to give back at exit.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        _sourceScreenDepth = static_cast<int16_t>(SDL_BITSPERPIXEL(desktop.format));

    const sDriver driver = driverProbeResult();
    gRenderer = chooseRenderer(driver);
    if (driver.found && gRenderer == RENDERER_OPENGL && driver.renderer.find("llvmpipe") != std::string::npos) {
        // One rasteriser thread draws the game's quads as fast as fifteen and
        // spares the others' wake-ups every frame; the player's own choice stays.
        setenv("LP_NUM_THREADS", "1", 0);
    }

    // A window is made at its scale, as large as the screen holds; full
    // screen starts at the desktop's size, so the window covers the screen
    // even where no window manager resizes it.
    gLargestScale = largestScaleOnScreen();
    if (windowed) gWantedScale = std::min(gWantedScale, gLargestScale);
    gScale = windowed ? gWantedScale : 1;
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * gScale, height * gScale};
    if (!windowed && SDL_GetDisplayBounds(0, &place) != 0) place = SDL_Rect{0, 0, width, height};
    Uint32 style = windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    auto open = [&](Uint32 flags) {
        return SDL_CreateWindow(title, place.x, place.y, place.w, place.h, style | flags);
    };
    bool visualFound = true;
    if (gRenderer == RENDERER_PROCESSOR) {
        gWindow = open(0);
        if (!gWindow) {
            gLastError = SDL_GetError();
            return false;
        }
        // The driver notice still tells the player when OpenGL would draw
        // in software.
        isAccelerated = driver.found && driver.acceleratedVisual &&
                        !isSoftwareDriver(driver.vendor.c_str(), driver.renderer.c_str());
    } else {
        FillAndSelectPixelFormat(depth, true);
        gWindow = open(SDL_WINDOW_OPENGL);
        isAccelerated = gWindow != nullptr;
        if (!gWindow) {
            FillAndSelectPixelFormat(depth, false);
            gWindow = open(SDL_WINDOW_OPENGL);
        }
        visualFound = gWindow != nullptr;
        if (!gWindow) {
            // A plain window tells a missing OpenGL visual from a display that takes no window at all.
            gWindow = open(0);
            if (!gWindow) {
                gLastError = SDL_GetError();
                return false;
            }
            KMiscTools::messageBox("Could not initialize openGL", "Please install your video drivers");
            KMiscTools::messageBox("Could not select fixel format", "OpenGl error : video drivers probably missing.");
        }
    }
    _windowID = static_cast<int32_t>(SDL_GetWindowID(gWindow));
    if (gIconPixels) {
        SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char *>(gIconPixels), gIconWidth,
                                                               gIconHeight, 32, gIconWidth * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(gWindow, icon);
            SDL_FreeSurface(icon);
        }
    }
    gHasFocus = true;
    KInput::initInput(gWindow);

    selectBackEnd(gRenderer);
    bool attached = visualFound && AttachOpenGLToWindow();
    KGraphic::setScreenSize(width, height, depth);
    KInput::initInput(gWindow);
    KMiscTools::initMiscTools();
    if (attached) {
        KGraphic::setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        backEnd().clear();
    }
    flipBackBuffer(true);
    return attached;
}

// Named for OpenGL, it attaches whichever back end draws.
bool KWindow::AttachOpenGLToWindow() {
    KBackEnd::sCaps caps;
    gAttached = backEnd().attach(gWindow, gGameWidth, gGameHeight, caps);
    if (!gAttached) {
        gLastError = SDL_GetError();
        return false;
    }
    _isWaitVBLSupported = _maxFrameRate != 0 && caps.swapControl;
    hasRectangleText = caps.rectangleTextures;
    if (caps.softwareDriver) isAccelerated = false;
    return true;
}

void KWindow::setTitle(const char *title) {
    if (gWindow) SDL_SetWindowTitle(gWindow, title);
}

void *KWindow::getWindowHandle() { return gWindow; }

void KWindow::flipBackBuffer(bool waitForFocus) {
    // Kept in nanoseconds, so that "at least 14 ms" holds in real time, not
    // just in whole milliseconds. presented: when the last call handed its
    // frame to the screen.
    int64_t &presented = gPresented;
    const int64_t period = int64_t(_maxFrameRate) * 1000000;
    // The frame is drawn to its end first and then held, the frame after a
    // late one too, so that the player never sees two frames less than 14 ms
    // apart however long each took to draw.
    if (gAttached) backEnd().finishFrame();
    if (gReading != 0) gDrawingNs = std::max(std::min(monotonicNs() - gReading, period), gDrawingNs - gDrawingNs / 64);
    if (period != 0) holdUntil(presented + period);
    presented = monotonicNs();
    frameDrawn();
    if (gAttached) backEnd().showFrame();
    // The next frame reads its input as late as leaves it time to be drawn by
    // its deadline (twice the longest recent drawing, and a millisecond more):
    // a key pressed now shows that much later, not a whole frame later.
    if (period != 0) {
        const int64_t lead = std::min(period, 2 * gDrawingNs + 1000000);
        if (lead < period) sleepUntil(presented + period - lead);
    }
    gReading = monotonicNs();
    // Every pending event, not just one: pointer motion alone can outpace the frame rate.
    while (handleOneEvent()) {
    }
    if (gWindow && gWindowed && gWantedScale != gScale) takeWantedScale();
    KPad::update();
    // Everything stands still while another window is in front. A close
    // request ends the wait too, so a game in the background can be closed.
    if (waitForFocus) {
        SDL_Event event;
        while (gWindow && !gHasFocus && !_quit && SDL_WaitEvent(&event)) dispatch(event);
    }
}

int64_t KWindow::getPresentationNanoseconds() { return gPresented; }

bool KWindow::handleOneEvent() {
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    dispatch(event);
    return true;
}

void KWindow::processEvents() {
    handleOneEvent();
    KPad::update();
}

bool KWindow::isQuit() { return _quit; }

void KWindow::terminate() {
    _quit = true;
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

bool KWindow::getAccelerationCap() { return isAccelerated; }

bool KWindow::getRectangleTexCap() { return hasRectangleText; }

void KWindow::setWindowIcon(int width, int height, const unsigned char *rgba) {
    gIconWidth = width;
    gIconHeight = height;
    gIconPixels = width > 0 && height > 0 ? rgba : nullptr;
}

void KWindow::setWindowScale(int scale) { gWantedScale = std::clamp(scale, 1, kMostWindowScale); }

int KWindow::getWindowScale() { return gWantedScale; }

int KWindow::largestWindowScale() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    if (!gVideoStarted || (gWindow && !gWindowed)) return 0;
    return gWindow ? gLargestScale : largestScaleOnScreen();
#endif
}

void KWindow::windowToGame(int wx, int wy, int &gx, int &gy) {
    int ww = gGameWidth, wh = gGameHeight;
    if (gWindow) SDL_GetWindowSize(gWindow, &ww, &wh);
    const sView view = windowView(gWindow, ww, wh, gGameWidth, gGameHeight);
    // Floor division, so a point left of or above the picture maps below 0.
    auto scale = [](int offset, int game, int size) {
        int64_t n = static_cast<int64_t>(offset) * game;
        return static_cast<int>(n >= 0 ? n / size : -((-n + size - 1) / size));
    };
    gx = view.w > 0 ? scale(wx - view.x, gGameWidth, view.w) : wx;
    gy = view.h > 0 ? scale(wy - view.y, gGameHeight, view.h) : wy;
}

const char *KWindow::getLastError() { return gLastError.c_str(); }

ENUM_RENDERER KWindow::getRenderer() { return gRenderer; }
