#include "kit/KWindow.h"

#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"

#include <SDL.h>
#include <SDL_opengl.h>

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
SDL_GLContext gContext = nullptr;
bool gVideoStarted = false;
// A window that never had a focus event counts as in front.
bool gHasFocus = true;
std::string gLastError;

int gGameWidth = 640;
int gGameHeight = 480;
GLuint gBackBuffer = 0; // framebuffer object all drawing goes to
GLuint gBackBufferColor = 0;

int gIconWidth = 0;
int gIconHeight = 0;
const unsigned char *gIconPixels = nullptr;

PFNGLGENFRAMEBUFFERSPROC pglGenFramebuffers;
PFNGLDELETEFRAMEBUFFERSPROC pglDeleteFramebuffers;
PFNGLBINDFRAMEBUFFERPROC pglBindFramebuffer;
PFNGLFRAMEBUFFERRENDERBUFFERPROC pglFramebufferRenderbuffer;
PFNGLCHECKFRAMEBUFFERSTATUSPROC pglCheckFramebufferStatus;
PFNGLBLITFRAMEBUFFERPROC pglBlitFramebuffer;
PFNGLGENRENDERBUFFERSPROC pglGenRenderbuffers;
PFNGLDELETERENDERBUFFERSPROC pglDeleteRenderbuffers;
PFNGLBINDRENDERBUFFERPROC pglBindRenderbuffer;
PFNGLRENDERBUFFERSTORAGEPROC pglRenderbufferStorage;

template <typename T> bool fetch(T &entry, const char *name) {
    entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return entry != nullptr;
}

bool fetchFramebufferEntries() {
    return fetch(pglGenFramebuffers, "glGenFramebuffers") && fetch(pglDeleteFramebuffers, "glDeleteFramebuffers") &&
           fetch(pglBindFramebuffer, "glBindFramebuffer") &&
           fetch(pglFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           fetch(pglCheckFramebufferStatus, "glCheckFramebufferStatus") &&
           fetch(pglBlitFramebuffer, "glBlitFramebuffer") && fetch(pglGenRenderbuffers, "glGenRenderbuffers") &&
           fetch(pglDeleteRenderbuffers, "glDeleteRenderbuffers") && fetch(pglBindRenderbuffer, "glBindRenderbuffer") &&
           fetch(pglRenderbufferStorage, "glRenderbufferStorage");
}

// RGB only: the game's blending relies on destination alpha reading as 1.
bool createBackBuffer() {
    if (!fetchFramebufferEntries()) return false;
    pglGenRenderbuffers(1, &gBackBufferColor);
    pglBindRenderbuffer(GL_RENDERBUFFER, gBackBufferColor);
    pglRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, gGameWidth, gGameHeight);
    pglGenFramebuffers(1, &gBackBuffer);
    pglBindFramebuffer(GL_FRAMEBUFFER, gBackBuffer);
    pglFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gBackBufferColor);
    if (pglCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, gGameWidth, gGameHeight);
    return true;
}

// Where the game space lands in an area of the given size: as large as fits,
// aspect kept, centred. y counts from the top.
SDL_Rect fitGameSpace(int areaWidth, int areaHeight) {
    SDL_Rect r;
    if (static_cast<int64_t>(areaWidth) * gGameHeight <= static_cast<int64_t>(areaHeight) * gGameWidth) {
        r.w = areaWidth;
        r.h = static_cast<int>(static_cast<int64_t>(areaWidth) * gGameHeight / gGameWidth);
    } else {
        r.h = areaHeight;
        r.w = static_cast<int>(static_cast<int64_t>(areaHeight) * gGameWidth / gGameHeight);
    }
    r.x = (areaWidth - r.w) / 2;
    r.y = (areaHeight - r.h) / 2;
    return r;
}

