// The whole game under a private Xvfb with things going wrong around it: data
// files missing, empty, cut short or garbage; a damaged, unreadable or
// unwritable settings file; no audio device; the focus taken away and given
// back; a close request at every screen and transition; the display lost, a
// hang-up; FIFOs and small files that promise huge ones in place of data
// files; a program folder of any length; no program to open a web address.
// Each case expects no crash (exit code 0, 1 for a lost display) and what the
// game is to do: a silent default, the stated message boxes (closed here as
// they come up), or a silent game.
//
// Where the game stands is told by the frames it presents, timed by the
// preloaded frame probe of the benchmarks: the road into a match is
// dialog, notice, main menu, pre-game screen, then after Play 20 frames of fade
// to black, 26 of the are-you-ready picture coming in and 26 going out, 40 from
// black to the match and 210 of the glass opening.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/BoxCaptions.h"
#include "tests/harness/Harness.h"

namespace fs = std::filesystem;
using harness::CGame;
using harness::CXvfb;

namespace {

const char *kDialogTitle = "^Welcome to Zimbrel !$";
const char *kGameTitle = "^Zimbrel$";

int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes) c = char(random());
    return bytes;
}

// Where the game is along the road; Play(n) is n frames after the click on Play.
enum EStage { DIALOG, NOTICE, MENU, OPTIONS, PREGAME, PLAY, PAUSE, BACK_TO_MENU, END };
const char *const kStageNames[] = {"dialog",    "notice", "main menu",    "options", "pre-game",
                                   "the match", "pause",  "back to menu", "the end"};

// A window of the test's own that takes the focus from the game.
class COtherWindow {
public:
    explicit COtherWindow(const std::string &display) : _display(XOpenDisplay(display.c_str())) {
        if (!_display) return;
        _window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(_display, _window, StructureNotifyMask);
        XMapWindow(_display, _window);
        // Only a window on screen can take the focus.
        for (XEvent e; XNextEvent(_display, &e), e.type != MapNotify;) {
        }
        XSetInputFocus(_display, _window, RevertToParent, CurrentTime);
        XSync(_display, False);
    }
    ~COtherWindow() {
        if (!_display) return;
        XDestroyWindow(_display, _window);
        XCloseDisplay(_display);
    }
    COtherWindow(const COtherWindow &) = delete;
    COtherWindow &operator=(const COtherWindow &) = delete;

private:
    Display *_display;
    Window _window = 0;
};

// One run of the game: the road through its screens, with every message box
// that comes up recorded by its caption and closed.
class CRun {
public:
    CRun() : _probe(_game.folder() + "/frames.probe") {}
    ~CRun() {
        std::error_code error;
        if (!_probeFolder.empty()) fs::remove_all(_probeFolder, error);
    }
    CRun(const CRun &) = delete;
    CRun &operator=(const CRun &) = delete;

    CGame &game() { return _game; }
    CXvfb &x() { return _x; }
    // The captions of the boxes shown: closed windows, and those printed to the
    // game's output where no box can be drawn (Xvfb has none of the fonts SDL's
    // boxes need), as "caption: text".
    std::vector<std::string> boxes() const {
        std::vector<std::string> all = _windowBoxes;
        for (const std::string &box : BoxesIn(_game.log(), folder() + "/")) all.push_back(box);
        return all;
    }
    const std::string &folder() const { return _game.folder(); }
    const std::string &probe() const { return _probe; }
    const std::string &dialog() const { return _dialog; }

