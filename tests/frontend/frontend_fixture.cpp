/*
 * Puts the front end into the same starting state before each test and gives the tests helpers to
 * script the mouse and query the recorded blits and sounds. The screens keep their state in
 * globals, so SetUp resets these first, then loads the pictures and sounds and settles the
 * buttons.
 */
#include "tests/frontend/frontend_fixture.h"

#include "match/replay.h"

void FrontEndTest::SetUp() {
    fake::Reset();
    matchCalls.clear();
    duringMatch = nullptr;
    savedReplays.clear();
    replayCalls.clear();
    replayProblem.clear();
    replayListings = 0;
    completeSettings = {7, 9, 2, 4, 0, 1, 0};
    gGameMode = 0;
    gDecaloScroll = 0;
    gDecaloSpeed = 0;
    gBackDecalo = 0;
    gBackDecaloSpeed = 0;
    gLogoy = 0;
    playLaunched = false;
    ResetZ();
    LoadGraphics();
    LoadSounds();
    SettleButtons();
    // Settling runs real widgets, which record blits; dropping them lets a test count only its
    // own.
    fake::pending = {};
    fake::soundCalls.clear();
}

void FrontEndTest::TearDown() {
    FreeGraphics();
    FreeSounds();
}

void FrontEndTest::Mouse(int x, int y, bool down) {
    fake::mouseX = static_cast<int16_t>(x);
    fake::mouseY = static_cast<int16_t>(y);
    fake::leftButton = down;
}

void FrontEndTest::SettleButtons() {
    const int32_t scroll = gDecaloScroll;
    const int32_t mode = gGameMode;
    // Sliding widgets ignore the mouse, so the scroll must be 0 for them to see the button up.
    gDecaloScroll = 0;
    Mouse(-100, -100, false);
    DisplayVolumes();
    DisplaySkinSelection();
    DisplayDifficultyLevel();
    // Visits modes 0 and 2 only.
    for (gGameMode = 0; gGameMode < 3; gGameMode += 2) DisplayMoxelCount();
    gDecaloScroll = scroll;
    gGameMode = mode;
}

int FrontEndTest::Plays(const KSound *sound) {
    int n = 0;
    for (const fake::sSoundCall &c : fake::soundCalls) n += c.sound == sound && c.op == "playSample";
    return n;
}

std::vector<fake::sBlit> FrontEndTest::Drawn(float x1, float y1) {
    std::vector<fake::sBlit> out;
    for (const fake::sBlit &b : fake::pending.blits)
        if (b.x1 == x1 && b.y1 == y1) out.push_back(b);
    return out;
}
