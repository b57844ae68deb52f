#include "kit/KSound.h"

#include "kit/KDataFile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <libopenmpt/libopenmpt.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The audio back end: SDL2_mixer owns the device and mixes the samples on its
// channels; the music module is rendered by libopenmpt inside the mixer's
// music hook. Handles given to the game are our own numbers, never reused
// during a run, so a stale handle can never reach someone else's sound.
int32_t KSound::_instanceCount = 0;

namespace {

// The numbers that "Error : %d\n" reports.
enum : int {
    kErrorNoDevice = 1,   // the audio device could not be opened
    kErrorNotStarted = 2, // the audio was never started, so nothing loads
    kErrorFileOpen = 3,   // the file is missing or unreadable
    kErrorFileFormat = 4, // the file is not a module or sample we can decode
    kErrorTooLarge = 5,   // the file is larger, or its sample longer, than a game's sound can be
    kErrorRate = 6,       // the sample's rate is outside what a sound card plays
};

// Limits that keep a small or odd file from swamping the game: the game's
// module is 1 MB, its longest sample under 3 s.
constexpr size_t kMaxModuleBytes = 32u << 20;
constexpr size_t kMaxSampleBytes = 16u << 20;
constexpr double kMaxSampleSeconds = 60.0;
// Every sample is converted to the mixer's rate, so a 1 Hz sample would grow 44100 times over.
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

constexpr int kRate = 44100;
// libopenmpt's cubic interpolation in place of its 8-tap windowed sinc: two
// thirds of the music's processor time, and beside the 8-tap render of the game's tune
// every band of its spectrum is within 0.3 dB and the difference of the two
// lies 37 dB under the music (linear interpolation dulls the treble by 2 dB).
constexpr int kInterpolationTaps = 4;
constexpr int kMixChannels = 32;
// 1024 frames is 23 ms at 44100 Hz: a played sample reaches the mixer's
// buffer at most that long after the call, and the mix survives a busy machine.
constexpr int kBufferFrames = 1024;
// A playback handle is serial * kChannelSlots + channel + 1, so 0 is never one.
constexpr uint32_t kChannelSlots = 64;
static_assert(kMixChannels < static_cast<int>(kChannelSlots), "channel must fit its slot");

struct sLoadedSample {
    Mix_Chunk *chunk;
    bool loop;
};

bool gAudioOpen = false;
uint32_t gNextHandle = 1;
uint32_t gNextPlayback = 1;
// Built on first use: the boards load their samples while the program's static
// objects are still being built, maybe before this file's.
std::map<uint32_t, openmpt_module *> &Modules() {
    static std::map<uint32_t, openmpt_module *> modules;
    return modules;
}
std::map<uint32_t, sLoadedSample> &Samples() {
    static std::map<uint32_t, sLoadedSample> samples;
    return samples;
}
uint32_t gChannelPlayback[kMixChannels]; // the handle of each channel's latest playback
// The music hook renders under this lock, so moving a module never races the mix.
// Never call into the mixer while holding it: the mixer holds its own lock around the hook.
std::mutex gModuleLock;
std::atomic<int> gMusicVolume{100};

int mixerVolume(int32_t volume) { return volume * MIX_MAX_VOLUME / 100; }
bool isVolume(int32_t volume) { return volume >= 0 && volume <= 100; }

void SDLCALL renderModule(void *udata, Uint8 *stream, int len) {
    auto *module = static_cast<openmpt_module *>(udata);
    auto *out = reinterpret_cast<int16_t *>(stream);
    const size_t frames = static_cast<size_t>(len) / (2 * sizeof(int16_t));
    size_t done = 0;
    {
        std::lock_guard<std::mutex> hold(gModuleLock);
        while (done < frames) {
            const size_t got = openmpt_module_read_interleaved_stereo(module, kRate, frames - done, out + 2 * done);
            if (got == 0) break;
            done += got;
        }
    }
    std::fill(out + 2 * done, out + 2 * frames, int16_t{0});
    const int volume = gMusicVolume.load(std::memory_order_relaxed);
    if (volume < 100) {
        for (size_t i = 0; i < 2 * done; ++i) out[i] = static_cast<int16_t>(out[i] * volume / 100);
    }
}

bool isHooked(openmpt_module *module) { return Mix_GetMusicHookData() == module; }

void unhook(openmpt_module *module) {
    // Mix_HookMusic waits for a hook that is running to finish.
    if (isHooked(module)) Mix_HookMusic(nullptr, nullptr);
}

// The mixer channel of a playback that is the latest on its channel, or -1.
// 0 (refused) and all bits set (never played) decode to slots beyond the mixer's channels.
int channelOf(uint32_t playback) {
    if (!gAudioOpen) return -1;
    const int channel = static_cast<int>((playback - 1) % kChannelSlots);
    if (channel >= kMixChannels || gChannelPlayback[channel] != playback) return -1;
    return channel;
}

int freeChannel() {
    for (int channel = 0; channel < kMixChannels; ++channel) {
        if (!Mix_Playing(channel)) return channel;
    }
    return -1;
}

// ALSA without a sound card fills the standard error with a page of its own
// complaints before it fails, and sndio (which falls back on ALSA) with a few
// more, so they are tried only where there is a card.
bool hasSoundCard() {
    DIR *devices = opendir("/dev/snd");
    if (!devices) return false;
    bool found = false;
    while (const dirent *entry = readdir(devices)) found = found || std::strncmp(entry->d_name, "pcm", 3) == 0;
    closedir(devices);
    return found;
}

// The drivers worth trying, in the library's own order: the sound servers,
// ALSA where there is a card, never the ones that play to nowhere or to a file.
std::string driversToTry() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        const bool needsCard = name == "alsa" || name == "sndio";
        if (name == "dummy" || name == "disk" || (needsCard && !hasSoundCard())) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    return drivers;
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // No format changes allowed: SDL converts for the device, and the hook always sees 16-bit stereo at kRate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int startAudio() {
    // A driver the player chose is used or nothing is; otherwise a machine
    // without sound plays on quietly through the silent driver.
    const char *chosen = SDL_getenv("SDL_AUDIODRIVER");
    const bool playerChose = chosen && *chosen;
    // Over an empty variable too, which the library would otherwise read as "any".
    if (!playerChose) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driversToTry().c_str(), SDL_HINT_OVERRIDE);
    bool opened = openDevice();
    if (!opened && !playerChose) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        opened = openDevice();
    }
    if (!opened) return kErrorNoDevice;
    Mix_AllocateChannels(kMixChannels);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    gMusicVolume.store(100);
    std::fill(std::begin(gChannelPlayback), std::end(gChannelPlayback), 0u);
    gAudioOpen = true;
    return 0;
}

