/*
 * Stands in for the kit's graphics, window, input, pad and sound classes by keeping their calls in
 * plain globals that a test reads and scripts. Blits gather in one pending frame until a flip
 * moves it to the list of presented frames and calls the test's hook, which may change the input
 * for the next frame. Input queries go straight to the scripts, so a change shows on the very next
 * read. All this state outlives a single test, so Reset has to run before a new scenario.
 */
#include "tests/match/fake_kit.h"

#include <cstring>

#include "kit/KWindow.h"

namespace fake {

sFrame pending;
std::vector<sFrame> presented;
std::vector<std::string> loadedPictures;
std::vector<sSoundCall> soundCalls;
std::vector<std::string> failingPictures;
std::function<bool(EKeyboardLayout)> keyDown;
std::function<bool(int, EPadButton)> padDown;
bool padConnected[kPadSlots] = {};
uint32_t padUnplugs = 0;
int16_t mouseX = 0;
int16_t mouseY = 0;
bool leftButton = false;
std::function<void(size_t)> onPresent;
bool quit = false;
int windowScale = 1;
int largestWindowScale = 0;

namespace {

// Alpha of the last setBlitColor call; it carries over from frame to frame until the next call or
// Reset.
float gBlitAlpha = 1.0f;

// Sizes of the game's pictures, as the art generator makes them.
void SizeFor(const std::string &name, float &w, float &h) {
    // The whole path is searched and the later check wins: "data\gfx\tile6.tga" gives 64 by 64,
    // "you2.tga" 105 by 95, and a panel keeps 1024 by 1024.
    w = 1024;
    h = 1024;
    if (name.find("tile") != std::string::npos) w = h = 64;
    if (name.find("you") != std::string::npos || name.find("cpu") != std::string::npos) {
        w = 105;
        h = 95;
    }
}

// The default alpha is evaluated at each call, so a blit gets the blit colour's alpha in force
// when it is drawn. The second destination corner stays 0 here.
void Record(const KGraphic *surface, eBlit kind, float x1, float y1, float x2, float y2, float dx, float dy,
            float angle = 0, float zoom = 1, float alpha = gBlitAlpha) {
    pending.blits.push_back({surface, kind, x1, y1, x2, y2, dx, dy, 0, 0, angle, zoom, alpha});
}

} // namespace

void Reset() {
    pending = {};
    presented.clear();
    loadedPictures.clear();
    soundCalls.clear();
    failingPictures.clear();
    keyDown = nullptr;
    padDown = nullptr;
    padConnected[0] = padConnected[1] = false;
    padUnplugs = 0;
    mouseX = mouseY = 0;
    leftButton = false;
    onPresent = nullptr;
    quit = false;
    windowScale = 1;
    largestWindowScale = 0;
    gBlitAlpha = 1.0f;
}

// Surfaces are compared by address and not dereferenced, so a frame can still be searched after
// its surface is gone.
std::vector<sBlit> BlitsOn(const sFrame &frame, const KGraphic *surface) {
    std::vector<sBlit> out;
    for (const sBlit &b : frame.blits)
        if (b.surface == surface) out.push_back(b);
    return out;
}

} // namespace fake

using namespace fake;

// --- KGraphic ----------------------------------------------------------------

uint32_t KGraphic::_glEnum = 0;
bool KGraphic::_graphicQuality = false;
int16_t KGraphic::screenWidth = 640;
int16_t KGraphic::screenHeight = 480;
int16_t KGraphic::screenDepth = 16;

KGraphic::KGraphic()
    : texture(0), filename{}, _pixels(nullptr), _sourceAlpha(0), _destAlpha(0), _ftextureWIDTH(0), _ftextureHEIGHT(0),
      fimageWidth(0), fimageHeight(0) {}
KGraphic::~KGraphic() = default;

bool KGraphic::loadPicture(const char *path, bool, bool, bool) {
    const std::string name = path;
    // Noted before the failure check, so a picture that fails to load is listed too.
    loadedPictures.push_back(name);
    for (const std::string &failing : failingPictures)
        if (name.find(failing) != std::string::npos) return false;
    std::strncpy(filename, path, sizeof filename - 1);
    SizeFor(name, fimageWidth, fimageHeight);
    texture = 1;
    return true;
}

void KGraphic::freePicture() { fimageWidth = fimageHeight = 0; }
void KGraphic::setGraphicQuality(bool quality) { _graphicQuality = quality; }
void KGraphic::setScreenSize(int16_t, int16_t, int16_t) {}
void KGraphic::setClearColor(float, float, float, float) {}
// A clear drops the blits already pending, as they would no longer be seen; the count of clears is
// kept.
void KGraphic::setWorldView(float, float, float, float, bool clear) {
    if (!clear) return;
    pending.blits.clear();
    pending.clears += 1;
}
void KGraphic::setDefaultWorldView() {}
void KGraphic::setBlitColor(float, float, float, float alpha) { gBlitAlpha = alpha; }
void KGraphic::setAlphaMode(bool) {}