    bool Start(std::vector<std::string> env = {}) {
        // A copy that any user may load, for a user who may not enter the
        // build's folder (a clone in a private home); in a folder without a
        // space, as LD_PRELOAD splits at spaces.
        char probeFolder[] = "/tmp/zimbrel-probe-XXXXXX";
        if (!mkdtemp(probeFolder)) return false;
        _probeFolder = probeFolder;
        const std::string probeLibrary = _probeFolder + "/frame_probe.so";
        std::error_code error;
        fs::copy_file(ZIMBREL_FRAME_PROBE, probeLibrary, error);
        const fs::perms readable = fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(_probeFolder, readable, error);
        fs::permissions(probeLibrary, readable, error);
        env.insert(env.end(), {"LD_PRELOAD=" + probeLibrary, "ZIMBREL_FRAME_PROBE=" + _probe});
        if (!_x.ok() || !_game.start(env)) return false;
        // A loaded machine may take long to start the game.
        _dialog = _x.waitWindow(kDialogTitle, 30000);
        harness::sRect d;
        if (_dialog.empty() || !_x.geometry(_dialog, d)) return false;
        // The dialog takes clicks once it has drawn its grey face.
        const harness::sRect okFace{d.x + 274, d.y + 176, 20, 16};
        for (int i = 0; i < 50 && _x.screenshot().shareNear(okFace, {212, 208, 200}) < 0.9; ++i) harness::pause(100);
        return true;
    }

    // Runs the road up to the stage (for PLAY and BACK_TO_MENU, up to that many frames
    // after the click on Play or the press of Escape).
    bool Reach(EStage stage, int frames = 0) {
        while (_stage < stage) {
            if (!Next()) return false;
        }
        if (frames == 0) return true;
        return WaitFrames(frames, stage == PLAY ? _played : stage == BACK_TO_MENU ? _escaped : NowNs());
    }

    // The whole road to its end: a close request from the main menu, after a match.
    bool Finish() { return Reach(END); }

    // Frames presented after `from` (default now), up to n, within timeoutMs from now;
    // boxes are closed meanwhile.
    int FramesWithin(int n, int timeoutMs, int64_t from = NowNs()) {
        const int64_t deadline = NowNs() + int64_t(timeoutMs) * 1000000;
        int seen = 0;
        while (NowNs() < deadline) {
            CloseBoxes();
            // Read once: the probe's file grows while the game runs.
            const std::vector<int64_t> &frames = Frames();
            seen = int(std::count_if(frames.begin(), frames.end(), [&](int64_t f) { return f > from; }));
            if (seen >= n) break;
            harness::pause(10);
        }
        return seen;
    }
    // A busy machine starves the game (it runs at the lowest priority), hence the long wait.
    bool WaitFrames(int n, int64_t from = NowNs()) { return FramesWithin(n, 60000, from) >= n; }

    bool Close() { return _x.closeWindow(_stage == DIALOG ? _dialog : _window); }

    // The exit code once the game has ended (boxes are closed meanwhile), -1 if it did not.
    int ExitCode(int timeoutMs = 15000) {
        int code = -1;
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (_game.waitExit(50, code)) return code;
            CloseBoxes();
        }
        return -1;
    }

    void CloseBoxes() {
        for (const std::string &w : _x.findWindows(".")) {
            if (w == _window || w == _dialog) continue;
            std::string name;
            harness::run({"xdotool", "getwindowname", w}, {_x.displayEnv()}, &name);
            if (!name.empty() && name.back() == '\n') name.pop_back();
            // The game's own window, before it is known, and windows not yet named.
            if (name.empty() || (name == "Zimbrel" && _window.empty())) continue;
            _windowBoxes.push_back(name);
            _x.closeWindow(w);
            harness::pause(50);
        }
    }

    // Where the road stopped, if it did, and what the game printed.
    std::string Log() const { return std::string("stopped at ") + kStageNames[_stage] + "\n" + _game.log(); }