void stopAudio() {
    if (!gAudioOpen) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gAudioOpen = false;
}

openmpt_module *moduleOf(uint32_t handle) {
    const auto found = Modules().find(handle);
    return found == Modules().end() ? nullptr : found->second;
}

const sLoadedSample *sampleOf(uint32_t handle) {
    const auto found = Samples().find(handle);
    return found == Samples().end() ? nullptr : &found->second;
}

// Reads a sound file whole, refusing what is not a regular file or is over maxSize; 0 or the error.
int readSoundFile(const char *path, size_t maxSize, std::vector<unsigned char> &bytes) {
    switch (KDataFile::readWhole(path, maxSize, bytes)) {
    case KDataFile::READ_DONE: return 0;
    case KDataFile::READ_TOO_LARGE: return kErrorTooLarge;
    case KDataFile::READ_CANNOT_OPEN:
    case KDataFile::READ_FAILED: break;
    }
    return kErrorFileOpen;
}

// What the WAV file's header says about its rate and length, before the mixer converts it.
int checkSample(const std::vector<unsigned char> &bytes) {
    SDL_AudioSpec spec;
    Uint8 *samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, &spec, &samples, &length)) {
        return kErrorFileFormat;
    }
    SDL_FreeWAV(samples);
    if (spec.freq < kLowestRate || spec.freq > kHighestRate) return kErrorRate;
    const double frameBytes = double(SDL_AUDIO_BITSIZE(spec.format)) / 8.0 * spec.channels;
    if (frameBytes <= 0 || length / frameBytes / spec.freq > kMaxSampleSeconds) return kErrorTooLarge;
    return 0;
}

// Moves the module to an order and row and makes it the music that plays.
void playModuleFrom(openmpt_module *module, int32_t order, int32_t row) {
    if (order >= openmpt_module_get_num_orders(module) ||
        row >= openmpt_module_get_pattern_num_rows(module, openmpt_module_get_order_pattern(module, order))) {
        return;
    }
    {
        // Jumping to an order resets every channel, which cuts the notes still sounding.
        std::lock_guard<std::mutex> hold(gModuleLock);
        openmpt_module_set_position_order_row(module, order, row);
    }
    if (!isHooked(module)) Mix_HookMusic(renderModule, module);
}

} // namespace