// Copies the offscreen target into the window's back buffer and waits until
// every drawing command has been carried out, so that the swap that follows
// shows the frame at once.
void finishFrame() {
    if (!gContext) return;
    if (!gBackBuffer) {
        glFinish();
        return;
    }
    int dw, dh;
    SDL_GL_GetDrawableSize(gWindow, &dw, &dh);
    SDL_Rect view = fitGameSpace(dw, dh);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    pglBindFramebuffer(GL_READ_FRAMEBUFFER, gBackBuffer);
    pglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (view.w != dw || view.h != dh) {
        // Black bars, without disturbing the clear colour the game has chosen.
        GLfloat gameClear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, gameClear);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(gameClear[0], gameClear[1], gameClear[2], gameClear[3]);
    }
    // Whole multiples stay sharp; other scales are smoothed.
    bool exact = view.w % gGameWidth == 0 && view.h % gGameHeight == 0;
    int bottom = dh - view.y - view.h;
    pglBlitFramebuffer(0, 0, gGameWidth, gGameHeight, view.x, bottom, view.x + view.w, bottom + view.h,
                       GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glFinish();
}

// Shows the finished frame and binds the offscreen target again for drawing.
void swapFrame() {
    if (!gWindow) return;
    SDL_GL_SwapWindow(gWindow);
    if (gContext && gBackBuffer) pglBindFramebuffer(GL_FRAMEBUFFER, gBackBuffer);
}

void dispatch(const SDL_Event &event) {
    if (event.type == SDL_QUIT) {
        KWindow::_quit = true;
        return;
    }
    if (event.type != SDL_WINDOWEVENT || !gWindow || event.window.windowID != SDL_GetWindowID(gWindow)) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // Closing only asks the game's loops to end; the window stays until then.
        KWindow::_quit = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        gHasFocus = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        gHasFocus = false;
        break;
    default:
        break;
    }
}

void sleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Until period milliseconds have passed since `since`, if that moment is still
// ahead: sleeps most of the wait, naps close to the end and spins only
// the last moment.
void holdFrameSince(double since, uint32_t period) {
    for (;;) {
        double clock = KMiscTools::getPreciseMilliseconds();
        double remaining = period - (clock - since);
        if (clock < 0.0 || remaining <= 0.0) break;
        if (remaining > 1.0) {
            sleepMicroseconds(static_cast<long>((remaining - 0.5) * 1000.0));
        } else if (remaining > 0.15) {
            sleepMicroseconds(50);
        }
    }
}

bool contains(const char *text, const char *word) { return text && std::strstr(text, word) != nullptr; }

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

