#include "tests/harness/Harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char **environ;

namespace fs = std::filesystem;

namespace harness {
namespace {

// The current environment with the given NAME=value entries replacing or
// added; of two entries with one name, the later wins.
std::vector<std::string> mergedEnvironment(const std::vector<std::string> &overrides) {
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char **e = environ; *e; ++e) result.push_back(*e);
    for (const std::string &o : overrides) {
        result.erase(std::remove_if(result.begin(), result.end(),
                                    [&](const std::string &entry) { return nameOf(entry) == nameOf(o); }),
                     result.end());
        result.push_back(o);
    }
    return result;
}

std::vector<char *> pointers(std::vector<std::string> &strings) {
    std::vector<char *> p;
    for (std::string &s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

int64_t nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Child side of fork: standard output to outFd (or /dev/null), errors to errFd
// (or /dev/null), then exec. Only async-signal-safe calls here.
[[noreturn]] void execChild(std::vector<char *> &argv, std::vector<char *> &envp, const char *cwd, int outFd, int errFd,
                            int keepFd) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
    dup2(errFd >= 0 ? errFd : null, 2);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) close(fd);
    }
    if (cwd && chdir(cwd) != 0) _exit(127);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Waits for a child with a deadline; the exit code, 128 + signal, or -1 on time-out.
int waitChild(pid_t pid, int timeoutMs) {
    int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        if (nowMs() >= deadline) return -1;
        pause(10);
    }
}

void stopProcess(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (waitChild(pid, 2000) != -1) return;
    kill(pid, SIGKILL);
    waitChild(pid, 2000);
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the pictures drawn anywhere on a server's screen, through a connection
// of its own: the game presents what changed in each frame that changed
// something (on the processor, a few small rectangles, each drawn by the
// server apart), while the start-up dialog and the video driver notice draw
// only when something changes. The drawings of one moment of the server's
// clock make one picture; tiny ones (a pointer, say) make none.
class CDrawingWatch {
public:
    explicit CDrawingWatch(const std::string &display) : _d(XOpenDisplay(display.c_str())) {
        int error;
        if (_d && XDamageQueryExtension(_d, &_damageEvent, &error))
            _damage = XDamageCreate(_d, DefaultRootWindow(_d), XDamageReportRawRectangles);
    }
    ~CDrawingWatch() {
        if (!_d) return;
        if (_damage) XDamageDestroy(_d, _damage);
        XCloseDisplay(_d);
    }
    CDrawingWatch(const CDrawingWatch &) = delete;
    CDrawingWatch &operator=(const CDrawingWatch &) = delete;

    // Forgets every picture the server drew before this moment.
    void restart() {
        _since = nowMs();
        if (!_damage) return;
        XSync(_d, False);
        while (XPending(_d)) next();
        _pictures = 0;
    }

    // Waits until at least minMs have passed since restart() and `pictures` have
    // been drawn since, or until nothing has been drawn for idleMs.
    void await(int pictures, int minMs, int idleMs) {
        int64_t lastDrawn = _since;
        for (;;) {
            while (_damage && XPending(_d)) {
                if (next()) lastDrawn = nowMs();
            }
            const int64_t now = nowMs();
            if (now - _since >= minMs && (_pictures >= pictures || now - lastDrawn >= idleMs)) return;
            if (!_damage) {
                pause(10);
                continue;
            }
            pollfd p{ConnectionNumber(_d), POLLIN, 0};
            poll(&p, 1, 10);
        }
    }

private:
    // Takes one event; true when it ends a picture.
    bool next() {
        XEvent e;
        XNextEvent(_d, &e);
        if (e.type != _damageEvent + XDamageNotify) return false;
        const auto &drawn = reinterpret_cast<const XDamageNotifyEvent &>(e);
        // A frame's rectangles are drawn within a millisecond, but a loaded server can
        // be held up between two of them; frames come 14 ms apart. Two frames the
        // server drew close together count as one, so a wait lasts longer, never shorter.
        if (drawn.timestamp - _pictureTime > kOneMomentMs) {
            _pictureTime = drawn.timestamp;
            _pictureArea = 0;
            _counted = false;
        }
        _pictureArea += long(drawn.area.width) * drawn.area.height;
        if (_counted || _pictureArea < kSmallest) return false;
        _counted = true;
        ++_pictures;
        return true;
    }

    static constexpr int kSmallest = 16 * 16;
    static constexpr Time kOneMomentMs = 8;
    // The picture being drawn: when it began on the server's clock, its area so far, whether it counts yet.
    Time _pictureTime = 0;
    long _pictureArea = 0;
    bool _counted = true;
    Display *_d;
    int _damageEvent = 0;
    Damage _damage = 0;
    int64_t _since = 0;
    int _pictures = 0;
};

// The game reads the pointer and the keys as they stand once a frame, and a
// loaded machine may leave a long time between two frames. So each press and
// each release is kept until the screen has shown three new pictures (two whole
// frames at least, one of which read it), and a press for 100 ms at least.
// A window that stops drawing ends the wait after a second without a picture:
// the dialog reads its input from events, which wait for it, and the video
// driver notice looks at the button every 10 ms.
void sendInput(const std::string &display, const std::vector<std::string> &xdotool, int minMs, int idleMs = 1000) {
    CDrawingWatch watch(display);
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), xdotool.begin(), xdotool.end());
    run(argv, {"DISPLAY=" + display});
    watch.restart();
    watch.await(3, minMs, idleMs);
}
const int kPressMs = 100;
// A move is waited for until the server has put the pointer there; a screen that
// draws shows its three pictures meanwhile, a still one needs no second to read it.
const int kMoveIdleMs = 200;
} // namespace

