// KSound over the real mixer, with SDL's dummy or disk audio driver. A probe
// on the mixer's post-mix hook sees every finished buffer: its loudness and,
// while the module plays, libopenmpt's order and row after rendering it.
#include "kit/KSound.h"
#include "tests/kit_sound/tiny_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One buffer of 1024 frames at 44100 Hz lasts about 23.2 ms. The latency and recording checks
// state their tolerances in this unit, so it has to agree with the size and rate the mixer runs
// at.
constexpr double kBufferMs = 1024 * 1000.0 / 44100;

// The test thread and the audio callback both read this counter, which is why their stamps can be
// compared directly.
uint64_t now() { return SDL_GetPerformanceCounter(); }
// Multiplying by 1000.0 first moves the sum to floating point and keeps fractions of a
// millisecond. The ticks are unsigned, so callers subtract the earlier stamp from the later.
double milliseconds(uint64_t ticks) { return ticks * 1000.0 / SDL_GetPerformanceFrequency(); }

struct sMixed {
    uint64_t at;   // when the mixer finished the buffer
    int peak;      // largest absolute sample, both sides
    int32_t order; // the module's position after the buffer; -1 when no module plays
    int32_t row;
};

// The audio thread appends one record per buffer in onMix, and the test thread waits for records
// in finishedAfter. SDL_mixer holds a single post-mix hook, so one probe at a time can listen; a
// second would replace the first.
class MixProbe {
public:
    // The members are already built when the body runs, so the callback may fire at once. The hook
    // keeps this address, so the probe must stay where it is.
    MixProbe() { Mix_SetPostMix(&MixProbe::onMix, this); }
    // Unhooking comes before the members are destroyed; otherwise the audio thread would go on
    // locking a dead mutex.
    ~MixProbe() { Mix_SetPostMix(nullptr, nullptr); }

    // Waits for `count` buffers mixed wholly after `since` and returns them.
    // The first buffer to finish after `since` may have been mixing at that
    // moment, half before a change and half after, so it is left out.
    std::vector<sMixed> after(uint64_t since, size_t count) {
        // One extra buffer makes up for the one dropped below: a request for 3 waits for 4. After
        // a stall the result can be shorter than asked.
        std::vector<sMixed> mixed = finishedAfter(since, count + 1);
        // Erasing from an empty vector is undefined, and a stall can leave it empty.
        if (!mixed.empty()) mixed.erase(mixed.begin());
        return mixed;
    }

    // Waits for the first buffer finished after `since` that is louder than `threshold`.
    sMixed firstLouder(uint64_t since, int threshold) {
        // The count grows by one per pass and the newest buffer alone is tested, so none is
        // skipped. The limit of 39 buffers is about 0.9 s of sound.
        for (size_t count = 1; count < 40; ++count) {
            const std::vector<sMixed> mixed = finishedAfter(since, count);
            // A short result means the wait timed out, and its last entry is then not the buffer
            // this pass asked for.
            if (mixed.size() == count && mixed.back().peak > threshold) return mixed.back();
        }
        ADD_FAILURE() << "nothing louder than " << threshold;
        return sMixed{since, 0, -1, -1};
    }

private:
    std::vector<sMixed> finishedAfter(uint64_t since, size_t count) {
        // The lock is held through the search and the copy, and given up while waiting so that
        // onMix can append.
        std::unique_lock<std::mutex> hold(_lock);
        // The search runs afresh at each use because an append during the wait may reallocate the
        // vector and invalidate iterators. Records are stored in time order, so everything from
        // the first match onwards is later than `since`.
        auto later = [&] {
            return std::find_if(_mixed.begin(), _mixed.end(), [&](const sMixed &m) { return m.at > since; });
        };
        // The predicate is tested before sleeping, so buffers that finished before this call count
        // too. Three seconds is far beyond a buffer's length, so running out means that mixing has
        // stopped.
        const bool enough = _done.wait_for(hold, std::chrono::seconds(3),
                                           [&] { return static_cast<size_t>(_mixed.end() - later()) >= count; });
        EXPECT_TRUE(enough) << "the mixer stalled";
        auto first = later();
        // More buffers than asked for may have arrived, or fewer after a timeout; the smaller
        // number keeps the copy within both bounds.
        return std::vector<sMixed>(first, first + std::min<ptrdiff_t>(count, _mixed.end() - first));
    }

