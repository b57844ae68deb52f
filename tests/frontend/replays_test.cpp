// The options' row of screens and the replays screen: opened by a click or
// the keys, a line chosen plays its replay with the menu pictures freed, the
// list pages, and BACK or Escape returns, each screen sliding in again.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/replays.h"
#include "match/replay.h"

#include <functional>

namespace {

sReplayEntry Entry(const std::string &path) {
    sReplayEntry e;
    e.path = path;
    e.date = "2026-12-21 14:05:09";
    return e;
}

// The pointer over a line of the list, whose text starts at y 186, a line
// every 23; like the back button's, its hot spot is 8 left of and 14 above the pointer.
constexpr int kRowPointerX = 108;
int RowPointerY(int slot) { return 186 + 23 * slot + 14 + 4; }

// Runs a screen with steps taken one after the other, each once its condition
// holds after a frame: a key tapped (three frames down, three up) or the
// pointer set. Stops after 3000 frames.
struct sStep {
    std::function<bool()> when;
    int key; // an EKeyboardLayout, or kPointer
    int x, y;
    bool down;
};
constexpr int kPointer = -1;
sStep Key(std::function<bool()> when, EKeyboardLayout key) { return {std::move(when), key, 0, 0, false}; }
sStep Point(std::function<bool()> when, int x, int y, bool down) { return {std::move(when), kPointer, x, y, down}; }

class ReplaysScreen : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        Mouse(-7, -7, false); // a fresh place: any focus an earlier test left is hidden
    }

    void Run(const std::vector<sStep> &steps, const std::function<void()> &screen) {
        size_t next = 0;
        size_t tapped = 0;
        int held = kPointer;
        fake::keyDown = [&](EKeyboardLayout key) { return key == held; };
        fake::onPresent = [&](size_t n) {
            if (n > 3000) fake::quit = true;
            if (held != kPointer) {
                if (n >= tapped + 3) held = kPointer;
                return;
            }
            if (n < tapped + 6 || next >= steps.size() || !steps[next].when()) return;
            const sStep &s = steps[next++];
            tapped = n;
            if (s.key != kPointer)
                held = s.key;
            else
                Mouse(s.x, s.y, s.down);
        };
        screen();
        fake::onPresent = nullptr;
        fake::keyDown = nullptr;
        EXPECT_EQ(next, steps.size()) << "steps left untaken";
    }
};

bool AtRest() { return gDecaloScroll == 0 && gBackDecaloSpeed == 0; }

TEST_F(ReplaysScreen, OpenedByItsCaptionPlaysAClickedLineAndGoesBack) {
    savedReplays = {Entry("new.replay"), Entry("old.replay")};
    bool leftList = false;
    const std::vector<sStep> steps = {
        // The press on REPLAYS is held into the list, onto its first line: no click there.
        Point(AtRest, 568, 401, true),
        Point([] { return replayListings == 1 && AtRest(); }, kRowPointerX, RowPointerY(0), true),
        Point([] { return replayCalls.empty(); }, kRowPointerX, RowPointerY(0), false),
        Point([] { return true; }, kRowPointerX, RowPointerY(1), true),
        // Played, the list slides in again; BACK, held, slides it away to the options.
        Point([] { return replayCalls.size() == 1 && AtRest(); }, 40, 470, false),
        Point(AtRest, 40, 470, true),
        Point([&] { return leftList = leftList || gDecaloScroll > 600, leftList && AtRest(); }, 40, 470, false),
        Point(AtRest, 40, 470, true),
    };
    Run(steps, DoTheOptions);
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(gDecaloScroll, 640) << "back in the main menu's hands";
    ASSERT_EQ(replayCalls.size(), 1u);
    EXPECT_EQ(replayCalls[0].path, "old.replay");
    EXPECT_TRUE(replayCalls[0].menuPicturesFreed);
    EXPECT_NE(surf_menu, nullptr) << "the menu pictures are back";
    EXPECT_EQ(replayListings, 1) << "read on entry, kept after the replay";
}

