// The processor draws and shows again only what changed since the last frame.
// Every sequence of frames here is drawn twice, once as the game draws it and
// once with every frame drawn whole; after every frame the two pictures must
// be the same to the last bit. Sprites that move, blink, turn, change colour
// or filtering, a picture freed and another loaded in its place, a grabbed
// frame, frames with no opaque ground that build on the pixels before them,
// and a water-mode match played by the computer on both sides, drawn frame
// after frame with the game's art. No display is needed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KBackEnd.h"
#include "kit/KGraphic.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/random.h"
#include "match/scenery.h"
#include "tests/kit_graphic/TargaWriter.h"
#include "tests/match/MatchArt.h"

namespace {

using tFrame = std::vector<sRGBA>;

tFrame ReadFrame() {
    tFrame frame(640 * 480);
    KGraphic::readBackBuffer(reinterpret_cast<unsigned char *>(frame.data()));
    return frame;
}

// The frames drawn one after the other, each brought to its end as the
// window does it; whole: every frame drawn whole. The first frame starts from
// the same black for both. Also the shares of the frame drawn again.
std::vector<tFrame> DrawSequence(int frames, const std::function<void(int)> &draw, bool whole,
                                 std::vector<double> *shares = nullptr) {
    KGraphic::setClearColor(0, 0, 0, 1);
    KGraphic::setWorldView(0, 0, 0, 1, true);
    backEnd().redrawAll();
    backEnd().finishFrame();
    std::vector<tFrame> out;
    for (int f = 0; f < frames; ++f) {
        if (whole) backEnd().redrawAll();
        KGraphic::setDefaultWorldView();
        KGraphic::setBlitColor(1, 1, 1, 1);
        draw(f);
        backEnd().finishFrame();
        if (shares) shares->push_back(backEnd().redrawnShare());
        out.push_back(ReadFrame());
    }
    return out;
}

uint64_t Checksum(const tFrame &frame) {
    uint64_t sum = 14695981039346656037ull;
    for (const sRGBA &c : frame) {
        for (uint8_t v : {c.r, c.g, c.b}) sum = (sum ^ v) * 1099511628211ull;
    }
    return sum;
}

// The number of the first frame that differs, -1 when none does.
int FirstDifference(const std::vector<tFrame> &a, const std::vector<tFrame> &b) {
    for (size_t f = 0; f < a.size() && f < b.size(); ++f) {
        if (a[f] != b[f]) return int(f);
    }
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        selectBackEnd(RENDERER_PROCESSOR);
        KGraphic::setScreenSize(640, 480, 16);
        mkdir("shots", 0755);
    }
    void TearDown() override {
        KGraphic::setDefaultWorldView();
        KGraphic::setGraphicQuality(false);
        selectBackEnd(RENDERER_OPENGL);
    }

    static std::unique_ptr<KGraphic> Picture(const char *name, int width, int height, int bits, const tPixelFn &pixel,
                                             bool smooth) {
        const std::string path = std::string("shots/damage_") + name + ".tga";
        writeTarga(path, width, height, bits, pixel);
        KGraphic::setGraphicQuality(smooth);
        auto g = std::make_unique<KGraphic>();
        EXPECT_TRUE(g->loadPicture(path.c_str(), true, false, true));
        KGraphic::setDefaultWorldView();
        return g;
    }
};