    // Runs on the audio thread, after SDL_mixer has mixed the music and the channels into
    // `stream`. The samples are read as signed 16-bit values.
    static void SDLCALL onMix(void *self, Uint8 *stream, int len) {
        auto *probe = static_cast<MixProbe *>(self);
        const auto *samples = reinterpret_cast<const int16_t *>(stream);
        int peak = 0;
        // `len` counts bytes, so half of it is the number of samples: 1024 stereo frames make 4096
        // bytes and 2048 samples. Widening to int first lets -32768 become 32768 without overflow.
        for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        sMixed mixed{now(), peak, -1, -1};
        // The music hook's user pointer is taken to be the playing module. Asking it here, in the
        // same callback that rendered it, gives the position belonging to this very buffer.
        if (auto *module = static_cast<openmpt_module *>(Mix_GetMusicHookData())) {
            mixed.order = openmpt_module_get_current_order(module);
            mixed.row = openmpt_module_get_current_row(module);
        }
        {
            // The lock covers the append alone, and waiters are woken after its release, so they
            // don't wake just to block on it.
            std::lock_guard<std::mutex> hold(probe->_lock);
            probe->_mixed.push_back(mixed);
        }
        probe->_done.notify_all();
    }

    std::mutex _lock;
    std::condition_variable _done;
    std::vector<sMixed> _mixed;
};

// An empty list gives 0, the same as silence, but finishedAfter has by then failed the test for
// the stall.
int loudest(const std::vector<sMixed> &mixed) {
    int peak = 0;
    for (const sMixed &m : mixed) peak = std::max(peak, m.peak);
    return peak;
}

class SoundTest : public ::testing::Test {
protected:
    // Written once and shared by the cases. The lengths matter: 100 ms outlasts the four buffers a
    // volume measurement takes (about 93 ms), and 30 ms is a little more than one buffer.
    static void SetUpTestSuite() {
        fs::create_directories(dir());
        writeTinyModule(modulePath());
        writeTinySample(samplePath(), 250);
        writeTinySample(tonePath(), 100);
        writeTinySample(clickPath(), 30);
        std::ofstream(garbagePath()) << "this is neither a module nor a sample";
    }
    static void TearDownTestSuite() { fs::remove_all(dir()); }
    // Set anew before each case, since some cases choose another driver or unset the variable.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // The objects local to a test body are gone by now, so a count other than zero means that a
    // constructor and destructor did not balance.
    void TearDown() override { EXPECT_EQ(KSound::_instanceCount, 0); }

    // One folder per process: CTest runs the cases side by side.
    static std::string dir() { return testing::TempDir() + "zimbrel_kit_sound_" + std::to_string(getpid()) + "/"; }
    static std::string modulePath() { return dir() + "tiny.xm"; }
    static std::string samplePath() { return dir() + "beep.wav"; }
    static std::string tonePath() { return dir() + "tone.wav"; }
    static std::string clickPath() { return dir() + "click.wav"; }
    static std::string garbagePath() { return dir() + "garbage.bin"; }
    static std::string missingPath() { return dir() + "missing.xm"; }
};

TEST_F(SoundTest, WithoutAudioDeviceEveryCallIsHarmless) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const uint64_t start = now();
    {
        KSound music;
        KSound effect;
        EXPECT_FALSE(music._initDone);
        // The first object tries to open the audio and carries the error; the second, below, makes
        // no report of its own.
        EXPECT_STREQ(music._error, "Error : 1\n");
        EXPECT_FALSE(effect._initDone);
        EXPECT_STREQ(effect._error, "");

        EXPECT_FALSE(music.loadModule(modulePath().c_str()));
        EXPECT_STREQ(music._error, "Error : 2\n");
        EXPECT_FALSE(effect.loadSample(samplePath().c_str(), 200, false));
        music.playModule(true);
        music.setModulePosition(kToneOrder);
        music.setVolume(50);
        music.stopModule();
        effect.playSample();
        effect.setVolume(50);
        effect.setGlobalVolumes(50, 50);
        EXPECT_FALSE(effect.isPlaying());
        // All bits set, which is -1 as an unsigned number, marks an object with no mixer channel.
        EXPECT_EQ(effect._channel, 0xFFFFFFFFu);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_LT(milliseconds(now() - start), 1000.0) << "a missing device must not block";
}

