#ifndef ZIMBREL_KIT_KSOUND_H
#define ZIMBREL_KIT_KSOUND_H

#include <cstdint>

// One sound of the game: the tracker music module or one short sample.
// Handles are the audio back end's own numbers; 0 means "none". Volumes run
// from 0 (silent) to 100 (full), and -1 leaves a volume unchanged.
// With no audio device every operation quietly does nothing.
class KSound {
public:
    KSound();
    ~KSound();
    KSound(const KSound &) = delete;
    KSound &operator=(const KSound &) = delete;

    // Loads a looping module; false (and _error set) on failure.
    bool loadModule(const char *path);
    // Loads a sample played at most once at a time; count has no effect.
    bool loadSample(const char *path, int32_t count, bool loop);

    void playModule(bool restart);
    // Order in the low 16 bits, row in the high 16; notes cut, starts a stopped module.
    void setModulePosition(int32_t position);
    void stopModule();

    void playSample();
    bool isPlaying();

    void setGlobalVolumes(int32_t music, int32_t samples);
    void setVolume(int32_t volume);

    uint32_t _module;
    uint32_t _sample;
    uint32_t _stream;
    char _error[256];
    bool _initDone;
    bool _musicPaused;
    uint32_t _channel;

    static int32_t _instanceCount;

private:
    void init();
};

#endif