TEST_F(DamageTest, EverySequenceLooksAsIfEachFrameWereDrawnWhole) {
    auto ground = Picture(
        "ground", 640, 480, 24,
        [](int x, int y) {
            return sRGBA{uint8_t(x / 3), uint8_t(y / 2), uint8_t((x ^ y) & 0x3f), 255};
        },
        false);
    auto ball = Picture(
        "ball", 48, 48, 32,
        [](int x, int y) {
            const double d = std::hypot(x - 23.5, y - 23.5) / 24.0;
            return sRGBA{uint8_t(40 + x * 4), uint8_t(220 - y * 3), 90,
                         uint8_t(std::clamp((1 - d) * 3, 0.0, 1.0) * 255)};
        },
        true);
    auto tile = Picture(
        "tile", 40, 38, 24,
        [](int x, int y) {
            return sRGBA{uint8_t(x * 6), uint8_t(y * 6), uint8_t(200 - x - y), 255};
        },
        false);

    std::unique_ptr<KGraphic> swapped;
    struct sSequence {
        const char *name;
        std::function<void(int)> draw;
        double mostShare; // of the frame drawn again in any frame after the first
    };
    const sSequence sequences[] = {
        {"a sprite moving and one blinking over a still picture",
         [&](int f) {
             ground->blitRect(0, 0, 640, 480, 0, 0);
             ball->blitAlphaRect(0, 0, 48, 48, int16_t(20 + f * 9), 100);
             if (f % 3 == 0) tile->blitAlphaRect(0, 0, 40, 38, 300, 300);
             tile->blitRect(0, 0, 40, 38, 500, 40);
         },
         0.05},
        {"sprites turning, zooming and at fractional places, smoothed",
         [&](int f) {
             KGraphic::setWorldView(0, 0, 0, 1, true);
             ball->blitAlphaRectFx(0, 0, 48, 48, 200, 200, float(f * 13), 1 + f * 0.1f, 1);
             ball->stretchAlphaRect(0, 0, 48, 48, 20.25f + f * 0.5f, 300.75f, 90.5f + f * 0.5f, 350.0f);
             tile->blitAlphaRectFx(0, 0, 40, 38, 400, 100, 45, 1, 1);
         },
         0.1},
        {"the same places, other colours, fades, additive light and filtering",
         [&](int f) {
             ground->blitRect(0, 0, 640, 480, 0, 0);
             KGraphic::setBlitColor(1, f % 2 ? 0.5f : 1.0f, 1, 1);
             ball->blitAlphaRect(0, 0, 48, 48, 100, 100);
             KGraphic::setBlitColor(1, 1, 1, f % 3 == 1 ? 0.4f : 1.0f);
             tile->blitAlphaRect(0, 0, 40, 38, 200, 100);
             KGraphic::setBlitColor(1, 1, 1, 1);
             ball->setAlphaMode(f % 2 == 0);
             ball->blitAlphaRect(0, 0, 48, 48, 300, 100);
             ball->setAlphaMode(true);
             KGraphic::setGraphicQuality(f % 4 < 2);
             tile->stretchAlphaRect(0, 0, 40, 38, 400.5f, 100.5f, 470.5f, 170.5f);
         },
         0.05},
        {"the whole view shaken",
         [&](int f) {
             KGraphic::setWorldView(float(f % 2 * 3), 0, 0, 1, true);
             ground->blitRect(0, 0, 640, 480, 0, 0);
             ball->blitAlphaRect(0, 0, 48, 48, 100, 100);
         },
         1.0},
        {"no opaque ground: a fade that builds on the frame before",
         [&](int f) {
             KGraphic::setBlitColor(1, 1, 1, 0.3f);
             ball->blitAlphaRect(0, 0, 48, 48, int16_t(100 + f * 4), 100);
             tile->blitAlphaRect(0, 0, 40, 38, 300, 200);
         },
         1.0},
        {"a still frame, then the same frame with one more draw in the middle",
         [&](int f) {
             ground->blitRect(0, 0, 640, 480, 0, 0);
             tile->blitRect(0, 0, 40, 38, 100, 100);
             if (f >= 4 && f < 7) ball->blitAlphaRect(0, 0, 48, 48, 110, 110);
             tile->blitAlphaRect(0, 0, 40, 38, 120, 120);
         },
         0.02},
        {"a picture freed and another loaded in its place, taking its number",
         [&](int f) {
             if (f == 0 || f == 3) {
                 const uint32_t number = swapped ? swapped->texture : 0;
                 swapped.reset();
                 const uint8_t red = f == 0 ? 200 : 0;
                 swapped = Picture(
                     "swapped", 40, 38, 24,
                     [red](int, int) {
                         return sRGBA{red, 0, 90, 255};
                     },
                     false);
                 if (f == 3) {
                     EXPECT_EQ(swapped->texture, number);
                 }
             }
             ground->blitRect(0, 0, 640, 480, 0, 0);
             swapped->blitRect(0, 0, 40, 38, 50, 50);
         },
         0.01},
        {"a grabbed frame drawn back turned",
         [&](int f) {
             ground->blitRect(0, 0, 640, 480, 0, 0);
             ball->blitAlphaRect(0, 0, 48, 48, int16_t(200 + f), 200);
             KGraphic copy;
             ASSERT_TRUE(copy.grabBackBuffer());
             KGraphic::setDefaultWorldView();
             copy.blitAlphaRectFx(0, 0, 640, 480, 0, 0, 10, 0.8f, 0.6f);
         },
         1.0},
    };
    for (const sSequence &s : sequences) {
        SCOPED_TRACE(s.name);
        std::vector<double> shares;
        const auto tracked = DrawSequence(12, s.draw, false, &shares);
        const auto whole = DrawSequence(12, s.draw, true);
        EXPECT_EQ(FirstDifference(tracked, whole), -1);
        for (size_t f = 1; f < shares.size(); ++f) EXPECT_LE(shares[f], s.mostShare) << "frame " << f;
    }
}

