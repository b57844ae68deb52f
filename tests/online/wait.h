#ifndef ZIMBREL_TESTS_ONLINE_WAIT_H
#define ZIMBREL_TESTS_ONLINE_WAIT_H

#include <chrono>
#include <thread>

// Waits until done() holds, at most ms milliseconds; returns done()'s last answer.
template <class F>
bool WaitFor(F done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

#endif