private:
    const std::vector<int64_t> &Frames() {
        const std::string bytes = ReadAll(_probe);
        _frames.resize(bytes.size() / sizeof(int64_t));
        std::copy_n(bytes.data(), _frames.size() * sizeof(int64_t), reinterpret_cast<char *>(_frames.data()));
        return _frames;
    }

    // The harness's input returns once the screen has changed: frames are counted
    // from the moment each click is sent.
    int64_t Click(int gx, int gy) {
        const int64_t sent = NowNs();
        _x.click(_window, gx, gy);
        CloseBoxes();
        return sent;
    }
    int64_t PressKey(const char *key) {
        const int64_t sent = NowNs();
        _x.pressKey(key);
        return sent;
    }

    // One step along the road.
    bool Next() {
        int64_t sent = NowNs();
        switch (_stage) {
        case DIALOG:
            _x.clickQueued(_dialog, 307, 184);
            for (int waited = 0; waited < 20000 && _window.empty(); waited += 100) {
                CloseBoxes();
                const std::vector<std::string> windows = _x.findWindows(kGameTitle);
                if (!windows.empty()) _window = windows.front();
            }
            if (_window.empty()) return false;
            _stage = NOTICE;
            // The black first frame, then the notice drawn twice.
            return WaitFrames(3, sent);
        case NOTICE:
            sent = Click(400, 420);
            _stage = MENU;
            // The logo drops and the buttons slide in.
            return WaitFrames(70, sent);
        case MENU:
            sent = Click(320, 250);
            _stage = OPTIONS;
            return WaitFrames(50, sent);
        case OPTIONS:
            if (!WaitFrames(50, Click(40, 470))) return false;
            sent = Click(320, 170);
            _stage = PREGAME;
            return WaitFrames(50, sent);
        case PREGAME:
            _played = Click(320, 450);
            _stage = PLAY;
            return true;
        case PLAY:
            // Into the round, then P.
            if (!WaitFrames(400, _played)) return false;
            // The key's release has stood a second on the still pause screen when this returns.
            PressKey("p");
            _stage = PAUSE;
            return true;
        case PAUSE:
            if (!WaitFrames(30, PressKey("p"))) return false;
            _escaped = PressKey("Escape");
            _stage = BACK_TO_MENU;
            return true;
        case BACK_TO_MENU:
            if (!WaitFrames(90, _escaped)) return false;
            Close();
            _stage = END;
            return true;
        case END: return false;
        }
        return false;
    }

    CXvfb _x{1280, 1024};
    CGame _game{_x};
    std::string _probe, _probeFolder;
    std::string _dialog, _window;
    EStage _stage = DIALOG;
    int64_t _played = 0, _escaped = 0; // when Play was clicked, Escape pressed
    std::vector<int64_t> _frames;
    std::vector<std::string> _windowBoxes;
};

// The files of the data folder with one of these extensions.
std::vector<std::string> DataFiles(const std::string &folder, const std::set<std::string> &extensions) {
    std::vector<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder + "/data"))
        if (entry.is_regular_file() && extensions.count(entry.path().extension().string()))
            files.push_back(entry.path());
    return files;
}

enum EDamage { MISSING, EMPTY, CUT_SHORT, GARBAGE };

void Damage(const std::string &file, EDamage damage, unsigned seed) {
    const std::string bytes = ReadAll(file);
    switch (damage) {
    case MISSING: fs::remove(file); break;
    case EMPTY: WriteAll(file, ""); break;
    // Past the Targa header, so that the header promises more than there is.
    case CUT_SHORT: WriteAll(file, bytes.substr(0, std::min<size_t>(bytes.size() / 3, 1000))); break;
    case GARBAGE: WriteAll(file, Garbage(bytes.size(), seed)); break;
    }
}

const char *DamageName(EDamage d) {
    static const char *const names[] = {"Missing", "Empty", "CutShort", "Garbage"};
    return names[d];
}

// ---------------------------------------------------------------------------
// Data files: the whole road with every file of a kind damaged alike.

struct sDataCase {
    const char *kind;
    std::set<std::string> extensions;
    EDamage damage;
    // The captions a failed load may show besides the file's path (empty: a silent game).
    std::set<std::string> captions;
    // Whether every load must fail with a box named after the file: garbage may by
    // chance still be a picture, and the JPEG decoder shows what a cut file holds.
    bool refused;
};

const std::set<std::string> kTargaCaptions = {"Could not open file", "file is 0 byte", "Out of data to read",
                                              "Out of memory", "Non supported Format"};
const std::set<std::string> kGenericCaptions = {"file not found", "file is corrupt", "File is corrupted",
                                                "out of memory",  "error",           "Non supported Format"};

