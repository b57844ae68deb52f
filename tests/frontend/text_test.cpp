// The text sheet: characters found by their UTF-8 code, the ones it lacks and
// broken sequences drawn as '?', a line placed, faded and swollen about its
// centre, and the sheet kept loaded while a match runs.
#include "tests/frontend/frontend_fixture.h"

#include "frontend/text.h"
#include "frontend/textglyphs.h"

namespace {

const sGlyph &Glyph(ENUM_TEXTSIZE size, uint32_t code) {
    const sGlyphSet &set = gTextGlyphs[size];
    for (int32_t i = 0; i < set.count; ++i)
        if (set.glyphs[i].code == code) return set.glyphs[i];
    ADD_FAILURE() << "no glyph " << code;
    return set.glyphs[0];
}

// The blits on the text sheet in the frame being drawn.
std::vector<fake::sBlit> TextBlits() {
    std::vector<fake::sBlit> out;
    for (const fake::sBlit &b : fake::pending.blits)
        if (b.surface != surf_elements && b.surface != surf_menu) out.push_back(b);
    return out;
}

TEST_F(FrontEndTest, CharactersTheSheetLacksOrBrokenSequencesReadAsQuestionMarks) {
    const struct {
        const char *text, *sameAs;
    } cases[] = {
        {"A\xE2\x98\x83", "A?"}, // a snowman: not on the sheet
        {"\xC3"
         "B",
         "?B"},                      // cut short: the next character is whole
        {"\x80\xBF", "??"},          // stray continuation bytes
        {"\xF0\x9F\x98\x80!", "?!"}, // beyond the sheet's planes
        {"\xC3\xA9", "\xC3\xA9"},    // e acute is on the sheet
    };
    for (const auto &c : cases)
        for (ENUM_TEXTSIZE size : {TEXT_SMALL, TEXT_LARGE}) {
            EXPECT_EQ(TextWidth(c.text, size), TextWidth(c.sameAs, size)) << c.text;
            fake::pending = {};
            DisplayText(c.text, 0, 100, size);
            const std::vector<fake::sBlit> drawn = TextBlits();
            fake::pending = {};
            DisplayText(c.sameAs, 0, 100, size);
            const std::vector<fake::sBlit> want = TextBlits();
            ASSERT_EQ(drawn.size(), want.size()) << c.text;
            for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].x1, want[i].x1) << c.text;
        }
    EXPECT_EQ(TextWidth("\xC3\xA9", TEXT_LARGE), Glyph(TEXT_LARGE, 0xE9).advance);
    EXPECT_NE(Glyph(TEXT_LARGE, 0xE9).x1, Glyph(TEXT_LARGE, '?').x1);
    EXPECT_EQ(TextWidth("", TEXT_SMALL), 0);
    EXPECT_EQ(TextWidth(nullptr, TEXT_SMALL), 0);
}

TEST_F(FrontEndTest, LineIsLaidPenByPenOnWholePixels) {
    const sGlyphSet &set = gTextGlyphs[TEXT_SMALL];
    const sGlyph &a = Glyph(TEXT_SMALL, 'A'), &space = Glyph(TEXT_SMALL, ' '), &j = Glyph(TEXT_SMALL, 'j');
    EXPECT_EQ(TextWidth("A j", TEXT_SMALL), a.advance + space.advance + j.advance);
    fake::pending = {};
    DisplayText("A j", 100, 200, TEXT_SMALL);
    const std::vector<fake::sBlit> drawn = TextBlits();
    ASSERT_EQ(drawn.size(), 2u) << "a space draws nothing";
    EXPECT_EQ(drawn[0].kind, fake::eBlit::Alpha);
    EXPECT_EQ(drawn[0].x1, a.x1);
    EXPECT_EQ(drawn[0].dx, 100 + a.left);
    EXPECT_EQ(drawn[0].dy, 200 - set.top);
    EXPECT_EQ(drawn[1].x1, j.x1);
    EXPECT_EQ(drawn[1].dx, 100 + a.advance + space.advance + j.left);
    // The sheet's capitals sit `top` below each rectangle's top and fill `height`.
    EXPECT_GT(set.height, 12);
    EXPECT_LT(set.height, gTextGlyphs[TEXT_LARGE].height);
}

TEST_F(FrontEndTest, FadedAndSwollenLines) {
    fake::pending = {};
    DisplayTextCentred("REPLAYS", 560, 374, TEXT_LARGE, 0.5f);
    for (const fake::sBlit &b : TextBlits()) {
        EXPECT_EQ(b.kind, fake::eBlit::Fx);
        EXPECT_EQ(b.alpha, 0.5f);
        EXPECT_EQ(b.zoom, 1.0f);
    }
    // Swollen, the line keeps its centre and grows by the zoom, spacing and all.
    fake::pending = {};
    DisplayTextCentred("REPLAYS", 560, 374, TEXT_LARGE);
    const std::vector<fake::sBlit> plain = TextBlits();
    fake::pending = {};
    DisplayTextCentred("REPLAYS", 560, 374, TEXT_LARGE, 0.8f, 1.2f);
    const std::vector<fake::sBlit> swollen = TextBlits();
    ASSERT_EQ(swollen.size(), plain.size());
    ASSERT_FALSE(swollen.empty());
    const float plainLeft = plain.front().dx, plainRight = plain.back().dx + (plain.back().x2 - plain.back().x1);
    const float left = swollen.front().dx, right = swollen.back().dx2;
    EXPECT_NEAR(right - left, 1.2f * (plainRight - plainLeft), 0.01f);
    EXPECT_NEAR((left + right) / 2, 560 + 1.2f * ((plainLeft + plainRight) / 2 - 560), 0.01f);
    for (const fake::sBlit &b : swollen) {
        EXPECT_EQ(b.kind, fake::eBlit::Stretch);
        EXPECT_EQ(b.alpha, 0.8f);
    }
    // The blit colour is white again for whatever draws next.
    surf_elements->blitAlphaRect(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(fake::pending.blits.back().alpha, 1.0f);
}

// The sheet comes with the menu pictures but stays through a match, where
// the menu's own pictures are freed; it goes when the menu ends.
TEST_F(FrontEndTest, TextSheetStaysLoadedThroughAMatch) {
    size_t drawnDuringMatch = 0;
    duringMatch = [&] {
        fake::pending = {};
        DisplayText("GO", 0, 0, TEXT_LARGE);
        drawnDuringMatch = TextBlits().size();
        fake::quit = true;
    };
    fake::onPresent = [](size_t n) {
        if (n == 60) Mouse(320, 160, true);
        if (n == 64) Mouse(320, 160, false);
        if (n == 120) Mouse(320, 450, true);
    };
    Mouse(600, 20, false);
    DoTheMenu();
    ASSERT_EQ(matchCalls.size(), 1u);
    EXPECT_EQ(drawnDuringMatch, 2u);
    fake::pending = {};
    DisplayText("GO", 0, 0, TEXT_LARGE);
    EXPECT_TRUE(fake::pending.blits.empty());
}

} // namespace
