/*
 * Stands in for the sound and input classes with plain memory, so boards run with no device. Each
 * loaded sample has a record keyed by the address of its KSound; the KSound calls update it and
 * the headless functions read or reset it. Key states live in a set that SetKey fills and
 * KInput::isPressed looks up.
 */
#include "tools/sim/HeadlessKit.h"

#include <cstring>
#include <map>
#include <set>

#include "kit/KSound.h"

namespace headless {

namespace {

// Built on first use: the boards load their samples while static objects are built.
std::map<const KSound *, sSample> &Samples() {
    static std::map<const KSound *, sSample> samples;
    return samples;
}

std::set<EKeyboardLayout> &KeysDown() {
    static std::set<EKeyboardLayout> keys;
    return keys;
}

// Borrowed from the caller: the vector must outlive its use here, or be detached first with
// LogSoundCalls(nullptr).
std::vector<sSoundCall> *gLog = nullptr;

void Log(const std::string &sample, const char *what, int32_t value = 0) {
    if (gLog) gLog->push_back({sample, what, value});
}

} // namespace

void LogSoundCalls(std::vector<sSoundCall> *log) { gLog = log; }

// Looks up with find, since operator[] would add a record for a sound that never loaded.
sSample *Sample(const KSound *sound) {
    auto it = Samples().find(sound);
    return it == Samples().end() ? nullptr : &it->second;
}

void EndSamples() {
    for (auto &entry : Samples()) entry.second.playing = false;
}

void ClearSamples() {
    // Rebuilding from the name alone also sets playing back to false and volume to -1.
    for (auto &entry : Samples()) entry.second = sSample{entry.second.name};
}

void SetKey(EKeyboardLayout key, bool down) {
    // A set holds a key once, so two downs are undone by a single up.
    if (down)
        KeysDown().insert(key);
    else
        KeysDown().erase(key);
}

void ReleaseKeys() { KeysDown().clear(); }

} // namespace headless

using headless::Samples;

int32_t KSound::_instanceCount = 0;

KSound::KSound() : _module(0), _sample(0), _stream(0), _initDone(false), _musicPaused(false), _channel(0) {
    _error[0] = '\0';
    ++_instanceCount;
}

KSound::~KSound() {
    --_instanceCount;
    // Logged before the erase, because the name lives in the record.
    if (const headless::sSample *sample = headless::Sample(this)) headless::Log(sample->name, "delete");
    Samples().erase(this);
}

bool KSound::loadSample(const char *path, int32_t, bool) {
    const char *slash = std::strrchr(path, '/');
    // Keeps what follows the last slash: "a/b/rotate.wav" becomes "rotate.wav". Loading again
    // replaces the record, so its counts restart. The file itself is never opened.
    Samples()[this] = headless::sSample{slash ? slash + 1 : path};
    headless::Log(Samples()[this].name, "load");
    return true;
}

void KSound::playSample() {
    headless::sSample *sample = headless::Sample(this);
    if (!sample) return;
    ++sample->plays;
    sample->playing = true;
    headless::Log(sample->name, "play");
}

bool KSound::isPlaying() {
    const headless::sSample *sample = headless::Sample(this);
    return sample && sample->playing;
}

void KSound::setVolume(int32_t volume) {
    headless::sSample *sample = headless::Sample(this);
    if (!sample) return;
    sample->volume = volume;
    headless::Log(sample->name, "volume", volume);
}

// No music without an audio device.
bool KSound::loadModule(const char *) { return false; }
void KSound::playModule(bool) {}
void KSound::setModulePosition(int32_t) {}
void KSound::stopModule() {}
void KSound::setGlobalVolumes(int32_t, int32_t) {}
void KSound::init() {}

int16_t KInput::getMouseX() { return 0; }
int16_t KInput::getMouseY() { return 0; }
bool KInput::getLeftButtonState() { return false; }
void KInput::showPointer() {}
void KInput::hidePointer() {}
bool KInput::isPressed(EKeyboardLayout key) { return headless::KeysDown().count(key) != 0; }
// Keys set down here are states, with no presses of their own.
bool KInput::isNewPress(EKeyboardLayout) { return false; }
void KInput::waitForKeyRelease(EKeyboardLayout) {}