// A machine without a sound card, and no driver chosen: the audio opens all
// the same (on the silent driver where nothing else will), without a word.
TEST_F(SoundTest, WithNoDriverChosenTheAudioOpensQuietly) {
    // The null entry takes the branch that removes the variable. The casts give both entries one
    // type, without which the list's type could not be deduced.
    for (const char *unset : {static_cast<const char *>(""), static_cast<const char *>(nullptr)}) {
        if (unset) {
            setenv("SDL_AUDIODRIVER", unset, 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        // The capture surrounds the object's whole life, so messages printed while closing the
        // audio are caught as well.
        testing::internal::CaptureStderr();
        {
            KSound sound;
            EXPECT_TRUE(sound._initDone) << sound._error;
            EXPECT_TRUE(sound.loadSample(samplePath().c_str(), 200, false));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
    }
}

TEST_F(SoundTest, FirstObjectStartsTheAudioAndTheLastStopsIt) {
    auto first = std::make_unique<KSound>();
    auto second = std::make_unique<KSound>();
    EXPECT_TRUE(first->_initDone);
    // The flag marks the object that opened the audio, not whether an object can be used: this one
    // loads and plays a sample below.
    EXPECT_FALSE(second->_initDone);
    EXPECT_EQ(KSound::_instanceCount, 2);

    first.reset();
    // Mix_QuerySpec returns how many times the audio has been opened, so 0 means closed.
    EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "one object still lives";
    ASSERT_TRUE(second->loadSample(samplePath().c_str(), 200, false));
    second->playSample();
    EXPECT_TRUE(second->isPlaying());

    // The sample is still playing here, so this also covers shutting down in the middle of a
    // playback.
    second.reset();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    KSound again;
    EXPECT_TRUE(again._initDone);
    EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(SoundTest, FailedLoadsReportAndLeaveAnObjectThatDoesNothing) {
    struct sCase {
        std::string path;
        const char *error;
    };
    const sCase cases[] = {{missingPath(), "Error : 3\n"}, {garbagePath(), "Error : 4\n"}};
    KSound keeper; // keeps the audio open across the cases
    MixProbe probe;
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.path);
        KSound music;
        EXPECT_FALSE(music.loadModule(c.path.c_str()));
        EXPECT_STREQ(music._error, c.error);
        music.playModule(true);
        music.setModulePosition(kToneOrder);
        music.stopModule();
        EXPECT_EQ(Mix_GetMusicHookData(), nullptr);

        KSound effect;
        EXPECT_FALSE(effect.loadSample(c.path.c_str(), 200, false));
        EXPECT_STREQ(effect._error, c.error);
        effect.playSample();
        effect.setVolume(100);
        EXPECT_FALSE(effect.isPlaying());
        EXPECT_EQ(effect._channel, 0xFFFFFFFFu);
        EXPECT_EQ(loudest(probe.after(now(), 2)), 0);
    }
}

// A silent 8-bit mono WAV file of any rate and length, header and all.
std::string wavBytes(uint32_t rate, uint32_t frames) {
    std::string bytes;
    // Writes the low byte first, as WAV requires: add(300, 2) appends 44, then 1.
    const auto add = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += char(value >> (8 * i));
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8, plus one byte per
    // frame.
    add(36 + frames, 4);
    bytes += "WAVEfmt ";
    add(16, 4);
    add(1, 2); // PCM
    add(1, 2); // mono
    add(rate, 4);
    add(rate, 4); // bytes per second
    add(1, 2);    // bytes per frame
    add(8, 2);    // bits
    bytes += "data";
    add(frames, 4);
    // Unsigned 8-bit samples rest at 128, so this is silence.
    bytes.append(frames, char(128));
    return bytes;
}

// Files that would stall the game (a FIFO, a device) or swamp it (a sample
// the mixer would blow up to its own rate, a huge file) are refused before
// anything is read into the mixer, and the object does nothing.
TEST_F(SoundTest, FilesThatCouldStallOrSwampTheGameAreRefused) {
    const std::string fifo = dir() + "fifo", device = dir() + "zero", huge = dir() + "huge";
    // Opening a FIFO for reading normally blocks until a writer appears, and none does, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    // Sparse: 40 MB long, nothing on the disk.
    std::ofstream{huge};
    ASSERT_EQ(truncate(huge.c_str(), 40 << 20), 0);
    // The expected errors also fix the order of the checks. The 1 Hz file lasts 20000 s yet must
    // fail on its rate, and the 40 MB file holds no valid header yet must fail on its size.
    const struct {
        const char *name;
        std::string wav; // written to its own file when not empty
        std::string path;
        bool module;
        const char *error;
    } cases[] = {
        {"module FIFO", "", fifo, true, "Error : 3\n"},
        {"module /dev/zero", "", device, true, "Error : 3\n"},
        {"module of 40 MB", "", huge, true, "Error : 5\n"},
        {"sample FIFO", "", fifo, false, "Error : 3\n"},
        {"sample /dev/zero", "", device, false, "Error : 3\n"},
        {"sample of 40 MB", "", huge, false, "Error : 5\n"},
        {"sample at 1 Hz", wavBytes(1, 20000), "", false, "Error : 6\n"},
        {"sample at 7999 Hz", wavBytes(7999, 100), "", false, "Error : 6\n"},
        {"sample at 384000 Hz", wavBytes(384000, 100), "", false, "Error : 6\n"},
        {"sample of 61 s", wavBytes(8000, 61 * 8000), "", false, "Error : 5\n"},
    };
    KSound keeper; // keeps the audio open across the cases
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.empty()) {
            path = dir() + "case.wav";
            // The temporary stream closes at the end of the statement, so the file is complete
            // before it is loaded.
            std::ofstream(path, std::ios::binary) << c.wav;
        }
        KSound sound;
        EXPECT_FALSE(c.module ? sound.loadModule(path.c_str()) : sound.loadSample(path.c_str(), 200, false));
        EXPECT_STREQ(sound._error, c.error);
        sound.playSample();
        EXPECT_FALSE(sound.isPlaying());
    }
    // The limits leave room for every sound a game has: 8000 Hz to 192000 Hz, up to a minute.
    for (const uint32_t rate : {8000u, 22050u, 192000u}) {
        const std::string path = dir() + "fine.wav";
        std::ofstream(path, std::ios::binary) << wavBytes(rate, rate / 10);
        KSound sound;
        EXPECT_TRUE(sound.loadSample(path.c_str(), 200, false)) << rate << " Hz: " << sound._error;
    }
}

