// Simulated match frames per second: both boards played by the computer, the
// match loop's order, in each game mode, at difficulty 0 and 2. One frame is
// both boards' input, gravity, matching, attacks and the rule effects of
// drawing. Single-threaded; run it pinned to one core (taskset -c N).
#include <benchmark/benchmark.h>

#include "match/rules/CPlayer.h"
#include "tools/sim/MatchSimulator.h"

namespace {

constexpr int64_t kFramesPerMatch = 20000;

void RulesFrames(benchmark::State &state) {
    sSimOptions options;
    options.gameMode = int8_t(state.range(0));
    options.difficulty = int32_t(state.range(1));
    options.groupSize = 4;
    options.frames = kFramesPerMatch;
    int64_t frames = 0;
    for (auto _ : state) {
        const sSimSummary summary = RunMatch(options);
        benchmark::DoNotOptimize(summary.score[0]);
        frames += summary.frames;
        ++options.seed;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(RulesFrames)
    ->ArgNames({"mode", "difficulty"})
    ->ArgsProduct({{GAMEMODE_BLOB, GAMEMODE_ANIMALS, GAMEMODE_WATER}, {0, 2}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