void KGraphic::blitRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool, bool) {
    Record(this, eBlit::Rect, x1, y1, x2, y2, dx, dy);
}
// A source from 0 to 64 drawn mirrored is recorded with x1 = 64 and x2 = 0. The vertical flip is
// not recorded.
void KGraphic::blitAlphaRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipH, bool) {
    // A mirrored copy is recorded with its source corners swapped.
    if (flipH) std::swap(x1, x2);
    Record(this, eBlit::Alpha, x1, y1, x2, y2, dx, dy);
}
void KGraphic::blitAlphaRectFx(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, float angle, float zoom,
                               float alpha, bool, bool) {
    if (zoom == 0.0f || alpha <= 0.0f) return; // the kit draws nothing then
    Record(this, eBlit::Fx, x1, y1, x2, y2, dx, dy, angle, zoom, alpha);
}
void KGraphic::stretchAlphaRect(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
    Record(this, eBlit::Stretch, x1, y1, x2, y2, dx1, dy1);
    // Completes the record just pushed, so nothing may be recorded between the two steps.
    pending.blits.back().dx2 = dx2;
    pending.blits.back().dy2 = dy2;
}
// Each rectangle becomes its own record, so a batch counts the same as separate calls.
void KGraphic::stretchAlphaRects(const sStretch *rects, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const sStretch &r = rects[i];
        stretchAlphaRect(r.x1, r.y1, r.x2, r.y2, r.dx1, r.dy1, r.dx2, r.dy2);
    }
}
bool KGraphic::grabBackBuffer() {
    fimageWidth = 640;
    fimageHeight = 480;
    texture = 2;
    return true;
}

// --- KWindow -------------------------------------------------------------------

bool KWindow::_quit = false;

// The frame is stored and pending emptied before the hook runs: the hook finds its frame at the
// back of presented, gets 1 for the first one, and whatever it draws belongs to the next frame.
void KWindow::flipBackBuffer(bool) {
    presented.push_back(pending);
    // Each record holds what was drawn for that frame only.
    pending = {};
    if (onPresent) onPresent(presented.size());
}
void KWindow::processEvents() {}
bool KWindow::isQuit() { return quit; }
void KWindow::setWindowScale(int scale) { fake::windowScale = scale; }
int KWindow::getWindowScale() { return fake::windowScale; }
// Needs the qualifier: inside this method the bare name means the method itself.
int KWindow::largestWindowScale() { return fake::largestWindowScale; }

// --- KInput --------------------------------------------------------------------

int16_t KInput::getMouseX() { return mouseX; }
int16_t KInput::getMouseY() { return mouseY; }
bool KInput::getLeftButtonState() { return leftButton; }
void KInput::showPointer() {}
void KInput::hidePointer() {}
// The script runs once per query, so a test can count reads and change its answer after a given
// number. Without a script no key is held.
bool KInput::isPressed(EKeyboardLayout key) { return keyDown && keyDown(key); }
// Scripted keys are states, with no presses of their own.
bool KInput::isNewPress(EKeyboardLayout) { return false; }
const char *KInput::getKeyName(EKeyboardLayout key) { return key == K_VK_SPACE ? "SPACE" : "KEY"; }
// No frame is presented while this spins, so the script must release the key by itself, for
// instance after some reads; one that waits for a later frame would never end the loop.
void KInput::waitForKeyRelease(EKeyboardLayout key) {
    while (isPressed(key)) {
    }
}

// --- KPad ----------------------------------------------------------------------

void KPad::update() {}
bool KPad::isConnected(int slot) { return slot >= 0 && slot < kPadSlots && padConnected[slot]; }
// An unplugged slot reads as released without the script being asked.
bool KPad::isPressed(int slot, EPadButton button) { return isConnected(slot) && padDown && padDown(slot, button); }
// The lowest-numbered held button wins; with none held, button is left as it was.
bool KPad::firstPressed(int slot, EPadButton &button) {
    for (int b = 0; b < kPadButtonCount; ++b) {
        if (!isPressed(slot, static_cast<EPadButton>(b))) continue;
        button = static_cast<EPadButton>(b);
        return true;
    }
    return false;
}
const char *KPad::getName(int slot) { return isConnected(slot) ? "fake pad" : ""; }
// Independent of padConnected: a test that unplugs a pad raises this count itself.
uint32_t KPad::getUnplugCount() { return padUnplugs; }
void KPad::shutdown() {}

// --- KSound --------------------------------------------------------------------

int32_t KSound::_instanceCount = 0;

KSound::KSound() : _module(0), _sample(0), _stream(0), _error{}, _initDone(false), _musicPaused(false), _channel(0) {}
KSound::~KSound() = default;
bool KSound::loadModule(const char *) {
    _module = 1;
    return true;
}
bool KSound::loadSample(const char *, int32_t, bool) {
    _sample = 1;
    return true;
}
// The flag is stored as 1 or 0, which tests read back as "playModule1".
void KSound::playModule(bool restart) { soundCalls.push_back({this, "playModule", restart, 0}); }
void KSound::setModulePosition(int32_t position) { soundCalls.push_back({this, "setModulePosition", position, 0}); }
void KSound::stopModule() { soundCalls.push_back({this, "stopModule", 0, 0}); }
void KSound::playSample() { soundCalls.push_back({this, "playSample", 0, 0}); }
bool KSound::isPlaying() { return false; }
void KSound::setGlobalVolumes(int32_t music, int32_t samples) {
    soundCalls.push_back({this, "setGlobalVolumes", music, samples});
}
void KSound::setVolume(int32_t volume) { soundCalls.push_back({this, "setVolume", volume, 0}); }