TEST_F(SoundTest, SetModulePositionStartsTheModuleAtItsOrderAndRow) {
    KSound music;
    ASSERT_TRUE(music.loadModule(modulePath().c_str()));
    MixProbe probe;
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr) << "a loaded module waits to be played";
    EXPECT_EQ(loudest(probe.after(now(), 2)), 0);

    struct sCase {
        int32_t position;
        int32_t order;
        int32_t row;
    };
    // The order sits in the low 16 bits and the row above them: 70 | 2 << 16 is 131142, order 70
    // and row 2. The shift binds tighter than the or.
    const sCase cases[] = {{kToneOrder, kToneOrder, 0}, {kToneOrder | 2 << 16, kToneOrder, 2}, {28, 28, 0}};
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.position);
        music.stopModule();
        music.setModulePosition(c.position);
        // At speed 6 and tempo 125 a row lasts 120 ms, about five buffers, so the second buffer
        // after the start is still on the starting row.
        const sMixed first = probe.after(now(), 1).front();
        EXPECT_EQ(first.order, c.order);
        EXPECT_EQ(first.row, c.row);
    }

    music.stopModule();
    music.playModule(true);
    const sMixed restarted = probe.after(now(), 1).front();
    EXPECT_EQ(restarted.order, 0);
    EXPECT_EQ(restarted.row, 0);

    music.stopModule();
    // Orders run from 0 to 74 and rows from 0 to 3, so 75 and row 4 are the first values out of
    // range. The module is stopped beforehand, so a hook found afterwards would mean one of them
    // had started it.
    music.setModulePosition(kModuleOrders);                   // beyond the last order: ignored
    music.setModulePosition(kToneOrder | kPatternRows << 16); // beyond the last row: ignored
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
}