std::vector<sDataCase> DataCases() {
    std::vector<sDataCase> cases;
    for (EDamage d : {MISSING, EMPTY, CUT_SHORT, GARBAGE}) {
        cases.push_back({"Targa", {".tga"}, d, kTargaCaptions, d != GARBAGE});
        cases.push_back({"Jpeg", {".jpg"}, d, kGenericCaptions, d == MISSING || d == EMPTY});
        cases.push_back({"ModuleAndWav", {".xm", ".wav"}, d, {}, false});
    }
    return cases;
}

void PrintTo(const sDataCase &c, std::ostream *os) { *os << c.kind << " " << DamageName(c.damage); }

class DataFault : public ::testing::TestWithParam<sDataCase> {};

TEST_P(DataFault, StatedBoxesOrSilenceAndNoCrash) {
    const sDataCase &c = GetParam();
    CRun run;
    const std::vector<std::string> files = DataFiles(run.folder(), c.extensions);
    ASSERT_FALSE(files.empty());
    unsigned seed = 1;
    for (const std::string &file : files) Damage(file, c.damage, seed++);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    const std::set<std::string> paths(files.begin(), files.end());
    const std::vector<std::string> boxes = run.boxes();
    for (const std::string &box : boxes)
        EXPECT_TRUE(c.captions.count(box) || paths.count(box)) << "unexpected box \"" << box << "\"";
    if (c.captions.empty()) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    if (c.refused) {
        const bool pathShown =
            std::any_of(boxes.begin(), boxes.end(), [&](const std::string &b) { return paths.count(b); });
        EXPECT_TRUE(pathShown) << "no \"file not found or out of memory\" box named after a path\n" << run.Log();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFault, ::testing::ValuesIn(DataCases()),
                         [](const ::testing::TestParamInfo<sDataCase> &info) {
                             return std::string(info.param.kind) + DamageName(info.param.damage);
                         });

TEST(DataFolder, MissingGivesABoxPerPictureAndASilentGame) {
    CRun run;
    fs::remove_all(run.folder() + "/data");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    // The notice's picture, the menu's two sheets and the match's pictures.
    const std::string gfx = run.folder() + "/data/gfx/";
    const std::vector<std::string> boxes = run.boxes();
    const std::set<std::string> shown(boxes.begin(), boxes.end());
    for (const std::string &name : {run.folder() + "/data/page1.jpg", gfx + "mainscreen.tga", gfx + "crops.tga",
                                    gfx + "megaplanche.tga", gfx + "panel1.tga", gfx + "tile1.tga"})
        EXPECT_TRUE(shown.count(name)) << name;
    EXPECT_TRUE(shown.count("Could not open file"));
    EXPECT_TRUE(shown.count("file not found"));
}

// ---------------------------------------------------------------------------
// The settings file and the program's folder.

std::vector<int32_t> Fields(const std::string &bytes) {
    std::vector<int32_t> fields(bytes.size() / 4);
    std::copy_n(bytes.data(), fields.size() * 4, reinterpret_cast<char *>(fields.data()));
    return fields;
}

void ExpectRepairedRecord(const std::string &bytes) {
    ASSERT_EQ(bytes.size(), 28u);
    const std::vector<int32_t> f = Fields(bytes);
    const int32_t low[7] = {0, 0, 2, 2, 0, 0, 0}, high[7] = {14, 14, 5, 5, 6, 2, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_GE(f[i], low[i]) << "field " << i;
        EXPECT_LE(f[i], high[i]) << "field " << i;
    }
}

struct sPrefsCase {
    const char *name;
    std::function<void(const std::string &path)> prepare;
    // The first three fields written back, when the case fixes them.
    std::vector<int32_t> expectedStart;
};

void PrintTo(const sPrefsCase &c, std::ostream *os) { *os << c.name; }

class PrefsFault : public ::testing::TestWithParam<sPrefsCase> {};

TEST_P(PrefsFault, LoadsRepairedAndWrites28Bytes) {
    CRun run;
    const std::string prefs = run.folder() + "/prefs.raw";
    GetParam().prepare(prefs);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    const std::string written = ReadAll(prefs);
    ExpectRepairedRecord(written);
    const std::vector<int32_t> fields = Fields(written);
    for (size_t i = 0; i < GetParam().expectedStart.size(); ++i) EXPECT_EQ(fields[i], GetParam().expectedStart[i]);
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsFault,
                         ::testing::Values(
                             // 12 bytes: effects 3, music 20 (kept at 14), water group 1 (raised to 2).
                             sPrefsCase{"Short",
                                        [](const std::string &p) {
                                            WriteAll(p, std::string("\3\0\0\0\24\0\0\0\1\0\0\0", 12));
                                        },
                                        {3, 14, 2}},
                             sPrefsCase{"Huge", [](const std::string &p) { WriteAll(p, Garbage(1 << 20, 5)); }, {}},
                             sPrefsCase{"Garbage", [](const std::string &p) { WriteAll(p, Garbage(28, 6)); }, {}}),
                         [](const ::testing::TestParamInfo<sPrefsCase> &info) { return std::string(info.param.name); });

// Unreadable as a folder where the file should be: the defaults hold, and the
// write at exit is skipped silently.
TEST(PrefsFaults, AFolderInItsPlaceIsReadAsNothingAndLeftAlone) {
    CRun run;
    const std::string prefs = run.folder() + "/prefs.raw";
    fs::create_directory(prefs);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    EXPECT_TRUE(fs::is_directory(prefs));
}

// The game run by a user who may not write its folder, or read its settings
// file: as the "nobody" account when the tests run as root, where permissions
// would not hold. The frame probe's file is made writable for it.
void PlayAsAnotherUser(CRun &run) {
    WriteAll(run.probe(), "");
    if (geteuid() != 0) return;
    const std::string folder = run.folder();
    fs::permissions(run.probe(), fs::perms::all);
    // The scratch folder and everything in it readable, nothing writable by others.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::rename(folder + "/zimbrel", folder + "/zimbrel.real");
    WriteAll(folder + "/zimbrel", "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0.real\"\n");
    fs::permissions(folder + "/zimbrel", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
}

TEST(FolderFaults, NotWritableSkipsTheSaveSilently) {
    CRun run;
    PlayAsAnotherUser(run);
    if (geteuid() != 0) fs::permissions(run.folder(), fs::perms::owner_write, fs::perm_options::remove);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    EXPECT_FALSE(fs::exists(run.folder() + "/prefs.raw"));
    fs::permissions(run.folder(), fs::perms::owner_all, fs::perm_options::add);
}

TEST(FolderFaults, UnreadableSettingsGiveTheDefaults) {
    CRun run;
    PlayAsAnotherUser(run);
    const std::string prefs = run.folder() + "/prefs.raw";
    // Music 3 would show if the file were read.
    WriteAll(prefs, std::string("\7\0\0\0\3\0\0\0\2\0\0\0\4\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0", 28));
    fs::permissions(prefs, fs::perms::none);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    // Nor could it be written: it is as it was.
    fs::permissions(prefs, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(Fields(ReadAll(prefs))[1], 3);
}

// ---------------------------------------------------------------------------
// No audio device: the game is silent and otherwise the same.

class AudioFault : public ::testing::TestWithParam<const char *> {};

TEST_P(AudioFault, SilentGame) {
    CRun run;
    ASSERT_TRUE(run.Start({std::string("SDL_AUDIODRIVER=") + GetParam()}));
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    // With no driver chosen, a machine without a sound card says nothing of it.
    if (GetParam()[0] == '\0') {
        EXPECT_EQ(run.game().log().find("ALSA"), std::string::npos) << run.Log();
    }
}

// ALSA with no sound card on the machine, a driver that does not exist, and none chosen.
INSTANTIATE_TEST_SUITE_P(Faults, AudioFault, ::testing::Values("alsa", "nosuchdriver", ""));

// ---------------------------------------------------------------------------
// Focus taken away and given back: nothing moves meanwhile, then the game goes on.

struct sPoint {
    EStage stage;
    int frames;
    const char *name;
};

const sPoint kScreens[] = {
    {MENU, 0, "MainMenu"},     {OPTIONS, 0, "Options"},       {PREGAME, 0, "PreGame"},     {PLAY, 10, "FadeToBlack"},
    {PLAY, 32, "AreYouReady"}, {PLAY, 90, "BlackToMatch"},    {PLAY, 200, "GlassOpening"}, {PLAY, 400, "Match"},
    {PAUSE, 0, "Pause"},       {BACK_TO_MENU, 10, "FadeOut"},
};

void PrintTo(const sPoint &p, std::ostream *os) { *os << p.name; }

// One game along the whole road, the focus taken away and given back at each
// screen and transition in turn: frames are counted, so the road's points come
// out where a game of their own would have them.
TEST(FocusFaults, EachScreenStandsStillThenGoesOn) {
    CRun run;
    ASSERT_TRUE(run.Start());
    for (const sPoint &point : kScreens) {
        SCOPED_TRACE(point.name);
        ASSERT_TRUE(run.Reach(point.stage, point.frames)) << run.Log();
        {
            COtherWindow other(run.x().display());
            // The frame being drawn may still come out.
            run.FramesWithin(2, 200);
            EXPECT_EQ(run.FramesWithin(1, 700), 0) << "frames went on without the focus";
        }
        const std::string window = run.x().findWindows(kGameTitle).front();
        harness::run({"xdotool", "windowfocus", window}, {run.x().displayEnv()});
        // The pause screen presents nothing until P.
        if (point.stage != PAUSE) {
            EXPECT_GE(run.FramesWithin(10, 3000), 10) << "no frames once the focus came back";
        }
    }
    ASSERT_TRUE(run.Finish()) << run.Log();
    EXPECT_EQ(run.ExitCode(), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
}

// ---------------------------------------------------------------------------
// A close request at every screen and transition: the game ends at once and
// well, and saves the settings unless it never got past the dialog.

class CloseFault : public ::testing::TestWithParam<sPoint> {};

TEST_P(CloseFault, EndsCleanly) {
    CRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(GetParam().stage, GetParam().frames)) << run.Log();
    ASSERT_TRUE(run.Close());
    // The pause too answers at once, as play does.
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    if (GetParam().stage == DIALOG) {
        EXPECT_FALSE(run.game().fileExists("prefs.raw"));
    } else {
        ExpectRepairedRecord(ReadAll(run.folder() + "/prefs.raw"));
    }
}

// Escape during the match's intro and in the pause goes back to the main menu, as
// in play: QUIT there then ends the game.
class EscapeFault : public ::testing::TestWithParam<sPoint> {};

TEST_P(EscapeFault, GoesBackToTheMenu) {
    CRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(GetParam().stage, GetParam().frames)) << run.Log();
    run.x().pressKey("Escape");
    // The fade to black, the logo's drop and the buttons' slide.
    ASSERT_TRUE(run.WaitFrames(90)) << run.Log();
    run.x().click(run.x().findWindows(kGameTitle).front(), 320, 283);
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, EscapeFault,
                         ::testing::Values(sPoint{PLAY, 60, "AreYouReady"}, sPoint{PLAY, 200, "GlassOpening"},
                                           sPoint{PAUSE, 0, "Pause"}),
                         [](const ::testing::TestParamInfo<sPoint> &info) { return std::string(info.param.name); });

// The close request reaches a game that stands still for want of the focus.
TEST(CloseFaults, WhileAnotherWindowHasTheFocus) {
    CRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(PLAY, 400)) << run.Log();
    COtherWindow other(run.x().display());
    harness::pause(300);
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    ExpectRepairedRecord(ReadAll(run.folder() + "/prefs.raw"));
}

std::vector<sPoint> ClosePoints() {
    std::vector<sPoint> points = {{DIALOG, 0, "Dialog"}, {NOTICE, 0, "Notice"}};
    points.insert(points.end(), std::begin(kScreens), std::end(kScreens));
    return points;
}

INSTANTIATE_TEST_SUITE_P(Faults, CloseFault, ::testing::ValuesIn(ClosePoints()),
                         [](const ::testing::TestParamInfo<sPoint> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The end coming from outside: the display lost under the game, a hang-up.

class LostDisplayFault : public ::testing::TestWithParam<sPoint> {};

TEST_P(LostDisplayFault, SavesSaysSoAndEndsWithCode1) {
    CRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(GetParam().stage, GetParam().frames)) << run.Log();
    const int64_t lost = NowNs();
    run.x().crash();
    // No boxes are closed from here: the display's number may already serve another test.
    int code = -1;
    ASSERT_TRUE(run.game().waitExit(10000, code)) << "still running 10 s after the display went away\n" << run.Log();
    const double seconds = double(NowNs() - lost) / 1e9;
    std::printf("ended %.2f s after the display went away\n", seconds);
    // Within a frame or two on a quiet machine; a busy one may hold the game back a little.
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(code, 1) << run.Log();
    EXPECT_NE(run.game().log().find("the connection to the display was lost"), std::string::npos) << run.Log();
    // What a quit saves: the settings, the controls and, in a match, its replay.
    ExpectRepairedRecord(ReadAll(run.folder() + "/prefs.raw"));
    EXPECT_TRUE(fs::is_regular_file(run.folder() + "/controls.ini"));
    if (GetParam().stage != PLAY) return;
    std::vector<std::string> replays;
    for (const auto &entry : fs::directory_iterator(run.folder()))
        if (entry.path().extension() == ".replay") replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u) << run.Log();
    EXPECT_NE(ReadAll(replays[0]).find("[result]"), std::string::npos);
}

// In a match long enough for its replay to be kept (ten seconds of play, 710 frames
// from GO!): frames are counted from the click on Play, the way to GO! takes some
// 300 to 400 of them, and 1200 once left a match too short to keep on a busy machine.
INSTANTIATE_TEST_SUITE_P(Faults, LostDisplayFault,
                         ::testing::Values(sPoint{MENU, 0, "MainMenu"}, sPoint{PLAY, 1500, "Match"}),
                         [](const ::testing::TestParamInfo<sPoint> &info) { return std::string(info.param.name); });

struct sSignalCase {
    int signal;
    EStage stage;
    const char *name;
};

void PrintTo(const sSignalCase &c, std::ostream *os) { *os << c.name; }

class SignalFault : public ::testing::TestWithParam<sSignalCase> {};

// Closing the terminal the game was started from sends a hang-up: it ends the
// game as a termination signal does, through the menus, saving the settings; in
// play and in the pause alike.
TEST_P(SignalFault, EndsLikeACloseRequestAndSaves) {
    CRun run;
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(GetParam().stage, GetParam().stage == PLAY ? 400 : 0)) << run.Log();
    ASSERT_EQ(kill(run.game().pid(), GetParam().signal), 0);
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty());
    ExpectRepairedRecord(ReadAll(run.folder() + "/prefs.raw"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SignalFault,
                         ::testing::Values(sSignalCase{SIGHUP, PLAY, "HangUp"}, sSignalCase{SIGTERM, PLAY, "Terminate"},
                                           // A logout's kill that follows finds everything saved.
                                           sSignalCase{SIGTERM, PAUSE, "TerminateInPause"}),
                         [](const ::testing::TestParamInfo<sSignalCase> &info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// Files that would stall or swamp the game.

// A FIFO waits for a writer that never comes: in place of the settings, a
// picture, the music and a sample, each is refused at once and the game plays on.
TEST(FileFaults, FifosInPlaceOfFilesAreRefusedAtOnce) {
    CRun run;
    const std::string crops = run.folder() + "/data/gfx/crops.tga", page = run.folder() + "/data/page1.jpg";
    for (const std::string &file : {run.folder() + "/prefs.raw", crops, page, run.folder() + "/data/audio/zimbrel.xm",
                                    run.folder() + "/data/audio/rollover.wav"}) {
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
    }
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(MENU)) << run.Log();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    const std::vector<std::string> boxes = run.boxes();
    EXPECT_EQ(std::set<std::string>(boxes.begin(), boxes.end()),
              (std::set<std::string>{"Could not open file", crops, "file not found", page}));
    // The settings file is written anew in the FIFO's place.
    EXPECT_TRUE(fs::is_regular_file(run.folder() + "/prefs.raw"));
    ExpectRepairedRecord(ReadAll(run.folder() + "/prefs.raw"));
}

// Small files whose headers promise huge ones: a JPEG of 30000 by 30000, a
// sample at 1 Hz (44100 times larger at the mixer's rate), /dev/zero as the
// music, a Targa picture 8192 wide and 0 high. Each is refused before anything
// large is allocated.
TEST(FileFaults, SmallFilesThatPromiseHugeOnesAreRefusedWithoutSwampingTheGame) {
    CRun run;
    const std::string page = run.folder() + "/data/page1.jpg", crops = run.folder() + "/data/gfx/crops.tga";
    std::string jpeg = ReadAll(page);
    const size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, "\x75\x30\x75\x30"); // height, width
    WriteAll(page, jpeg);
    const std::string rollover = run.folder() + "/data/audio/rollover.wav";
    std::string wav = ReadAll(rollover);
    ASSERT_EQ(wav.substr(12, 4), "fmt ");
    wav.replace(24, 8, std::string("\1\0\0\0\2\0\0\0", 8)); // 1 Hz, 2 bytes a second
    WriteAll(rollover, wav);
    const std::string module = run.folder() + "/data/audio/zimbrel.xm";
    fs::remove(module);
    fs::create_symlink("/dev/zero", module);
    WriteAll(crops, std::string("\0\0\2\0\0\0\0\0\0\0\0\0\0\x20\0\0\x18\0", 18));
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(MENU)) << run.Log();
    const long peakKb = harness::peakResidentKb(run.game().pid());
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    std::printf("highest resident memory %.0f MB\n", double(peakKb) / 1024.0);
    // The game's own pictures take under 200 MB; the JPEG alone would take 5 GB.
    EXPECT_LT(peakKb, 600 * 1024);
    const std::vector<std::string> boxes = run.boxes();
    EXPECT_EQ(std::set<std::string>(boxes.begin(), boxes.end()),
              (std::set<std::string>{"out of memory", page, "Non supported Format"}));
}

