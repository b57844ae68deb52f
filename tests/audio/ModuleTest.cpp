// The music module as the game plays it: libopenmpt loads it, and each tune,
// started at its order, keeps to its own orders, loops, sounds and never clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>

#include "tests/audio/AudioFiles.h"

namespace {

constexpr int kRate = 44100;

std::unique_ptr<openmpt::module> loadModule() {
    const std::vector<char> bytes = readAll(audioPath("zimbrel.xm"));
    return std::make_unique<openmpt::module>(bytes);
}

struct TuneCase {
    const char *name;
    int first;             // the order the game starts it at
    int last;              // -1: the module's last order
    double minLoopSeconds; // the shortest time before it repeats
    double maxLoopSeconds;
};

void PrintTo(const TuneCase &tune, std::ostream *os) { *os << tune.name; }

// The game starts its match tunes at orders 1 and 28, the title at 70 and the
// continue prompt at 74; each tune owns the orders up to the next one.
const TuneCase kTunes[] = {
    {"match_one", 1, 27, 60, 180},
    {"match_two", 28, 69, 60, 180},
    {"title", 70, 73, 20, 180},
    {"continue", 74, -1, 5, 30},
};

} // namespace

TEST(Module, LoadsWithEnoughOrders) {
    const auto module = loadModule();
    EXPECT_GE(module->get_num_orders(), 75);
    EXPECT_EQ(module->get_metadata("type"), "xm");
    EXPECT_EQ(module->get_metadata("warnings"), "") << "the loader found a fault in the file";
    for (int order : {1, 28, 70, 74}) {
        const int pattern = module->get_order_pattern(order);
        EXPECT_LT(pattern, module->get_num_patterns()) << "order " << order;
        EXPECT_GT(module->get_pattern_num_rows(pattern), 0) << "order " << order;
    }
    EXPECT_GE(module->get_num_instruments(), 4); // at least bass, lead, pad and drums
}

class TuneTest : public ::testing::TestWithParam<TuneCase> {};

TEST_P(TuneTest, ThreeMinutesStayInItsOrdersLoopAndSoundWithoutClipping) {
    const TuneCase tune = GetParam();
    const auto module = loadModule();
    const int last = tune.last < 0 ? module->get_num_orders() - 1 : tune.last;
    module->set_repeat_count(-1);
    module->set_position_order_row(tune.first, 0);

    constexpr int kChunk = 1024;
    constexpr int kWindow = 2 * kRate; // loudness is judged over two-second windows
    std::vector<float> frames(2 * kChunk);
    double windowEnergy = 0, quietestWindowDb = 0;
    int windowFrames = 0, previousOrder = tune.first;
    float top = 0;
    double firstLoopSeconds = -1;
    for (long done = 0; done < 180L * kRate; done += kChunk) {
        ASSERT_EQ(module->read_interleaved_stereo(kRate, kChunk, frames.data()), static_cast<std::size_t>(kChunk))
            << "stopped at " << done / kRate << " s";
        for (float x : frames) {
            top = std::max(top, std::fabs(x));
            windowEnergy += static_cast<double>(x) * x;
        }
        windowFrames += kChunk;
        if (windowFrames >= kWindow) {
            const double db = 10 * std::log10(windowEnergy / (2.0 * windowFrames) + 1e-20);
            quietestWindowDb = std::min(quietestWindowDb, db);
            windowEnergy = 0;
            windowFrames = 0;
        }
        const int order = module->get_current_order();
        ASSERT_GE(order, tune.first) << "at " << done / kRate << " s";
        ASSERT_LE(order, last) << "at " << done / kRate << " s";
        if (order < previousOrder && firstLoopSeconds < 0) firstLoopSeconds = static_cast<double>(done) / kRate;
        previousOrder = order;
    }
    EXPECT_LT(top, 0.99f) << "peak";
    EXPECT_GT(quietestWindowDb, -40.0) << "a two-second stretch is (nearly) silent";
    ASSERT_GE(firstLoopSeconds, 0) << "never looped";
    EXPECT_GE(firstLoopSeconds, tune.minLoopSeconds);
    EXPECT_LE(firstLoopSeconds, tune.maxLoopSeconds);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest, ::testing::ValuesIn(kTunes),
                         [](const ::testing::TestParamInfo<TuneCase> &info) { return std::string(info.param.name); });
