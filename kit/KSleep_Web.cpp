// The page's game loops run under Asyncify: a wait must hand the browser back
// its thread, or nothing is drawn, heard or read while it lasts. The kit's
// pacing sleeps with nanosleep and clock_nanosleep, so in the page both are
// these: a timer for the whole milliseconds (the browser's own timers are
// that fine) and a spin on the clock for what is left of the last one.
#include <emscripten.h>

#include <cerrno>
#include <ctime>

namespace {
int sleepFor(double milliseconds) {
    const double end = emscripten_get_now() + milliseconds;
    if (milliseconds >= 1.0) emscripten_sleep(static_cast<unsigned>(milliseconds));
    while (emscripten_get_now() < end) {
    }
    return 0;
}

double toMilliseconds(const timespec &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6; }
} // namespace

extern "C" int nanosleep(const timespec *wait, timespec *left) {
    if (!wait || wait->tv_nsec < 0 || wait->tv_nsec >= 1000000000) {
        errno = EINVAL;
        return -1;
    }
    if (left) *left = timespec{0, 0};
    return sleepFor(toMilliseconds(*wait));
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec *wait, timespec *left) {
    if (!wait || wait->tv_nsec < 0 || wait->tv_nsec >= 1000000000) return EINVAL;
    double milliseconds = toMilliseconds(*wait);
    if (flags & TIMER_ABSTIME) {
        timespec now;
        if (clock_gettime(clock, &now) != 0) return EINVAL;
        milliseconds -= toMilliseconds(now);
    }
    if (left) *left = timespec{0, 0};
    return milliseconds > 0.0 ? sleepFor(milliseconds) : 0;
}