// The processor composites a batch of strips side by side as one layer of
// them and draws again only the strips that changed: every frame must be the
// same to the last bit as the strips drawn one by one. Strips that rise and
// fall a pixel, a whole batch that rises beyond its layer, fewer strips, a
// gap, filtering changed, and a batch whose strips share columns.
TEST_F(DamageTest, StripsDrawnAsOneBatchLookAsEachDrawnAlone) {
    auto ground = Picture(
        "strip_ground", 640, 480, 24,
        [](int x, int y) {
            return sRGBA{uint8_t(x / 3), uint8_t(y / 2), uint8_t((x ^ y) & 0x3f), 255};
        },
        false);
    auto water = Picture(
        "water", 256, 160, 32,
        [](int x, int y) {
            return sRGBA{uint8_t(x * 5), uint8_t(100 + y), uint8_t(255 - x), uint8_t(90 + (x * 7 + y * 3) % 160)};
        },
        true);
    auto strips = [](int f) {
        std::vector<sStretch> out;
        const float rise = f >= 20 && f < 30 ? float(f - 20) * 9.0f : 0.0f;
        const int count = f >= 34 && f < 38 ? 80 : 119;
        for (int s = 0; s < count; ++s) {
            if (f >= 38 && f < 41 && s == 50) continue;
            const float x = float(20 + 2 * s + (f >= 44 ? s % 3 : 0));
            const float surface = 300.0f - rise + 12.0f * std::sin(float(s) * 0.05f + float(f) * 0.04f);
            out.push_back({float(2 * s), 0, float(2 * s + 2), 159, x, surface, x + (f >= 44 ? 2.0f : 1.0f), 440});
        }
        return out;
    };
    auto draw = [&](int f, bool batched) {
        ground->blitRect(0, 0, 640, 480, 0, 0);
        KGraphic::setBlitColor(1, 1, 1, 0.5f);
        const std::vector<sStretch> all = strips(f);
        if (batched) {
            water->stretchAlphaRects(all.data(), all.size());
        } else {
            for (const sStretch &r : all) water->stretchAlphaRect(r.x1, r.y1, r.x2, r.y2, r.dx1, r.dy1, r.dx2, r.dy2);
        }
        KGraphic::setBlitColor(1, 1, 1, 1);
        // The water is bound: its filtering for the next frame.
        KGraphic::setGraphicQuality(f < 12 || f >= 41);
    };
    const auto batched = DrawSequence(
        50, [&](int f) { draw(f, true); }, false);
    const auto alone = DrawSequence(
        50, [&](int f) { draw(f, false); }, true);
    EXPECT_EQ(FirstDifference(batched, alone), -1);
}

TEST_F(DamageTest, AWaterMatchPlayedByTheComputerLooksAsIfEachFrameWereDrawnWhole) {
    completeSettings = {7, 9, 2, 4, 2, 2, 0};
    gCurrentLevel = 3;
    realSkinNumber = 2;
    ASSERT_TRUE(LoadMatchArt(ZIMBREL_TEST_DATA, realSkinNumber, 2));
    PrerenderBackGround();

    // The match from the same state both times: a copy of this process draws
    // every frame whole and hands over a checksum of each.
    auto play = [](bool whole, std::vector<double> *shares) {
        RandomSeed(5);
        EffectRandomSeed(5);
        SetRoundSeedSource([] { return 5u; });
        sMatchSetup setup;
        setup.boardMode = GAMEMODE_WATER;
        setup.level = 3;
        setup.computerOnLeft = true;
        StartMatchBoards(setup);
        static const uint8_t kNoKeys[2] = {0, 0};
        const auto frames = DrawSequence(
            400,
            [](int) {
                MatchFrame(kNoKeys);
                DrawMatchFrame();
            },
            whole, shares);
        SetRoundSeedSource(nullptr);
        std::vector<uint64_t> sums;
        for (const tFrame &frame : frames) sums.push_back(Checksum(frame));
        return sums;
    };
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t copy = fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        close(pipeEnds[0]);
        const std::vector<uint64_t> sums = play(true, nullptr);
        const ssize_t size = ssize_t(sums.size() * sizeof sums[0]);
        _exit(write(pipeEnds[1], sums.data(), size_t(size)) == size ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::vector<double> shares;
    const std::vector<uint64_t> tracked = play(false, &shares);
    std::vector<uint64_t> whole(tracked.size());
    const size_t size = whole.size() * sizeof whole[0];
    size_t got = 0;
    for (ssize_t n;
         got < size && (n = read(pipeEnds[0], reinterpret_cast<char *>(whole.data()) + got, size - got)) > 0;)
        got += size_t(n);
    close(pipeEnds[0]);
    int status = -1;
    waitpid(copy, &status, 0);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(got, size);
    for (size_t f = 0; f < tracked.size(); ++f) ASSERT_EQ(tracked[f], whole[f]) << "frame " << f;
    // Most frames draw again only a small part of the screen.
    std::sort(shares.begin(), shares.end());
    EXPECT_LT(shares[shares.size() / 2], 0.25);
    FreeMatchArt();
}

} // namespace
