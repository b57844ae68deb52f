// Preloaded into a program (LD_PRELOAD) to record when it presents each frame:
// every call of SDL_GL_SwapWindow or SDL_UpdateWindowSurface (OpenGL or the
// processor drawing) appends the monotonic clock, in nanoseconds (8 bytes,
// native order), to the file named by ZIMBREL_FRAME_PROBE, then presents as
// usual. A measuring tool's shim; the game knows nothing of it.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

namespace {

void Record() {
    static const int file = [] {
        const char *name = std::getenv("ZIMBREL_FRAME_PROBE");
        return name ? open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (file >= 0 && write(file, &ns, sizeof ns) != sizeof ns) std::abort();
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window *window) {
    using tSwap = void (*)(SDL_Window *);
    static const tSwap real = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    Record();
    if (real) real(window);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window *window) {
    using tUpdate = int (*)(SDL_Window *);
    static const tUpdate real = reinterpret_cast<tUpdate>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    Record();
    return real ? real(window) : -1;
}
