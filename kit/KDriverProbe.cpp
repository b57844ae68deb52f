// Which OpenGL driver the desktop offers, asked by a child process: making a
// context loads the driver, and its memory (tens of megabytes for a software
// rasteriser) would stay with the game for good even if it then drew on the
// processor. The child connects to the desktop on its own, makes a hidden
// window with a context, writes what the driver calls itself and ends.
#include "kit/KBackEnd.h"

#include <GL/glx.h>
#include <SDL.h>
#include <SDL_opengl.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

std::string lower(const GLubyte *text) {
    std::string s = text ? reinterpret_cast<const char *>(text) : "";
    if (s.size() > 2047) s.resize(2047);
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void answer(int fd, bool accelerated) {
    const std::string text = std::string(accelerated ? "1" : "0") + "\n" + lower(glGetString(GL_VENDOR)) + "\n" +
                             lower(glGetString(GL_RENDERER)) + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Straight through GLX on an X desktop: a hidden one-pixel window and a
// context on it, without the rest of a video layer's start.
bool probeGLX(int fd) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return false;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual) return true;
    const ::Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes settings{};
    settings.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    const ::Window window =
        XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual, CWColormap, &settings);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    if (context && glXMakeCurrent(display, window, context)) answer(fd, true);
    return true;
}

// Elsewhere (a Wayland desktop) through SDL.
void probeSDL(int fd) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Window *window = nullptr;
    bool accelerated = false;
    for (int attempt = 0; attempt < 2 && !window; ++attempt) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        accelerated = attempt == 0;
        if (accelerated) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
        window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }
    if (!window) return;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context && SDL_GL_MakeCurrent(window, context) == 0) answer(fd, accelerated);
}

// In the child: one line each, accelerated visual (0 or 1), vendor, renderer.
void probe(int fd) {
    // Reading two strings needs no more than one rasteriser thread.
    setenv("LP_NUM_THREADS", "1", 0);
    const char *display = std::getenv("DISPLAY");
    if (!(display && *display && probeGLX(fd))) probeSDL(fd);
}

} // namespace

namespace {

// The probe's state: built on first use, as the window object may be built
// before this file's own objects are.
struct sProbe {
    pid_t child = -1;
    int answer = -1;
    std::string desktop; // the desktop asked
    bool answered = false;
    sDriver driver;
};

sProbe &probeState() {
    static sProbe state;
    return state;
}

std::string desktopNamed() {
    const char *x = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    return std::string(x ? x : "") + "|" + (wayland ? wayland : "");
}

} // namespace

void endDriverProbe() {
    sProbe &state = probeState();
    if (state.child <= 0) return;
    close(state.answer);
    state.answer = -1;
    kill(state.child, SIGKILL);
    while (waitpid(state.child, nullptr, 0) < 0 && errno == EINTR) {
    }
    state.child = -1;
}

void startDriverProbe() {
    sProbe &state = probeState();
    const std::string desktop = desktopNamed();
    if ((state.child > 0 || state.answered) && desktop == state.desktop) return;
    endDriverProbe();
    state.desktop = desktop;
    state.answered = false;
    state.driver = {};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        probe(ends[1]);
        // Nothing of the parent's is torn down here: no destructors, no exit handlers.
        _exit(0);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return;
    }
    state.child = child;
    state.answer = ends[0];
}

sDriver driverProbeResult() {
    startDriverProbe();
    sProbe &state = probeState();
    if (state.child <= 0) return state.driver;
    std::string text;
    // The probe has had the start-up dialog's time already; one that has not
    // answered three seconds after the window is asked for is given up, and
    // the processor draws, which is never wrong.
    const int timeoutMs = 3000;
    for (int waited = 0; waited < timeoutMs;) {
        pollfd p{state.answer, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        char chunk[512];
        const ssize_t n = read(state.answer, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, size_t(n));
        // The whole answer is in once its three lines are: the child's
        // ending (its driver unloading) is not waited for.
        if (std::count(text.begin(), text.end(), '\n') >= 3) break;
    }
    endDriverProbe();

    std::istringstream lines(text);
    std::string accelerated;
    state.driver.found = std::getline(lines, accelerated) && std::getline(lines, state.driver.vendor) &&
                         std::getline(lines, state.driver.renderer);
    state.driver.acceleratedVisual = state.driver.found && accelerated == "1";
    state.answered = true;
    return state.driver;
}