sColour sImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const uint8_t *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

double sImage::shareNear(const sRect &r, sColour c, int tolerance) const {
    long near = 0, all = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            sColour p = at(x, y);
            ++all;
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                std::abs(p.b - c.b) <= tolerance)
                ++near;
        }
    }
    return all ? static_cast<double>(near) / all : 0.0;
}

sColour sImage::mean(const sRect &r) const {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            sColour p = at(x, y);
            if (p.r < 0) continue;
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++n;
        }
    }
    if (!n) return {-1, -1, -1};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

void pause(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

int run(const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string *output, int timeoutMs) {
    std::vector<std::string> args = argv, envs = mergedEnvironment(env);
    std::vector<char *> argp = pointers(args), envp = pointers(envs);
    int pipeFds[2] = {-1, -1};
    if (output && pipe(pipeFds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) execChild(argp, envp, nullptr, pipeFds[1], -1, -1);
    if (output) {
        close(pipeFds[1]);
        output->clear();
        int64_t deadline = nowMs() + timeoutMs;
        pollfd p{pipeFds[0], POLLIN, 0};
        char buffer[4096];
        while (nowMs() < deadline) {
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
            if (n <= 0) break;
            output->append(buffer, static_cast<size_t>(n));
        }
        close(pipeFds[0]);
    }
    int code = waitChild(pid, timeoutMs);
    if (code == -1) stopProcess(pid);
    return code >= 128 ? -1 : code;
}

pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &cwd,
            const std::string &logFile) {
    std::vector<std::string> args = argv, envs = mergedEnvironment(env);
    std::vector<char *> argp = pointers(args), envp = pointers(envs);
    int logFd = logFile.empty() ? -1 : open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = fork();
    if (pid == 0) execChild(argp, envp, cwd.c_str(), logFd, logFd, -1);
    if (logFd >= 0) close(logFd);
    return pid;
}

int displayNumberBase() {
    const char *base = std::getenv("ZIMBREL_TEST_DISPLAY_BASE");
    const int chosen = base && *base ? std::atoi(base) : 0;
    return chosen > 0 ? chosen : 300;
}

CXvfb::CXvfb(int width, int height) : _width(width), _height(height) {
    // Our own pick of a display number, well away from the ones people use by
    // hand: the first free one from a start spread by the process id over the
    // 600 numbers from the base (300, or ZIMBREL_TEST_DISPLAY_BASE), and never
    // one with a socket but no lock (a server
    // started without locking would take our clients). The server reports on the pipe once it
    // accepts clients; if another server won the number it exits and the next
    // number is tried. It never resets: by default a server starts afresh each
    // time its last client leaves, and refuses or drops the clients that
    // connect meanwhile (a game starting while the test polls for its window).
    // Numbers left taken by killed servers are passed over without counting.
    const int first = displayNumberBase() + static_cast<int>(getpid() % 600);
    for (int n = first, launched = 0; n < first + 2000 && launched < 20 && _display.empty(); ++n) {
        if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        ++launched;
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {"Xvfb",
                                         ":" + std::to_string(n),
                                         "-displayfd",
                                         std::to_string(fds[1]),
                                         "-screen",
                                         "0",
                                         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                         "-nolisten",
                                         "tcp",
                                         "-noreset"};
        std::vector<std::string> envs = mergedEnvironment({});
        std::vector<char *> argp = pointers(args), envp = pointers(envs);
        pid_t pid = fork();
        if (pid == 0) {
            // The server ends with the test program, even one that crashed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execChild(argp, envp, nullptr, -1, -1, fds[1]);
        }
        close(fds[1]);
        std::string number;
        // A loaded machine can take long to start it; waiting beats killing it half-started.
        int64_t deadline = nowMs() + 30000;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && nowMs() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 50) <= 0) continue;
            char c;
            if (read(fds[0], &c, 1) != 1) break;
            number += c;
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) {
            _pid = pid;
            _display = ":" + number.substr(0, number.find('\n'));
        } else {
            stopProcess(pid);
        }
    }
}

