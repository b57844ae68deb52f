// The how-to-play screen: the keys and its arrows turn its pages, each showing
// its own critters, and BACK or Escape returns to the screen it was opened from.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/howtoplay.h"

namespace {

class HowToPlay : public FrontEndTest {};

// A sprite tile drawn this frame, found by its corner on the sprite sheet.
bool ShowsTile(const fake::sFrame &frame, int tile) {
    for (const fake::sBlit &b : frame.blits)
        if (b.x1 == (tile % 24) * 42 + 1 && b.y1 == (tile / 24) * 39 + 1) return true;
    return false;
}

constexpr int kFirstBlob = 104, kBlackBlob = 136, kRabbit = 180, kBlueSponge = 68 + 1;

TEST_F(HowToPlay, KeysAndArrowsTurnThePagesAndEscapeLeaves) {
    // Right twice, left once, then the next-page arrow clicked, then Escape.
    int held = -1;             // the key held, or none
    std::vector<size_t> turns; // the frame after each turn
    fake::keyDown = [&](EKeyboardLayout k) { return static_cast<int>(k) == held; };
    fake::onPresent = [&](size_t n) {
        if (n > 2000) fake::quit = true;
        const size_t step = n / 40;
        const bool press = n % 40 < 3 && gDecaloScroll == 0;
        held = -1;
        if (step == 1 || step == 2) held = press ? K_VK_RIGHT : held;
        if (step == 3) held = press ? K_VK_LEFT : held;
        // The next arrow rests at (355, 392); its hot spot is 8 left of and 4 above the pointer.
        if (step == 4) Mouse(355 + 20 + 8, 392 + 22 + 4, n % 40 < 3);
        if (step == 5) held = press ? K_VK_ESCAPE : held;
        if (n % 40 == 30) turns.push_back(n - 1);
    };
    DoTheHowToPlay();
    fake::onPresent = nullptr;
    fake::keyDown = nullptr;
    EXPECT_FALSE(fake::quit);
    EXPECT_GT(gDecaloScroll, 640) << "slid out for the screen it returns to";
    ASSERT_GE(turns.size(), 5u);
    const auto page = [&](size_t i) { return fake::presented[turns[i]]; };
    EXPECT_TRUE(ShowsTile(page(0), kFirstBlob)) << "the goal and the marks";
    EXPECT_TRUE(ShowsTile(page(1), kBlackBlob)) << "blobs, garbage and the attacks";
    EXPECT_TRUE(ShowsTile(page(2), kRabbit)) << "animals and their food";
    EXPECT_TRUE(ShowsTile(page(3), kBlackBlob)) << "back to the blobs";
    EXPECT_TRUE(ShowsTile(page(4), kRabbit)) << "the arrow turns on to the food";
    EXPECT_FALSE(ShowsTile(page(4), kBlueSponge));
}

} // namespace