TEST_F(ReplaysScreen, KeysReachTheRowPlayAFocusedLineAndEscapeLeavesBoth) {
    savedReplays = {Entry("new.replay"), Entry("old.replay")};
    const auto inList = [] { return replayListings > 0 && AtRest(); };
    const auto backInOptions = [] { return !replayCalls.empty() && gDecaloScroll > 600; };
    bool returned = false;
    const std::vector<sStep> steps = {
        Key(AtRest, K_VK_DOWN),
        Key(AtRest, K_VK_DOWN),
        Key(AtRest, K_VK_DOWN),
        Key(AtRest, K_VK_DOWN),
        // REPLAYS is the row's last caption, left of the first.
        Key(AtRest, K_VK_LEFT),
        Key(AtRest, K_VK_RETURN),
        Key(inList, K_VK_DOWN),
        Key(inList, K_VK_DOWN),
        Key(inList, K_VK_RETURN),
        Key(inList, K_VK_ESCAPE),
        Key([&] { return returned = returned || backInOptions(), returned && AtRest(); }, K_VK_ESCAPE),
    };
    Run(steps, DoTheOptions);
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(gDecaloScroll, 640);
    ASSERT_EQ(replayCalls.size(), 1u);
    EXPECT_EQ(replayCalls[0].path, "old.replay");
}

// Ten lines a page: the focus scrolls the list, left and right turn a page,
// and a click goes to the line under the pointer as it now stands.
TEST_F(ReplaysScreen, LongListsScrollWithTheFocusAndByPages) {
    for (int i = 0; i < 25; ++i) savedReplays.push_back(Entry(std::to_string(i)));
    std::vector<sStep> steps;
    for (int i = 0; i < 12; ++i) steps.push_back(Key(AtRest, K_VK_DOWN));
    steps.push_back(Key(AtRest, K_VK_RETURN)); // plays 11; the list now starts at 2
    steps.push_back(Key(AtRest, K_VK_RIGHT));  // 21, starting at 12
    steps.push_back(Key(AtRest, K_VK_RETURN));
    steps.push_back(Key(AtRest, K_VK_RIGHT)); // the last, 24
    steps.push_back(Key(AtRest, K_VK_RETURN));
    steps.push_back(Point(AtRest, kRowPointerX, RowPointerY(0), false));
    steps.push_back(Point(AtRest, kRowPointerX, RowPointerY(0), true)); // the top line: 15
    steps.push_back(Point(AtRest, 40, 470, false));
    steps.push_back(Key(AtRest, K_VK_ESCAPE));
    Run(steps, DoTheReplays);
    std::vector<std::string> played;
    for (const sReplayCall &c : replayCalls) played.push_back(c.path);
    EXPECT_EQ(played, (std::vector<std::string>{"11", "21", "24", "15"}));
}

// A replay that cannot be played leaves the player on the list.
TEST_F(ReplaysScreen, AReplayThatCannotPlayKeepsTheList) {
    savedReplays = {Entry("bad.replay")};
    replayProblem = "This replay was recorded by Zimbrel 0.9 and cannot be played by 1.0.0.";
    Run({Key(AtRest, K_VK_DOWN), Key(AtRest, K_VK_RETURN), Key(AtRest, K_VK_ESCAPE)}, DoTheReplays);
    EXPECT_FALSE(fake::quit);
    EXPECT_EQ(replayCalls.size(), 1u);
    EXPECT_EQ(replayListings, 1) << "the list is kept, not read again after a replay";
}

TEST(ReplayLines, SayTheMatchInWords) {
    sReplayEntry one = Entry("x");
    one.gameType = 1;
    one.level = 3;
    one.roundsWon[0] = 2;
    one.roundsWon[1] = 1;
    one.score[0] = 4520;
    one.score[1] = 310;
    one.frames = 5000; // 70 seconds at 14 ms
    sReplayEntry two = one;
    two.nbPlayers = 2;
    two.gameType = 2;
    two.frames = 71 * 3600;
    sReplayEntry odd = one;
    odd.gameType = 7;
    const struct {
        const sReplayEntry &entry;
        sReplayLine want;
    } cases[] = {
        {one, {"2026-12-21 14:05", "FOOD", "1 PLAYER \xC2\xB7 LEVEL 3", "2 - 1", "4520 - 310", "1:10"}},
        {two, {"2026-12-21 14:05", "WATER", "2 PLAYERS", "2 - 1", "4520 - 310", "59:38"}},
        {odd, {"2026-12-21 14:05", "?", "1 PLAYER \xC2\xB7 LEVEL 3", "2 - 1", "4520 - 310", "1:10"}},
    };
    for (const auto &c : cases) {
        const sReplayLine got = DescribeReplay(c.entry);
        EXPECT_EQ(got.date, c.want.date);
        EXPECT_EQ(got.mode, c.want.mode);
        EXPECT_EQ(got.players, c.want.players);
        EXPECT_EQ(got.rounds, c.want.rounds);
        EXPECT_EQ(got.score, c.want.score);
        EXPECT_EQ(got.time, c.want.time);
    }
}

} // namespace