std::string lowerCopy(const GLubyte *text) {
    std::string s = text ? reinterpret_cast<const char *>(text) : "";
    if (s.size() > 2047) s.resize(2047);
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

KWindow::KWindow() : _fullscreen(false), _sourceScreenDepth(0), _gameScreenDepth(0), _windowID(0) {
    _quit = false;
    KMiscTools::initMillisecond();
}

KWindow::~KWindow() {
    if (gContext) {
        if (gBackBuffer) {
            pglBindFramebuffer(GL_FRAMEBUFFER, 0);
            pglDeleteFramebuffers(1, &gBackBuffer);
            pglDeleteRenderbuffers(1, &gBackBufferColor);
            gBackBuffer = gBackBufferColor = 0;
        }
        SDL_GL_MakeCurrent(gWindow, nullptr);
        SDL_GL_DeleteContext(gContext);
        gContext = nullptr;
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
    _fullscreen = !windowed;
    _gameScreenDepth = depth;
    // The desktop's mode is never changed: full screen covers the desktop at
    // its own resolution and the game space is scaled into it, so there is
    // nothing to give back at exit.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) _sourceScreenDepth = static_cast<int16_t>(SDL_BITSPERPIXEL(desktop.format));

    // Full screen starts at the desktop's size, so the window covers the
    // screen even where no window manager resizes it.
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    if (!windowed && SDL_GetDisplayBounds(0, &place) != 0) place = SDL_Rect{0, 0, width, height};
    Uint32 style = windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    auto open = [&](Uint32 flags) { return SDL_CreateWindow(title, place.x, place.y, place.w, place.h, style | flags); };
    FillAndSelectPixelFormat(depth, true);
    gWindow = open(SDL_WINDOW_OPENGL);
    isAccelerated = gWindow != nullptr;
    if (!gWindow) {
        FillAndSelectPixelFormat(depth, false);
        gWindow = open(SDL_WINDOW_OPENGL);
    }
    bool visualFound = gWindow != nullptr;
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

    bool attached = visualFound && AttachOpenGLToWindow();
    KGraphic::setScreenSize(width, height, depth);
    KInput::initInput(gWindow);
    KMiscTools::initMiscTools();
    if (attached) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    flipBackBuffer(true);
    return attached;
}

bool KWindow::AttachOpenGLToWindow() {
    gContext = SDL_GL_CreateContext(gWindow);
    if (!gContext) {
        gLastError = SDL_GetError();
        KMiscTools::messageBox("Could not create openGL Context", "OpenGl error");
        return false;
    }
    if (SDL_GL_MakeCurrent(gWindow, gContext) != 0) {
        gLastError = SDL_GetError();
        KMiscTools::messageBox("Could not make  openGL Context", "OpenGl error");
        return false;
    }
    if (!createBackBuffer()) {
        gLastError = "no framebuffer objects";
        KMiscTools::messageBox("Could not create openGL Context", "OpenGl error");
        return false;
    }

    // Vertical sync where the driver offers it; the 14 ms minimum holds on top.
    _isWaitVBLSupported = _maxFrameRate != 0 && SDL_GL_SetSwapInterval(1) == 0;
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    hasRectangleText = contains(extensions, "GL_EXT_texture_rectangle") ||
                       contains(extensions, "GL_NV_texture_rectangle") ||
                       contains(extensions, "GL_ARB_texture_rectangle");

    // Software renderers draw correctly but far too slowly for the game.
    std::string vendor = lowerCopy(glGetString(GL_VENDOR));
    std::string renderer = lowerCopy(glGetString(GL_RENDERER));
    for (const char *software : {"llvmpipe", "softpipe", "swrast", "software", "gdi generic"}) {
        if (renderer.find(software) != std::string::npos) isAccelerated = false;
    }
    if (vendor.find("microsoft corporation") != std::string::npos) isAccelerated = false;
    return true;
}

void KWindow::setTitle(const char *title) {
    if (gWindow) SDL_SetWindowTitle(gWindow, title);
}

void *KWindow::getWindowHandle() { return gWindow; }

void KWindow::flipBackBuffer(bool waitForFocus) {
    // Kept to the fraction of a millisecond, so that "at least 14 ms" holds
    // in real time, not just in whole milliseconds. previous: when the last
    // call ended its wait; presented: when it handed its frame to the screen.
    static double previous = 0.0;
    static double presented = 0.0;
    double now = KMiscTools::getPreciseMilliseconds();
    // The frame is drawn to its end first and then held, the frame after a
    // late one too, so that the player never sees two frames less than 14 ms
    // apart however long each took to draw.
    finishFrame();
    if (_maxFrameRate != 0 && now >= 0.0 && now - presented <= _maxFrameRate) holdFrameSince(presented, _maxFrameRate);
    presented = KMiscTools::getPreciseMilliseconds();
    swapFrame();
    // Every pending event, not just one: pointer motion alone can outpace the frame rate.
    while (handleOneEvent()) {
    }
    if (_maxFrameRate != 0 && now >= 0.0 && now - previous <= _maxFrameRate) holdFrameSince(previous, _maxFrameRate);
    previous = KMiscTools::getPreciseMilliseconds();
    // Everything stands still while another window is in front. A close
    // request ends the wait too, so a game in the background can be closed.
    if (waitForFocus) {
        SDL_Event event;
        while (gWindow && !gHasFocus && !_quit && SDL_WaitEvent(&event)) dispatch(event);
    }
}

bool KWindow::handleOneEvent() {
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return false;
    dispatch(event);
    return true;
}

void KWindow::processEvents() { handleOneEvent(); }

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

void KWindow::windowToGame(int wx, int wy, int &gx, int &gy) {
    int ww = gGameWidth, wh = gGameHeight;
    if (gWindow) SDL_GetWindowSize(gWindow, &ww, &wh);
    SDL_Rect view = fitGameSpace(ww, wh);
    // Floor division, so a point left of or above the picture maps below 0.
    auto scale = [](int offset, int game, int size) {
        int64_t n = static_cast<int64_t>(offset) * game;
        return static_cast<int>(n >= 0 ? n / size : -((-n + size - 1) / size));
    };
    gx = view.w > 0 ? scale(wx - view.x, gGameWidth, view.w) : wx;
    gy = view.h > 0 ? scale(wy - view.y, gGameHeight, view.h) : wy;
}

const char *KWindow::getLastError() { return gLastError.c_str(); }
