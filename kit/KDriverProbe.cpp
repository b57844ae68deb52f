// Which OpenGL driver the desktop offers, asked by a child process: making a
// context loads the driver, and its memory (tens of megabytes for a software
// rasteriser) would stay with the game for good even if it then drew on the
// processor. The child connects to the desktop on its own, makes a hidden
// window with a context, writes what the driver calls itself and ends.
#include "kit/KBackEnd.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

pid_t gProbe = -1;
int gAnswer = -1;

std::string lower(const GLubyte *text) {
    std::string s = text ? reinterpret_cast<const char *>(text) : "";
    if (s.size() > 2047) s.resize(2047);
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// In the child: one line each, accelerated visual (0 or 1), vendor, renderer.
void probe(int answer) {
    // Reading two strings needs no more than one rasteriser thread.
    setenv("LP_NUM_THREADS", "1", 0);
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
    if (!context || SDL_GL_MakeCurrent(window, context) != 0) return;
    const std::string text = std::string(accelerated ? "1" : "0") + "\n" + lower(glGetString(GL_VENDOR)) + "\n" +
                             lower(glGetString(GL_RENDERER)) + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(answer, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

} // namespace

void startDriverProbe() {
    if (gProbe > 0) return;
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
    gProbe = child;
    gAnswer = ends[0];
}

sDriver driverProbeResult() {
    static sDriver last;
    if (gProbe <= 0) return last;
    std::string text;
    // A loaded machine may take seconds to start a driver; a probe that hangs
    // is given up, and the processor draws.
    const int timeoutMs = 20000;
    for (int waited = 0; waited < timeoutMs;) {
        pollfd p{gAnswer, POLLIN, 0};
        const int ready = poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        char chunk[512];
        const ssize_t n = read(gAnswer, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, size_t(n));
    }
    close(gAnswer);
    gAnswer = -1;
    kill(gProbe, SIGKILL);
    while (waitpid(gProbe, nullptr, 0) < 0 && errno == EINTR) {
    }
    gProbe = -1;

    sDriver driver;
    std::istringstream lines(text);
    std::string accelerated;
    driver.found = std::getline(lines, accelerated) && std::getline(lines, driver.vendor) &&
                   std::getline(lines, driver.renderer);
    driver.acceleratedVisual = driver.found && accelerated == "1";
    last = driver;
    return driver;
}