TEST_F(SoundTest, ModuleIsHeardUntilStoppedAndAJumpCutsItsNotes) {
    KSound music;
    ASSERT_TRUE(music.loadModule(modulePath().c_str()));
    MixProbe probe;

    music.setModulePosition(kToneOrder);
    EXPECT_GT(loudest(probe.after(now(), 3)), 1000);

    // The tone's note loops for ever; only cutting it silences the empty order after it.
    music.setModulePosition(kToneOrder + 1);
    const std::vector<sMixed> jumped = probe.after(now(), 3);
    EXPECT_EQ(jumped.front().order, kToneOrder + 1);
    EXPECT_LT(loudest(jumped), 32) << "at most the resampler's last whisper";

    music.setModulePosition(kToneOrder);
    EXPECT_GT(loudest(probe.after(now(), 3)), 1000);
    music.stopModule();
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_EQ(loudest(probe.after(now(), 2)), 0);
}

TEST_F(SoundTest, SampleIsHeardOnceAtATime) {
    KSound effect;
    ASSERT_TRUE(effect.loadSample(samplePath().c_str(), 200, false));
    MixProbe probe;
    EXPECT_FALSE(effect.isPlaying()) << "never played";
    effect.setVolume(50); // no playback yet: nothing to set
    EXPECT_EQ(effect._channel, 0xFFFFFFFFu);

    effect.playSample();
    EXPECT_TRUE(effect.isPlaying());
    // A buffer holds some 23 cycles of the 1 kHz sine, so its largest sample comes close to the
    // true peak.
    const int single = loudest(probe.after(now(), 3));
    EXPECT_NEAR(single, kSamplePeak, kSamplePeak / 50) << "the new playback starts at full volume";

    // A replay cuts in: the mixer never plays the sample twice over.
    effect.playSample();
    EXPECT_TRUE(effect.isPlaying());
    // Channel -1 asks for the number of channels playing, so a replay that took a second channel
    // would give 2.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_NEAR(loudest(probe.after(now(), 3)), single, kSamplePeak / 50);

    // The time limit ends the loop even if the sample never stops; the check after it then fails
    // instead of the test hanging.
    const uint64_t start = now();
    while (effect.isPlaying() && milliseconds(now() - start) < 1000) SDL_Delay(5);
    EXPECT_FALSE(effect.isPlaying()) << "a 250 ms sample has ended";
    EXPECT_EQ(loudest(probe.after(now(), 2)), 0);
}

TEST_F(SoundTest, VolumesScaleWhatTheMixerPlays) {
    KSound music;
    KSound effect;
    ASSERT_TRUE(music.loadModule(modulePath().c_str()));
    ASSERT_TRUE(effect.loadSample(tonePath().c_str(), 200, false));
    MixProbe probe;

    // A volume case: the global volumes set first, then the sample's playback volume
    // or the module's volume (-1: the call is not made).
    struct sCase {
        const char *name;
        int32_t globalMusic, globalSamples, playback, module;
        double sampleShare, musicShare;
    };
    // Playback and global volume multiply: 50 and 50 give 0.5 * 0.5 = 0.25 of the full peak.
    const sCase cases[] = {
        {"full", 100, 100, -1, -1, 1.0, 1.0},
        {"playback at half", -1, -1, 50, -1, 0.5, 1.0},
        {"samples at half", -1, 50, -1, -1, 0.5, 1.0},
        {"both at half", -1, 50, 50, -1, 0.25, 1.0},
        {"samples silent", -1, 0, -1, -1, 0.0, 1.0},
        {"music at a quarter", 25, -1, -1, -1, 1.0, 0.25},
        {"module at half leaves samples alone", -1, -1, -1, 50, 1.0, 0.5},
        {"music silent", 0, -1, -1, -1, 1.0, 0.0},
    };
    auto samplePeak = [&](int32_t playback) {
        effect.playSample();
        // The volume is set after the start because it applies to a running playback. The buffer
        // that may have caught the moment between the two calls is dropped by after().
        if (playback >= 0) effect.setVolume(playback);
        const int peak = loudest(probe.after(now(), 3));
        while (effect.isPlaying()) SDL_Delay(5);
        return peak;
    };
    auto musicPeak = [&](int32_t module) {
        music.setModulePosition(kToneOrder);
        if (module >= 0) music.setVolume(module);
        const int peak = loudest(probe.after(now(), 4));
        music.stopModule();
        return peak;
    };
    // Both peaks are taken before any volume changes and serve as the divisors for the shares
    // below.
    const int fullSample = samplePeak(-1);
    const int fullMusic = musicPeak(-1);
    ASSERT_GT(fullMusic, 1000);
    for (const sCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to full first, because -1 keeps a global volume as it is and would otherwise carry
        // over the previous case's value. The call on `music` changes the samples' volume too: the
        // global volumes are shared.
        music.setGlobalVolumes(100, 100);
        music.setGlobalVolumes(c.globalMusic, c.globalSamples);
        EXPECT_NEAR(samplePeak(c.playback) / double(fullSample), c.sampleShare, 0.02);
        EXPECT_NEAR(musicPeak(c.module) / double(fullMusic), c.musicShare, 0.02);
    }
}

