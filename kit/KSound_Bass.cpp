#include "kit/KSound.h"

#include <cstring>

// Silent back end: every sound loads nothing and plays nothing. The real
// back end (libopenmpt and SDL2_mixer) replaces this file.
int32_t KSound::_instanceCount = 0;

KSound::KSound()
    : _module(0), _sample(0), _stream(0), _initDone(false), _musicPaused(false), _channel(0xFFFFFFFFu) {
    _error[0] = '\0';
    if (++_instanceCount == 1) init();
}

KSound::~KSound() { --_instanceCount; }

void KSound::init() {}
bool KSound::loadModule(const char *) { return false; }
bool KSound::loadSample(const char *, int32_t, bool) { return false; }
void KSound::playModule(bool) {}
void KSound::setModulePosition(int32_t) {}
void KSound::stopModule() {}
void KSound::playSample() {}
bool KSound::isPlaying() { return false; }
void KSound::setGlobalVolumes(int32_t, int32_t) {}
void KSound::setVolume(int32_t) {}