// ---------------------------------------------------------------------------
// The program in a folder whose path is longer than any fixed buffer (337
// characters to the program): its data and its settings are found there, not
// in a folder of a cut name.
TEST(PathFaults, AProgramFolderOfAnyLengthHoldsItsDataAndSettings) {
    CRun run;
    const std::string deep = run.folder() + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
    fs::create_directories(deep);
    fs::rename(run.folder() + "/zimbrel", deep + "/zimbrel");
    fs::rename(run.folder() + "/data", deep + "/data");
    fs::create_symlink(deep + "/zimbrel", run.folder() + "/zimbrel");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Reach(MENU)) << run.Log();
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
    EXPECT_TRUE(run.boxes().empty()) << run.Log();
    ExpectRepairedRecord(ReadAll(deep + "/prefs.raw"));
    EXPECT_FALSE(fs::exists(run.folder() + "/prefs.raw"));
}

// ---------------------------------------------------------------------------
// No program to open a web address (a minimal system has no xdg-open): Help
// shows the address of the help page, so that the player can open it.
TEST(OpenerFaults, HelpWithoutAnOpenerShowsTheAddress) {
    CRun run;
    fs::remove(run.folder() + "/bin/xdg-open");
    ASSERT_TRUE(run.Start({"PATH=" + run.folder() + "/bin"}));
    // The dialog's Help button, 5, 105 in dialog units.
    run.x().click(run.dialog(), 45, 183);
    std::string log;
    for (int waited = 0; waited < 20000 && log.find("Could not open the page") == std::string::npos; waited += 100) {
        harness::pause(100);
        log = run.game().log();
    }
    EXPECT_NE(log.find("Could not open the page: Open this address in a web browser: file://"), std::string::npos)
        << log;
    EXPECT_NE(log.find("/data/help/index.html"), std::string::npos) << log;
    ASSERT_TRUE(run.Close());
    EXPECT_EQ(run.ExitCode(10000), 0) << run.Log();
}

} // namespace
