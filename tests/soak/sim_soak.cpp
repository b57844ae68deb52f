// Soaks the rules: the headless match simulator for a number of frames (default
// 100,000) in each game mode at difficulty 0 and 2, one continuous match each.
// A sanitizer build reports any memory fault; here the live heap is sampled
// while the match runs and must stay flat: after the first tenth of the frames
// it may not grow by more than 256 KB. Prints one line per run.
//   zimbrel_sim_soak [frames]
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "match/rules/CPlayer.h"
#include "tools/sim/MatchSimulator.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZIMBREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZIMBREL_ASAN 1
#endif
#endif
#ifdef ZIMBREL_ASAN
// The sanitizer's own count of live heap bytes (declared here: GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Room for the distributor's queue to double within one long round, far less than
// any leak of a record a frame would take.
constexpr long kAllowedGrowth = 256 * 1024;
// Samples kept at most (the sampler's own buffer is reserved up front).
constexpr size_t kMaxSamples = 1 << 18;

long LiveHeapBytes() {
#ifdef ZIMBREL_ASAN
    return long(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return long(info.uordblks + info.hblkhd);
#endif
}

// The live heap every millisecond, from a second thread (the rules never see it).
class CHeapSampler {
public:
    CHeapSampler()
        : _samples(MakeBuffer()), _thread([this] {
              while (!_stop) {
                  if (_samples.size() < kMaxSamples) _samples.push_back(LiveHeapBytes());
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    std::vector<long> Stop() {
        _stop = true;
        _thread.join();
        return _samples;
    }

private:
    static std::vector<long> MakeBuffer() {
        std::vector<long> buffer;
        buffer.reserve(kMaxSamples);
        return buffer;
    }

    std::atomic<bool> _stop{false};
    std::vector<long> _samples;
    std::thread _thread;
};

} // namespace

int main(int argc, char **argv) {
    const long long frames = argc > 1 ? std::atoll(argv[1]) : 100000;
    if (frames < 10) {
        std::fprintf(stderr, "usage: zimbrel_sim_soak [frames, at least 10]\n");
        return 2;
    }
    struct sMode {
        int8_t gameMode;
        const char *name;
    };
    const sMode modes[] = {{GAMEMODE_BLOB, "blob"}, {GAMEMODE_ANIMALS, "animals"}, {GAMEMODE_WATER, "water"}};
    int failed = 0;
    for (const sMode &mode : modes) {
        for (int32_t difficulty : {0, 2}) {
            sSimOptions options;
            options.gameMode = mode.gameMode;
            options.difficulty = difficulty;
            options.frames = frames;
            options.seed = uint32_t(17 + difficulty);
            CHeapSampler sampler;
            const sSimSummary summary = RunMatch(options);
            const std::vector<long> samples = sampler.Stop();

            // Growth after the first tenth of the run, against the highest level of that tenth.
            const size_t warm = samples.size() / 10;
            long early = 0, late = 0;
            for (size_t i = 0; i < samples.size(); ++i) {
                long &peak = i <= warm ? early : late;
                peak = std::max(peak, samples[i]);
            }
            const long growth = samples.size() > 10 ? late - early : 0;
            const int rounds = summary.roundsWon[0] + summary.roundsWon[1];
            const bool ok = summary.frames == frames && rounds > 0 && growth <= kAllowedGrowth;
            failed += ok ? 0 : 1;
            std::printf("%-7s difficulty %d: %lld frames, %d rounds, %.0f frames/s, live heap %ld KB, growth %+ld bytes"
                        " over %zu samples%s\n",
                        mode.name, difficulty, static_cast<long long>(summary.frames), rounds,
                        summary.seconds > 0 ? double(summary.frames) / summary.seconds : 0.0, early / 1024, growth,
                        samples.size(), ok ? "" : "  FAILED");
        }
    }
    return failed == 0 ? 0 : 1;
}
