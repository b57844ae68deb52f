#ifndef ZIMBREL_TESTS_KIT_INPUT_INPUTDESK_H
#define ZIMBREL_TESTS_KIT_INPUT_INPUTDESK_H

// A desk of its own for each input test program: a private Xvfb server (so
// keys and pointer moves never reach another program's window, nor reach us
// from one), the game window opened on it through KWindow, and xdotool to
// press keys and move the mouse the way a player would.
#include "kit/KInput.h"
#include "kit/KWindow.h"
#include "tests/harness/Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desk {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Starts a program with its arguments as given (no shell), its messages
// dropped unless `talk`; -1 on failure. The program ends with the test
// program, even one that crashed.
inline pid_t start(const std::vector<std::string> &args, bool talk = true) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (!talk) dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

inline bool finish(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool run(const std::vector<std::string> &args) { return finish(start(args)); }

inline bool xdotool(const std::vector<std::string> &args) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return run(all);
}

// Polls until the condition holds, for at most a second: the server delivers
// what xdotool sent a moment after xdotool has returned.
inline bool eventually(const std::function<bool()> &condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The private X server, with a German keyboard layout so that keys named by
// their label (Z, Y) sit elsewhere than on a US keyboard. It is stopped at
// exit, after the game window (made later, so destroyed sooner) has let go.
class Server : public ::testing::Environment {
public:
    void SetUp() override {
        gServer = new harness::CXvfb(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(gServer->ok()) << "Xvfb is needed";
        std::atexit(stop);
        setenv("DISPLAY", gServer->display().c_str(), 1);
        ASSERT_TRUE(run({"setxkbmap", "de"}));
    }

private:
    static void stop() { delete gServer; }
    static inline harness::CXvfb *gServer = nullptr;
};

// The game window, opened once per program and handed to KInput as the shell does.
inline bool openGameWindow(bool windowed) {
    static KWindow window;
    static const bool opened = [&] {
        window.createGameWindow(640, 480, 16, windowed, "kit_input");
        KInput::initInput(KWindow::getWindowHandle());
        return KWindow::getWindowHandle() != nullptr;
    }();
    return opened;
}

// Where a game pixel's top-left corner lies on the desktop.
inline void windowOrigin(int &x, int &y) {
    SDL_GetWindowPosition(static_cast<SDL_Window *>(KWindow::getWindowHandle()), &x, &y);
}

inline bool movePointerTo(int desktopX, int desktopY) {
    return xdotool({"mousemove", std::to_string(desktopX), std::to_string(desktopY)});
}

} // namespace desk

#endif
