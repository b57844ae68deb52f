// Every sound effect loads through the mixer as the game loads it, and is a
// short mono 16-bit 44.1 kHz clip at the common peak, silent at both ends.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tests/audio/AudioFiles.h"

namespace {

class SampleTest : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

double peakOf(const int16_t *begin, const int16_t *end) {
    int top = 0;
    for (const int16_t *p = begin; p != end; ++p) top = std::max(top, std::abs(static_cast<int>(*p)));
    return top / 32768.0;
}

} // namespace

TEST_P(SampleTest, LoadsAndIsAShortCleanClip) {
    const std::string path = audioPath(GetParam() + ".wav");
    Mix_Chunk *chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    Mix_FreeChunk(chunk);

    SDL_AudioSpec spec;
    Uint8 *data = nullptr;
    Uint32 bytes = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &data, &bytes), nullptr) << SDL_GetError();
    EXPECT_EQ(spec.freq, 44100);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    const auto *pcm = reinterpret_cast<const int16_t *>(data);
    const int samples = static_cast<int>(bytes / 2);
    const double seconds = samples / 44100.0;
    EXPECT_GE(seconds, 0.030);
    EXPECT_LE(seconds, 3.0);

    const double peakDb = 20 * std::log10(peakOf(pcm, pcm + samples));
    EXPECT_NEAR(peakDb, -1.0, 0.5) << "every effect shares one peak level";
    // A quarter of a millisecond at each end: no step out of or into silence.
    const int edge = 11;
    if (samples > 2 * edge) {
        EXPECT_LT(peakOf(pcm, pcm + edge), 0.1) << "start";
        EXPECT_LT(peakOf(pcm + samples - edge, pcm + samples), 0.01) << "end";
    }
    SDL_FreeWAV(data);
}

INSTANTIATE_TEST_SUITE_P(Effects, SampleTest, ::testing::ValuesIn(sampleNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