TEST_F(SoundTest, PlayedSampleReachesTheMixerWithinABuffer) {
    KSound effect;
    ASSERT_TRUE(effect.loadSample(clickPath().c_str(), 200, false));
    MixProbe probe;
    // A fixed seed repeats the same delays on each run.
    std::mt19937 random(6);
    std::vector<double> latencies;
    for (int round = 0; round < 12; ++round) {
        SDL_Delay(random() % 23); // land anywhere in the mixer's period
        const uint64_t start = now();
        effect.playSample();
        // Measures up to the end of mixing, not to the speaker. The wait that follows matters: a
        // click still sounding would be taken for the next round's start.
        latencies.push_back(milliseconds(probe.firstLouder(start, 1000).at - start));
        while (effect.isPlaying()) SDL_Delay(2);
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double l : latencies) sum += l;
    const double mean = sum / latencies.size();
    std::cout << "playSample to mixed buffer: min " << latencies.front() << " ms, mean " << mean << " ms, max "
              << latencies.back() << " ms (buffer " << kBufferMs << " ms)\n";
    EXPECT_LT(mean, 1.5 * kBufferMs);
}

TEST_F(SoundTest, DiskRecordingHoldsTheModuleThenTheSample) {
    const std::string recording = dir() + "recording.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    double musicMs = 0;
    {
        KSound music;
        KSound effect;
        ASSERT_TRUE(music.loadModule(modulePath().c_str()));
        ASSERT_TRUE(effect.loadSample(samplePath().c_str(), 200, false));
        const uint64_t start = now();
        music.setModulePosition(kToneOrder);
        SDL_Delay(300);
        music.stopModule();
        musicMs = milliseconds(now() - start);
        // The disk driver writes only as its thread runs: on a loaded machine a short
        // pause could come out shorter than one window and join the two sounds.
        SDL_Delay(500);
        effect.playSample();
        SDL_Delay(400);
    }
    unsetenv("SDL_DISKAUDIOFILE");

    // 16-bit stereo at 44100 Hz; loudness in 10 ms windows, split into loud and quiet runs.
    std::ifstream file(recording, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t value;
    while (file.read(reinterpret_cast<char *>(&value), sizeof value)) samples.push_back(value);
    constexpr size_t kWindow = 441 * 2;
    struct sRun {
        bool loud;
        int windows;
        int peak;
    };
    std::vector<sRun> runs;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        int peak = 0;
        for (size_t i = at; i < at + kWindow; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        const bool loud = peak > 500;
        if (runs.empty() || runs.back().loud != loud) runs.push_back(sRun{loud, 0, 0});
        runs.back().windows++;
        runs.back().peak = std::max(runs.back().peak, peak);
    }
    std::vector<sRun> loudRuns;
    for (const sRun &run : runs) {
        if (run.loud) loudRuns.push_back(run);
    }
    ASSERT_EQ(loudRuns.size(), 2u) << "the module, then the sample";
    EXPECT_NEAR(loudRuns[0].windows * 10.0, musicMs, 2 * kBufferMs) << "the module, from start to stop";
    EXPECT_NEAR(loudRuns[1].windows, 25, 2) << "the 250 ms sample";
    EXPECT_NEAR(loudRuns[1].peak, kSamplePeak, kSamplePeak / 50);
}

} // namespace
