// Preloaded into a program (LD_PRELOAD) to record when it ends each frame: the
// kit calls zimbrel_frame_drawn, when a preloaded library defines it, as it
// hands the frame to the screen (or would, for a frame that changed nothing,
// which the processor does not present); every call appends
// the monotonic clock, in nanoseconds (8 bytes, native order), to the file
// named by ZIMBREL_FRAME_PROBE. A measuring tool's shim.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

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

extern "C" void zimbrel_frame_drawn() { Record(); }