KSound::KSound() : _module(0), _sample(0), _stream(0), _initDone(false), _musicPaused(false), _channel(0xFFFFFFFFu) {
    _error[0] = '\0';
    if (++_instanceCount == 1) init();
}

KSound::~KSound() {
    if (_sample != 0) {
        // Freeing a chunk halts every channel still playing it.
        Mix_FreeChunk(Samples()[_sample].chunk);
        Samples().erase(_sample);
    }
    if (_module != 0) {
        openmpt_module *module = Modules()[_module];
        unhook(module);
        openmpt_module_destroy(module);
        Modules().erase(_module);
    }
    if (--_instanceCount == 0) stopAudio();
}

void KSound::init() {
    const int error = startAudio();
    if (error != 0) {
        snprintf(_error, sizeof _error, "Error : %d\n", error);
        return;
    }
    _initDone = true;
}

bool KSound::loadModule(const char *path) {
    std::vector<unsigned char> bytes;
    int error = gAudioOpen ? readSoundFile(path, kMaxModuleBytes, bytes) : kErrorNotStarted;
    if (error == 0) {
        openmpt_module *module =
            openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                               openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
        if (module == nullptr) {
            error = kErrorFileFormat;
        } else {
            openmpt_module_set_repeat_count(module, -1); // loop for ever
            openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                            kInterpolationTaps);
            _module = gNextHandle++;
            Modules()[_module] = module;
        }
    }
    if (error != 0) snprintf(_error, sizeof _error, "Error : %d\n", error);
    return error == 0;
}

bool KSound::loadSample(const char *path, int32_t, bool loop) {
    std::vector<unsigned char> bytes;
    int error = gAudioOpen ? readSoundFile(path, kMaxSampleBytes, bytes) : kErrorNotStarted;
    if (error == 0) error = checkSample(bytes);
    if (error == 0) {
        if (Mix_Chunk *chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1)) {
            _sample = gNextHandle++;
            Samples()[_sample] = sLoadedSample{chunk, loop};
        } else {
            error = kErrorFileFormat;
        }
    }
    if (error != 0) snprintf(_error, sizeof _error, "Error : %d\n", error);
    return error == 0;
}

void KSound::playModule(bool restart) {
    openmpt_module *module = moduleOf(_module);
    if (module == nullptr) return;
    if (restart) {
        playModuleFrom(module, 0, 0);
    } else if (!isHooked(module)) {
        Mix_HookMusic(renderModule, module);
    }
}

void KSound::setModulePosition(int32_t position) {
    openmpt_module *module = moduleOf(_module);
    if (module == nullptr) return;
    const auto bits = static_cast<uint32_t>(position);
    playModuleFrom(module, static_cast<int32_t>(bits & 0xFFFFu), static_cast<int32_t>(bits >> 16));
}

void KSound::stopModule() {
    openmpt_module *module = moduleOf(_module);
    if (module != nullptr) unhook(module);
}

void KSound::playSample() {
    const sLoadedSample *sample = sampleOf(_sample);
    if (sample == nullptr) return;
    // One playback at a time: a replay while the last one still sounds cuts in on its channel.
    int channel = channelOf(_channel);
    if (channel < 0 || !Mix_Playing(channel)) channel = freeChannel();
    if (channel < 0) {
        _channel = 0;
        return;
    }
    // A new playback starts at full volume, whatever the channel's last one was set to.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(channel, sample->chunk, sample->loop ? -1 : 0) < 0) {
        _channel = 0;
        return;
    }
    _channel = gNextPlayback++ * kChannelSlots + static_cast<uint32_t>(channel) + 1;
    gChannelPlayback[channel] = _channel;
}

bool KSound::isPlaying() {
    const int channel = channelOf(_channel);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void KSound::setGlobalVolumes(int32_t music, int32_t samples) {
    if (!gAudioOpen) return;
    if (isVolume(music)) gMusicVolume.store(music);
    if (isVolume(samples)) Mix_MasterVolume(mixerVolume(samples));
}

void KSound::setVolume(int32_t volume) {
    if (_module != 0 || _stream != 0) {
        setGlobalVolumes(volume, -1);
        return;
    }
    const int channel = channelOf(_channel);
    if (channel >= 0 && isVolume(volume)) Mix_Volume(channel, mixerVolume(volume));
}