CXvfb::~CXvfb() { stopProcess(_pid); }

void CXvfb::crash() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitChild(_pid, 5000);
    _pid = -1;
}

std::vector<std::string> CXvfb::findWindows(const std::string &titlePattern) const {
    std::string out;
    run({"xdotool", "search", "--onlyvisible", "--name", titlePattern}, {displayEnv()}, &out, 5000);
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) ids.push_back(line);
    }
    return ids;
}

std::string CXvfb::waitWindow(const std::string &titlePattern, int timeoutMs) const {
    int64_t deadline = nowMs() + timeoutMs;
    do {
        std::vector<std::string> ids = findWindows(titlePattern);
        if (!ids.empty()) return ids.front();
        pause(50);
    } while (nowMs() < deadline);
    return "";
}

bool CXvfb::geometry(const std::string &window, sRect &r) const {
    std::string out;
    if (run({"xdotool", "getwindowgeometry", "--shell", window}, {displayEnv()}, &out, 5000) != 0) return false;
    int found = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::string key = line.substr(0, line.find('='));
        int value = std::atoi(line.substr(line.find('=') + 1).c_str());
        if (key == "X") r.x = value, ++found;
        if (key == "Y") r.y = value, ++found;
        if (key == "WIDTH") r.w = value, ++found;
        if (key == "HEIGHT") r.h = value, ++found;
    }
    return found == 4;
}

void CXvfb::mouseDown(const std::string &window, int x, int y) const {
    // The game reads the pointer's x, its y and the button one after the other:
    // a press sent with the move could meet an x from before the move and a y
    // from after it. So the pointer arrives first, as a hand would bring it.
    sendInput(_display, {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}, 0,
              kMoveIdleMs);
    sendInput(_display, {"mousedown", "1"}, kPressMs);
}

void CXvfb::mouseUp() const { sendInput(_display, {"mouseup", "1"}, 0); }

void CXvfb::click(const std::string &window, int x, int y) const {
    mouseDown(window, x, y);
    mouseUp();
}

