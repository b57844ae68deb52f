#ifndef ZIMBREL_KIT_KWINDOW_H
#define ZIMBREL_KIT_KWINDOW_H

#include <cstdint>

// Which back end draws the frames: OpenGL, or the processor (pixman).
enum ENUM_RENDERER { RENDERER_OPENGL = 0, RENDERER_PROCESSOR = 1 };

// The one game window, what draws into it and the presentation of frames.
//
// The window draws through OpenGL when the driver accelerates it and on the
// processor when the driver is a software one (ZIMBREL_RENDERER=opengl or
// =processor forces either); the game's drawing is the same on both. The
// frame is the game's size (640 by 480), has no alpha channel (destination
// alpha reads as 1) and no depth buffer; KGraphic::readBackBuffer reads it.
// flipBackBuffer shows it in the window: 1:1 in a window (or 2 or 3 times,
// pixel for pixel, at the window scale the player chose), scaled to fit with
// its aspect kept (black bars) in full screen, and keeps it: what was drawn
// before a presentation is still there after it. With OpenGL, the context is
// current once createGameWindow has succeeded.
class KWindow {
public:
    KWindow();
    ~KWindow();
    KWindow(const KWindow &) = delete;
    KWindow &operator=(const KWindow &) = delete;

    // Connects to the desktop (the one DISPLAY or WAYLAND_DISPLAY names), once
    // for the start-up dialog and the game window alike; a desktop that does not
    // answer at once is asked again for about a second. False, with
    // getLastError() saying why, when none answers or SDL could only draw
    // nowhere (unless SDL_VIDEODRIVER asks for that).
    static bool startVideo();
    // A window with a caption (windowed) or the whole desktop (full screen).
    // False when the window or its OpenGL context could not be made; a window
    // that could not be made at all leaves getWindowHandle() null and
    // getLastError() saying why.
    bool createGameWindow(int16_t width, int16_t height, int16_t depth, bool windowed, const char *title);
    static void setTitle(const char *title);
    // The platform window (an SDL_Window inside the kit), null before creation.
    static void *getWindowHandle();
    // Presents the frame, handles pending window events and keeps at least
    // _maxFrameRate ms between presentations. With waitForFocus it blocks
    // while another window has the focus.
    static void flipBackBuffer(bool waitForFocus);
    // When flipBackBuffer last handed a frame to the screen: the monotonic
    // clock in nanoseconds, read just before the frame is shown; the next
    // frame is shown no earlier than _maxFrameRate ms later.
    static int64_t getPresentationNanoseconds();
    // Handles at most one pending window event.
    static void processEvents();
    static bool isQuit();
    void terminate();
    static bool getAccelerationCap();
    static bool getRectangleTexCap();
    // The back end chosen when the window was made.
    static ENUM_RENDERER getRenderer();

    // The icon given to the window when it is created: width * height RGBA
    // pixels, rows top first. The pixels must outlive the call to
    // createGameWindow.
    static void setWindowIcon(int width, int height, const unsigned char *rgba);
    // The window scale: a window shows the game space 1 (the default), 2 or
    // 3 times its size, each game pixel a square of window pixels. Set before
    // createGameWindow, it is the size the window is made; after, the window
    // takes the new size, centred on its screen, between two frames (the next
    // frame is drawn at it). Full screen shows the game space as large as
    // fits, whatever the scale.
    static constexpr int kMostWindowScale = 3;
    static void setWindowScale(int scale);
    static int getWindowScale();
    // The largest scale whose window fits the usable area of the screen (the
    // window's, or the first before there is one), at least 1; 0 where no
    // window is scaled: full screen, the browser's page (which scales the
    // picture itself), or no desktop reached yet.
    static int largestWindowScale();
    // Maps a position in window pixels to the game space through the window
    // scale or the full-screen scaling. Positions outside the game space map
    // outside 0..width-1 / 0..height-1.
    static void windowToGame(int wx, int wy, int &gx, int &gy);
    // Why the last start of the display, window or context creation failed (the platform's text).
    static const char *getLastError();

    bool _fullscreen;
    int16_t _sourceScreenDepth; // the desktop's bits per pixel
    int16_t _gameScreenDepth;   // the depth the game asked for
    int32_t _windowID;          // the platform's window number, 0 before creation

    static bool _quit;
    static uint32_t _maxFrameRate;
    static bool _isWaitVBLSupported;
    static bool isAccelerated;
    static bool hasRectangleText;

private:
    // Asks for a double-buffered RGB visual of the given depth, accelerated
    // or not; the visual itself is chosen when the window is created.
    static void FillAndSelectPixelFormat(int16_t depth, bool accelerated);
    // The back end takes the window: for OpenGL the context, its target,
    // the extension and renderer tests.
    static bool AttachOpenGLToWindow();
    // Returns false when no event was pending.
    static bool handleOneEvent();
};

#endif
