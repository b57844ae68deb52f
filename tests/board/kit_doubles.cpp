/*
 * Implements the kit's sound and key classes without audio or a keyboard. Loading a sample ties
 * the KSound object's address to a file name; later calls on that object look the name up and
 * append to one shared log, and destruction counts a deletion and drops the entry. The log, the
 * counters and the held keys are global and keep growing until a test clears them.
 */
#include "tests/board/kit_doubles.h"

#include <cstring>

#include "kit/KSound.h"

namespace doubles {

namespace {
std::map<const KSound *, std::string> &names() {
    // Made on first use, so a sound constructed before main already finds the map.
    static std::map<const KSound *, std::string> map;
    return map;
}

std::string fileName(const char *path) {
    const char *slash = std::strrchr(path, '/');
    // "sounds/rotate.wav" gives "rotate.wav"; a path without a slash is returned whole.
    return slash ? slash + 1 : path;
}
} // namespace

std::vector<SoundCall> &soundCalls() {
    static std::vector<SoundCall> calls;
    return calls;
}

std::map<std::string, int> &samplesLoaded() {
    static std::map<std::string, int> counts;
    return counts;
}

std::map<std::string, int> &samplesDeleted() {
    static std::map<std::string, int> counts;
    return counts;
}

std::vector<SoundCall> callsOf(const std::string &sample) {
    std::vector<SoundCall> calls;
    for (const SoundCall &call : soundCalls())
        if (call.sample == sample) calls.push_back(call);
    return calls;
}

std::set<EKeyboardLayout> &keysDown() {
    static std::set<EKeyboardLayout> keys;
    return keys;
}

} // namespace doubles

using doubles::names;

int32_t KSound::_instanceCount = 0;

KSound::KSound()
    : _module(0), _sample(0), _stream(0), _initDone(false), _musicPaused(false), _channel(0) {
    _error[0] = '\0';
    ++_instanceCount;
}

KSound::~KSound() {
    --_instanceCount;
    auto it = names().find(this);
    // A sound that has no name entry counts no deletion.
    if (it == names().end()) return;
    ++doubles::samplesDeleted()[it->second];
    names().erase(it);
}

bool KSound::loadSample(const char *path, int32_t, bool) {
    const std::string name = doubles::fileName(path);
    names()[this] = name;
    ++doubles::samplesLoaded()[name];
    return true;
}

void KSound::playSample() { doubles::soundCalls().push_back({names()[this], "play", 0}); }

void KSound::setVolume(int32_t volume) { doubles::soundCalls().push_back({names()[this], "volume", volume}); }

bool KSound::isPlaying() { return false; }

bool KSound::loadModule(const char *) { return false; }
void KSound::playModule(bool) {}
void KSound::setModulePosition(int32_t) {}
void KSound::stopModule() {}
void KSound::setGlobalVolumes(int32_t, int32_t) {}
void KSound::init() {}

bool KInput::isPressed(EKeyboardLayout key) { return doubles::keysDown().count(key) != 0; }