void CXvfb::clickQueued(const std::string &window, int x, int y) const {
    run({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
        {displayEnv()});
}

void CXvfb::pressKey(const std::string &key) const {
    sendInput(_display, {"keydown", key}, kPressMs);
    sendInput(_display, {"keyup", key}, 0);
}

void CXvfb::waitFrames(int count) const {
    CDrawingWatch watch(_display);
    watch.restart();
    watch.await(count, 0, 1000);
}

bool CXvfb::closeWindow(const std::string &window) const {
    Display *d = XOpenDisplay(_display.c_str());
    if (!d) return false;
    Window w = std::strtoul(window.c_str(), nullptr, 10);
    XEvent e;
    std::memset(&e, 0, sizeof(e));
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return sent != 0;
}

sImage CXvfb::screenshot() const {
    sImage image;
    Display *d = XOpenDisplay(_display.c_str());
    if (!d) return image;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XImage *shot =
        XGetWindowAttributes(d, root, &a) ? XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr;
    if (shot) {
        // The server's 24-bit screens: 8 bits a channel, wherever the masks put them.
        auto channel = [](unsigned long pixel, unsigned long mask) {
            return static_cast<uint8_t>((pixel & mask) >> __builtin_ctzl(mask));
        };
        image.width = shot->width;
        image.height = shot->height;
        image.rgb.resize(static_cast<size_t>(shot->width) * shot->height * 3);
        uint8_t *out = image.rgb.data();
        // Read in place when the pixels are 32-bit words in this machine's order, else one by one.
        const uint32_t one = 1;
        const bool native = shot->bits_per_pixel == 32 &&
                            (shot->byte_order == LSBFirst) == (*reinterpret_cast<const uint8_t *>(&one) == 1);
        for (int y = 0; y < shot->height; ++y) {
            const char *row = shot->data + static_cast<size_t>(y) * shot->bytes_per_line;
            for (int x = 0; x < shot->width; ++x, out += 3) {
                uint32_t word;
                if (native) std::memcpy(&word, row + static_cast<size_t>(x) * 4, 4);
                const unsigned long p = native ? word : XGetPixel(shot, x, y);
                out[0] = channel(p, shot->red_mask);
                out[1] = channel(p, shot->green_mask);
                out[2] = channel(p, shot->blue_mask);
            }
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(d);
    return image;
}

std::string builtGameFolder() { return ZIMBREL_GAME_FOLDER; }

CGame::CGame(const CXvfb &x) : _x(x) {
    makeScratchFolder();
    if (_folder.empty()) return;
    _program = _folder + "/zimbrel";
    _data = _folder + "/data";
    std::error_code error;
    fs::copy_file(builtGameFolder() + "/zimbrel", _program, error);
    fs::copy(builtGameFolder() + "/data", _data, fs::copy_options::recursive, error);
}

CGame::CGame(const CXvfb &x, const std::string &program, const std::string &dataFolder)
    : _x(x), _program(program), _data(dataFolder) {
    makeScratchFolder();
}

void CGame::makeScratchFolder() {
    char name[] = "/tmp/zimbrel scratch XXXXXX";
    if (!mkdtemp(name)) return;
    _folder = name;
    std::error_code error;
    fs::create_directory(home(), error);
    // Stands in for the desktop's opener: records each address, opens nothing.
    fs::create_directory(_folder + "/bin", error);
    std::ofstream opener(_folder + "/bin/xdg-open");
    opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$ZIMBREL_TEST_URL_LOG\"\n";
    opener.close();
    fs::permissions(_folder + "/bin/xdg-open", fs::perms::owner_all, error);
}

CGame::~CGame() {
    stopProcess(_pid);
    if (!_folder.empty()) {
        std::error_code error;
        fs::remove_all(_folder, error);
    }
}

bool CGame::start(const std::vector<std::string> &extraEnv, const std::vector<std::string> &args) {
    if (_folder.empty() || !_x.ok()) return false;
    const char *path = std::getenv("PATH");
    // Empty XDG folders count as unset: the game's home decides. The drivers'
    // caches stay where they were, so a new home costs no shader compiling.
    const char *cache = std::getenv("XDG_CACHE_HOME"), *realHome = std::getenv("HOME");
    const std::string cacheFolder = cache && *cache         ? cache
                                    : realHome && *realHome ? std::string(realHome) + "/.cache"
                                                            : "";
    std::vector<std::string> env = {_x.displayEnv(),
                                    "SDL_AUDIODRIVER=dummy",
                                    "PATH=" + _folder + "/bin:" + (path ? path : "/usr/bin:/bin"),
                                    "ZIMBREL_TEST_URL_LOG=" + _folder + "/urls.log",
                                    "HOME=" + home(),
                                    "XDG_CONFIG_HOME=",
                                    "XDG_DATA_HOME=",
                                    "XDG_CACHE_HOME=" + cacheFolder};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argv = {_program};
    argv.insert(argv.end(), args.begin(), args.end());
    _pid = spawn(argv, env, "/", _folder + "/game.log");
    return _pid > 0;
}

bool CGame::running() {
    if (_pid <= 0) return false;
    int status;
    pid_t r = waitpid(_pid, &status, WNOHANG);
    if (r == 0) return true;
    _pid = -1;
    return false;
}

bool CGame::waitExit(int timeoutMs, int &exitCode) {
    if (_pid <= 0) return false;
    exitCode = waitChild(_pid, timeoutMs);
    if (exitCode == -1) return false;
    _pid = -1;
    return true;
}

double CGame::cpuSeconds() const { return processCpuSeconds(_pid); }

double processCpuSeconds(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string s; fields >> s;) f.push_back(s);
    // After the name: state is field 3, user and system time are fields 14 and 15.
    if (f.size() < 13) return -1.0;
    return (std::atof(f[11].c_str()) + std::atof(f[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int64_t processCpuNs(pid_t pid) {
    std::error_code error;
    int64_t sum = 0;
    bool found = false;
    for (const auto &task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        // The first field: time spent on a processor.
        const std::string stat = readFile(task.path().string() + "/schedstat");
        if (stat.empty()) continue;
        sum += std::atoll(stat.c_str());
        found = true;
    }
    return found ? sum : -1;
}

long peakResidentKb(pid_t pid) {
    std::istringstream lines(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

std::vector<std::string> CGame::openedUrls() const {
    std::vector<std::string> urls;
    std::istringstream lines(readFile(_folder + "/urls.log"));
    for (std::string line; std::getline(lines, line);) urls.push_back(line);
    return urls;
}

bool CGame::fileExists(const std::string &relative) const { return fs::exists(_folder + "/" + relative); }

std::string CGame::log() const { return readFile(_folder + "/game.log"); }

} // namespace harness
