/*
 * Checks the game's pictures, help page and picture generator from the outside, with pixel counts
 * and byte comparisons instead of reference images. Sheet tests load a Targa through loadTga, turn
 * a tile number or a table entry into an sBox, and count, measure or compare the pixels inside it.
 * The embedded pictures are read straight from their RGBA arrays, and the generator is run as a
 * child process whose files are compared byte by byte. The tests share no changing state, so they
 * can run in any order. The rectangles are screen and sheet positions written out by hand, so a
 * change of layout has to be repeated here.
 */
#include "frontend/textglyphs.h"
#include "shell/EmbeddedArt.h"
#include "tests/harness/Targa.h"
#include "tools/artgen/ColourVision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Has no slash at the end: each use adds its own, as in kData + "/gfx/".
const std::string kData = ZIMBREL_TEST_DATA;

// A file that can't be opened gives an empty vector, just like an empty file, so a caller that
// needs content has to check for it.
std::vector<unsigned char> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator takes the raw bytes; istream_iterator would skip those that look like
    // white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using harness::sPicture;

// A picture of the data folder as the game's reader takes it: rows bottom first.
sPicture loadTga(const std::string &name)
{
    // A failed read shows as width 0 and is reported without ending the test, because a function
    // that returns a value can't use ASSERT. Tests that go on to read pixels therefore assert the
    // width first.
    std::string why;
    sPicture t = harness::readTarga(kData + "/gfx/" + name, &why);
    if (!t.width)
        ADD_FAILURE() << why;
    EXPECT_FALSE(t.topFirst) << name << ": rows bottom first";
    return t;
}

// With the far edges exclusive, a width is x2 - x1 and neighbouring boxes can share an edge value:
// {0, 0, 42, 39} is columns 0-41 and rows 0-38.
struct sBox {
    int x1, y1, x2, y2; // x2 and y2 exclusive
};

// Counts even the faintest pixel, which makes a result of 0 a strict proof of emptiness. The box
// is not clipped to the picture, so it has to lie within it; inside() tells.
int visiblePixels(const sPicture &t, const sBox &b)
{
    int n = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            n += t.alpha(x, y) > 0;
    return n;
}

// Stricter than visiblePixels: a half-transparent edge pixel counts there but not here, so a full
// count proves that nothing shows through.
int opaquePixels(const sPicture &t, const sBox &b)
{
    int n = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            n += t.alpha(x, y) == 255;
    return n;
}

bool inside(const sPicture &t, const sBox &b) { return b.x1 >= 0 && b.y1 >= 0 && b.x2 <= t.width && b.y2 <= t.height; }

// The rows (or columns) a picture's ink covers inside a box, in screen
// coordinates once the box's top-left corner is drawn at `at`; ink is alpha of
// at least half. Empty (first > last) when there is none.
struct sSpan {
    int first = 1, last = 0;
};
// Box and drawing position are separate because a piece may sit anywhere on its sheet. With y1 342
// and `at` 300, ink in sheet row 350 is reported as screen row 308.
sSpan inkSpan(const sPicture &t, const sBox &b, int at, bool rows)
{
    // The limits start far outside any picture and the wrong way round, so the first ink pixel
    // sets both, and a box without ink keeps first > last.
    sSpan s{1 << 20, -(1 << 20)};
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            if (t.alpha(x, y) >= 128) {
                const int k = rows ? y - b.y1 : x - b.x1;
                s.first = std::min(s.first, at + k);
                s.last = std::max(s.last, at + k);
            }
    return s;
}

// Weighs green most and blue least, as the eye does. The weights add up to 1, so black gives 0 and
// white 1. The bytes are used as stored, in the order red, green, blue; alpha is left to the
// caller.
double luminance(const uint8_t *p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0; }

// Runs a program and waits for it. args[0] must be a path, since execv does not search PATH. The
// result is the exit code, or -1 if a signal ended the program.
int run(const std::vector<std::string> &args)
{
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit ends the child without running the test program's
        // exit handlers or writing its buffered output a second time; 127 is the shell's code for
        // a command that can't be run.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Uses EXPECT throughout, so one run names every picture that is wrong, not just the first.
TEST(Pictures, HaveTheSizeAndFormatTheGameNeeds)
{
    struct sCase {
        const char *name;
        int w, h, bpp;
    };
    // 32 bits where the picture has see-through parts, 24 where it is opaque.
    const sCase cases[] = {
        {"megaplanche.tga", 1024, 1024, 32},
        {"crops.tga", 1024, 1024, 32},
        {"mainscreen.tga", 640, 480, 24},
        {"panel1.tga", 1024, 1024, 32},
        {"panel2.tga", 1024, 1024, 32},
        {"panel3.tga", 1024, 1024, 32},
        {"tile1.tga", 64, 64, 24},
        {"tile2.tga", 64, 64, 24},
        {"tile3.tga", 64, 64, 24},
        {"tile4.tga", 64, 64, 24},
        {"tile5.tga", 64, 64, 24},
        {"tile6.tga", 64, 64, 24},
        {"you.tga", 105, 95, 24},
        {"you2.tga", 105, 95, 24},
        {"cpu1.tga", 105, 95, 24},
        {"cpu2.tga", 105, 95, 24},
        {"cpu3.tga", 105, 95, 24},
        {"cpu4.tga", 105, 95, 24},
        {"cpu5.tga", 105, 95, 24},
        {"text.tga", 1024, 512, 32},
    };
    for (const sCase &c : cases) {
        sPicture t = loadTga(c.name);
        EXPECT_EQ(t.width, c.w) << c.name;
        EXPECT_EQ(t.height, c.h) << c.name;
        EXPECT_EQ(t.bitsPerPixel, c.bpp) << c.name;
    }
}

// Reads the header only; the picture data is not decoded.
TEST(Pictures, NoticeIsA640By480Jpeg)
{
    std::vector<unsigned char> f = readFile(kData + "/page1.jpg");
    ASSERT_FALSE(f.empty());
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before the decompressor is created, because creation
    // already reports through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    // The decoder reads from this buffer without copying it, so f must outlive cinfo.
    jpeg_mem_src(&cinfo, f.data(), f.size());
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(cinfo.image_width, 640u);
    EXPECT_EQ(cinfo.image_height, 480u);
    EXPECT_EQ(cinfo.num_components, 3);
    jpeg_destroy_decompress(&cinfo);
}

// Tiles are numbered row by row in cells of 42 by 39 pixels. The ranges below leave out numbers
// such as 84-95, 99, 116 and 129, which are not checked.
TEST(SpriteSheet, EveryTileTheGameDrawsHoldsAPicture)
{
    sPicture t = loadTga("megaplanche.tga");
    ASSERT_EQ(t.width, 1024);
    std::vector<int> used;
    for (int b = 0; b <= 83; ++b)
        used.push_back(b);
    for (int b : {96, 97, 98, 100})
        used.push_back(b);
    for (int b = 104; b <= 164; ++b)
        if (b != 116 && b != 129)
            used.push_back(b);
    for (int b = 168; b <= 177; ++b)
        used.push_back(b);
    for (int b = 180; b <= 220; ++b)
        used.push_back(b);
    // 1024 / 42 is 24 whole tiles, and the 16 columns left over at the right belong to none. The
    // later tests write this 24 directly.
    int perRow = t.width / 42;
    for (int b : used) {
        int l = (b % perRow) * 42, top = (b / perRow) * 39;
        // Leaves out the cell's outermost columns and rows. Tile 100 is in column 4 of row 4, so
        // its cell starts at (168, 156) and the box covers columns 169-208 and rows 157-194.
        sBox box{l + 1, top + 1, l + 41, top + 39};
        ASSERT_TRUE(inside(t, box)) << "tile " << b;
        EXPECT_GT(visiblePixels(t, box), 40) << "tile " << b;
    }
    // The pointer is not on the tile grid's numbering: it has its own rectangle, well below the
    // last tile checked, whose row ends at y 390.
    sBox pointer{57, 670, 97, 712};
    EXPECT_GT(visiblePixels(t, pointer), 100);
}

TEST(SpriteSheet, CrittersStayInsideTheirTile)
{
    // The pair in hand shows columns 1-40 of a tile, the well columns 2-41,
    // both rows 1-38: a critter clear of columns 0, 1 and 41 and of row 0
    // looks the same in both. Blobs spin, showing only rows 2-37.
    sPicture t = loadTga("megaplanche.tga");
    ASSERT_EQ(t.width, 1024);
    std::vector<int> critters = {96, 100};
    for (int b = 0; b <= 19; ++b)
        critters.push_back(b);
    for (int b = 104; b <= 144; ++b)
        if (b != 116 && b != 129)
            critters.push_back(b);
    for (int b = 180; b <= 204; ++b)
        critters.push_back(b);
    for (int b : critters) {
        int l = (b % 24) * 42, top = (b / 24) * 39;
        // Tiles 104-144 are the spinning ones, which must also keep row 1 and row 38 clear.
        bool spins = b >= 104 && b <= 144;
        // The strips overlap at the corners, so a pixel there may count twice. That does no harm,
        // as the only accepted total is 0.
        int rim = visiblePixels(t, {l, top, l + 42, top + (spins ? 2 : 1)}) +
                  visiblePixels(t, {l, top, l + 2, top + 39}) + visiblePixels(t, {l + 41, top, l + 42, top + 39});
        if (spins)
            rim += visiblePixels(t, {l, top + 38, l + 42, top + 39});
        EXPECT_EQ(rim, 0) << "tile " << b;
    }
}

// Each of the five bases starts a run of 16 tiles, one for each shape, in the order of the table
// below. A wrong entry on the sheet would show as a gap or a stump between neighbours.
TEST(SpriteSheet, SpongesJoinAcrossTheirOpenSides)
{
    // Shape number -> which sides join (top, right, bottom, left).
    const bool sides[16][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1},
                               {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0},
                               {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}};
    sPicture t = loadTga("megaplanche.tga");
    ASSERT_EQ(t.width, 1024);
    for (int base : {20, 36, 52, 68, 205})
        for (int s = 0; s < 16; ++s) {
            // Base 20 with shape 7 is tile 27: column 3 of row 1, so its cell starts at (126, 39).
            int b = base + s, l = (b % 24) * 42, top = (b / 24) * 39;
            // The well shows columns 2-41 and rows 1-38 of the tile.
            sBox edge[4] = {{l + 2, top + 1, l + 42, top + 2},
                            {l + 41, top + 1, l + 42, top + 39},
                            {l + 2, top + 38, l + 42, top + 39},
                            {l + 2, top + 1, l + 3, top + 39}};
            for (int k = 0; k < 4; ++k) {
                // Sides go top, right, bottom, left, so the odd ones are vertical. The visible
                // cell is 40 columns by 38 rows.
                int length = (k % 2) ? 38 : 40;
                int seen = visiblePixels(t, edge[k]);
                // A joining side may lack two pixels at each end for rounded corners, so 36 of 40
                // or 34 of 38 are enough. A closed side may not have even one faint pixel.
                if (sides[s][k])
                    EXPECT_GE(seen, length - 2 * 2)
                        << "sponge tile " << b << " side " << k << " should run to the edge";
                else
                    EXPECT_EQ(seen, 0) << "sponge tile " << b << " side " << k << " should be closed";
            }
        }
    // The fully joined shape fills its whole cell: no seam anywhere.
    int l = (27 % 24) * 42, top = (27 / 24) * 39;
    // Tile 27 is shape 7 of the first base, the one with all four sides joined. All 1520 pixels
    // must be fully opaque, as a half-transparent one would already show as a seam.
    EXPECT_EQ(opaquePixels(t, {l + 2, top + 1, l + 42, top + 39}), 40 * 38);
}

TEST(MenuSheet, EveryRectangleTheFrontEndDrawsHoldsAPicture)
{
    sPicture t = loadTga("crops.tga");
    ASSERT_EQ(t.width, 1024);
    std::vector<sBox> boxes = {
        {1, 1, 280, 71},      {280, 1, 590, 71},    {592, 1, 667, 14},    {706, 0, 747, 46},     {1, 219, 352, 246},
        {1, 250, 224, 278},   {671, 177, 826, 204}, {829, 177, 921, 204}, {924, 177, 1020, 202}, {750, 1, 789, 45},
        {792, 1, 831, 45},    {230, 281, 382, 308}, {387, 281, 485, 307}, {490, 281, 613, 308},  {2, 440, 149, 538},
        {153, 440, 301, 538}, {305, 440, 454, 538}, {616, 280, 825, 309}, {1, 342, 340, 371},    {340, 342, 700, 371},
        {2, 281, 225, 308},   {1, 311, 104, 340},   {105, 311, 257, 340}, {258, 311, 364, 340},  {774, 210, 800, 235},
        {815, 210, 841, 235}, {853, 210, 879, 235}, {893, 210, 920, 235}, {392, 176, 528, 233},  {531, 176, 667, 234},
        {227, 250, 340, 278}, {344, 250, 419, 278}, {197, 177, 388, 215}, {671, 208, 764, 236},  {829, 239, 976, 337},
        {2, 374, 302, 432},   {333, 374, 537, 432}, {582, 374, 783, 432},
    };
    // Eleven edges for ten digits: digit d runs from digits[d] up to digits[d + 1], so 0 is
    // columns 592-603 and 9 is columns 690-700.
    const int digits[11] = {592, 604, 612, 624, 636, 646, 658, 669, 679, 690, 701};
    for (int d = 0; d < 10; ++d)
        boxes.push_back({digits[d], 16, digits[d + 1], 30});
    // Six frames, 148 pixels wide and 152 apart: the first starts at x 1 and the last at x 761.
    for (int s = 0; s < 6; ++s)
        boxes.push_back({152 * s + 1, 73, 152 * s + 149, 173});
    for (const sBox &b : boxes) {
        // Ends the test here, because counting in a box that leaves the picture would read outside
        // it.
        ASSERT_TRUE(inside(t, b));
        EXPECT_GT(visiblePixels(t, b), 20) << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
    }
    // The main menu draws the caption (592, 1)-(667, 14) at x 500 and the year's
    // digits from x 570: the caption's last seven columns stay clear of them.
    EXPECT_EQ(visiblePixels(t, {660, 1, 667, 14}), 0) << "the caption runs under the year";
    // The volume bar's filling is copied opaque, cut at any width.
    EXPECT_EQ(opaquePixels(t, {32, 183, 158, 203}), 126 * 20);
}

// Every character the front end can write is lettered where its table says,
// apart from its neighbours, and the sizes keep their line heights.
TEST(TextSheet, EveryCharacterHoldsItsLetterAndNoOtherOnesPixels)
{
    sPicture t = loadTga("text.tga");
    // Both letter sizes share one sheet, each with its own glyph table.
    for (int size = 0; size < 2; ++size) {
        const sGlyphSet &set = gTextGlyphs[size];
        ASSERT_GT(set.count, 300);
        bool question = false;
        for (int i = 0; i < set.count; ++i) {
            const sGlyph &g = set.glyphs[i];
            if (i > 0) {
                // Strictly rising codes also rule out the same character listed twice.
                EXPECT_LT(set.glyphs[i - 1].code, g.code) << "ordered by code";
            }
            question = question || g.code == '?';
            EXPECT_GT(g.advance, 0) << g.code;
            // The space and the no-break space only move the pen. Their advance is checked above,
            // but the pixel checks below need a rectangle, so they are skipped.
            if (g.code == ' ' || g.code == 0xA0) {
                EXPECT_EQ(g.x2, g.x1) << "a space has no rectangle";
                continue;
            }
            const sBox b{g.x1, g.y1, g.x2, g.y2};
            ASSERT_TRUE(inside(t, b)) << g.code;
            EXPECT_GT(visiblePixels(t, b), 4) << g.code;
            // The columns on either side belong to no character.
            if (g.x1 > 0) {
                // One clear column on each side keeps a neighbour's ink from showing at a letter's
                // edge. The conditions around this check and the next keep the column on the
                // sheet.
                EXPECT_EQ(visiblePixels(t, {g.x1 - 1, g.y1, g.x1, g.y2}), 0) << g.code;
            }
            if (g.x2 < t.width) {
                EXPECT_EQ(visiblePixels(t, {g.x2, g.y1, g.x2 + 1, g.y2}), 0) << g.code;
            }
            // Every rectangle must be tall enough to hold the line's height below its top offset.
            EXPECT_LE(set.top + set.height, g.y2 - g.y1) << g.code;
        }
        EXPECT_TRUE(question) << "'?' stands for what the sheet lacks";
    }
    EXPECT_NEAR(gTextGlyphs[0].height, 16, 2);
    EXPECT_NEAR(gTextGlyphs[1].height, 26, 2);
}

TEST(Panels, WellsAndFaceHolesAreSeeThroughAndEveryPieceIsThere)
{
    const std::vector<sBox> pieces = {
        {641, 0, 882, 421},    {641, 422, 879, 581},  {645, 585, 834, 641},  {844, 585, 1022, 651},
        {652, 828, 879, 905},  {888, 847, 1010, 894}, {889, 444, 1020, 512}, {889, 510, 1020, 578},
        {660, 655, 730, 758},  {750, 655, 823, 758},  {837, 656, 907, 758},  {649, 904, 819, 1012},
        {657, 772, 763, 797},  {778, 772, 888, 797},  {903, 772, 969, 797},  {981, 774, 1016, 794},
        {654, 803, 738, 829},  {981, 813, 1007, 837}, {827, 916, 1020, 965}, {838, 973, 918, 1012},
        {940, 974, 998, 1012},
    };
    // Left and right edges of the digits 0-9, the right one exclusive. All of them lie in rows
    // 803-828.
    const int digits[10][2] = {{749, 768}, {771, 786}, {789, 805}, {810, 828}, {831, 848},
                               {851, 870}, {872, 891}, {892, 911}, {913, 932}, {935, 954}};
    for (const char *name : {"panel1.tga", "panel2.tga", "panel3.tga"}) {
        sPicture t = loadTga(name);
        ASSERT_EQ(t.width, 1024) << name;
        // The picture holds two 640 by 480 screens, one below the other, and both must keep the
        // same openings. In the second, the left well starts at y 500 instead of 20.
        for (int o : {0, 480}) {
            EXPECT_EQ(visiblePixels(t, {20, o + 20, 261, o + 441}), 0) << name << " left well";
            EXPECT_EQ(visiblePixels(t, {380, o + 20, 621, o + 441}), 0) << name << " right well";
            // The middle of each face frame shows the face.
            EXPECT_EQ(visiblePixels(t, {278, o + 206, 365, o + 283}), 0) << name << " first face";
            EXPECT_EQ(visiblePixels(t, {278, o + 334, 365, o + 411}), 0) << name << " second face";
            // Everything else of the screen is opaque: the middle column, the
            // margins and the score strip.
            for (sBox b : {sBox{0, o, 640, o + 20}, sBox{261, o + 20, 269, o + 441}, sBox{0, o + 441, 640, o + 480},
                           sBox{0, o + 20, 20, o + 441}, sBox{621, o + 20, 640, o + 441}})
                EXPECT_EQ(visiblePixels(t, b), (b.x2 - b.x1) * (b.y2 - b.y1)) << name << " frame at y " << b.y1;
        }
        for (const sBox &b : pieces)
            EXPECT_GT(visiblePixels(t, b), 50) << name << " piece at (" << b.x1 << "," << b.y1 << ")";
        for (const auto &d : digits)
            EXPECT_GT(visiblePixels(t, {d[0], 803, d[1], 829}), 30) << name << " digit at " << d[0];
        // Shared rows stay clear so that no piece shows a sliver of another.
        EXPECT_EQ(visiblePixels(t, {652, 828, 955, 829}), 0) << name << " row 828";
        // The piece ending at y 905 and the one starting at y 904 both include this row, so ink in
        // it would appear with both.
        EXPECT_EQ(visiblePixels(t, {649, 904, 879, 905}), 0) << name << " row 904";
        // The two pieces at x 889 overlap by these two rows: one ends at y 512, the other starts
        // at y 510.
        EXPECT_EQ(visiblePixels(t, {889, 510, 1020, 512}), 0) << name << " rows 510-511";
        // The glass and the water are drawn whole over the well.
        EXPECT_EQ(visiblePixels(t, {641, 422, 879, 581}), 238 * 159) << name << " water";
    }
}

TEST(MenuSheet, CaptionsShownTogetherKeepClearAndMatch)
{
    sPicture t = loadTga("crops.tga");
    ASSERT_EQ(t.width, 1024);
    // Pieces of the pre-game screen drawn one above the other, at their screen
    // rows: the upper one's letters end a few rows before the lower one's begin.
    struct sStack {
        const char *what;
        sBox upper;
        int upperY;
        sBox lower;
        int lowerY;
    };
    // The first two rectangles overlap on screen: 29 rows drawn from y 300 reach row 328, while
    // the next starts at 324. Only the distance between their ink can tell whether the letters
    // touch.
    const sStack stacks[] = {
        {"the group-size caption's lines", {1, 342, 340, 371}, 300, {340, 342, 700, 371}, 324},
        {"the group-size caption over DIFFICULTY", {340, 342, 700, 371}, 324, {616, 280, 825, 309}, 360},
    };
    for (const sStack &st : stacks) {
        const sSpan a = inkSpan(t, st.upper, st.upperY, true), b = inkSpan(t, st.lower, st.lowerY, true);
        ASSERT_LE(a.first, a.last) << st.what;
        // A difference of 5 leaves four clear rows: ink ending in row 320 lets the next begin in
        // row 325.
        EXPECT_GE(b.first - a.last, 5) << st.what;
    }
    // The group-size caption ends well left of its size buttons (from x 380).
    EXPECT_LE(inkSpan(t, {1, 342, 340, 371}, 4, false).last, 365);
    // Ink up to column 365 leaves columns 366-379 clear before the buttons.
    EXPECT_LE(inkSpan(t, {340, 342, 700, 371}, 0, false).last, 365);
    // The two volume rows' captions are lettered at one size.
    const sSpan music = inkSpan(t, {227, 250, 340, 278}, 0, true), sound = inkSpan(t, {344, 250, 419, 278}, 0, true);
    // Equal ink heights, give or take a row, stand for equal letter size, wherever the ink sits in
    // its rectangle.
    EXPECT_NEAR(music.last - music.first, sound.last - sound.first, 1);
}

TEST(Panels, TheLevelNumberAndTheContinueAnswersKeepClear)
{
    const int digits[10][2] = {{749, 768}, {771, 786}, {789, 805}, {810, 828}, {831, 848},
                               {851, 870}, {872, 891}, {892, 911}, {913, 932}, {935, 954}};
    for (const char *name : {"panel1.tga", "panel2.tga", "panel3.tga"}) {
        sPicture t = loadTga(name);
        ASSERT_EQ(t.width, 1024) << name;
        // The caption is drawn at y 150 and the level's digits at y 168.
        const sSpan caption = inkSpan(t, {654, 803, 738, 829}, 150, true);
        // The caption's rectangle reaches down to row 175, past the digits' start at 168, so the
        // ink is measured instead. Each digit is checked because their tops may differ.
        for (const auto &d : digits)
            EXPECT_GE(inkSpan(t, {d[0], 803, d[1], 829}, 168, true).first - caption.last, 3)
                << name << " digit at " << d[0];
        // Yes at x 240 and no at x 330, both at their widest swell: 1.2 times
        // their size about their rectangle's centre.
        auto swollen = [&](const sBox &b, int dx) {
            const sSpan ink = inkSpan(t, b, dx, false);
            // The swell is about the centre of the rectangle, not of the ink: yes is 80 wide at x
            // 240, which gives 280, and no is 58 wide at x 330, which gives 359.
            const double c = dx + (b.x2 - b.x1) / 2.0;
            // The + 1 takes the right edge of the last ink column, not its left. For yes, ink
            // ending in column 310 swells to 280 + 31 * 1.2 = 317.2.
            return std::make_pair(c + (ink.first - c) * 1.2, c + (ink.last + 1 - c) * 1.2);
        };
        const auto yes = swollen({838, 973, 918, 1012}, 240), no = swollen({940, 974, 998, 1012}, 330);
        // The full rectangles would collide at this size, with yes reaching 328 and no starting at
        // 324.2, so the gap depends on the clear margin around the letters.
        EXPECT_GE(no.first - yes.second, 4) << name;
    }
}

// A colour's mark as a player sees it: the near-white pixels of the mark's place
// in a tile, after simulating that player's colour vision.
std::vector<bool> markOf(const sPicture &t, int tile, const sBox &place, int vision)
{
    const int l = (tile % 24) * 42, top = (tile / 24) * 39;
    // One entry for each pixel of the place, row by row, so masks of the same place can be
    // compared index by index.
    std::vector<bool> mask(size_t(place.x2 - place.x1) * (place.y2 - place.y1));
    for (int y = place.y1; y < place.y2; ++y)
        for (int x = place.x1; x < place.x2; ++x) {
            const uint8_t *p = t.at(l + x, top + y);
            // Copies, because simulateVision changes its arguments in place.
            uint8_t r = p[0], g = p[1], b = p[2];
            simulateVision(vision, r, g, b);
            const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
            // Near-white means at least half opaque, no channel below 215 and no more than 30
            // between the channels. (240, 230, 220) passes; (255, 250, 216) is bright enough but
            // too tinted, with a spread of 39.
            mask[size_t(y - place.y1) * (place.x2 - place.x1) + (x - place.x1)] =
                p[3] >= 128 && lo >= 215 && hi - lo <= 30;
        }
    return mask;
}

// The marks are reduced to shapes before they are compared, so two colours must differ by form and
// can't pass by hue alone. Size and dark rim are checked too, as a mark that can't be seen tells
// nothing.
TEST(SpriteSheet, ColourMarksTellEveryTwoColoursApartInEveryColourVision)
{
    sPicture t = loadTga("megaplanche.tga");
    ASSERT_EQ(t.width, 1024);
    // The tiles of colours 0 to 4 and where each family wears its mark (tile
    // pixels, above the eyes).
    struct sFamily {
        const char *name;
        int tiles[5];
        sBox place;
    };
    const sFamily families[] = {
        {"blob", {104, 110, 117, 123, 130}, {12, 2, 31, 18}},
        {"drop", {0, 4, 8, 12, 16}, {13, 7, 30, 22}},
        {"sponge", {20, 36, 52, 68, 205}, {13, 5, 31, 22}},
        {"joined sponge", {27, 43, 59, 75, 212}, {13, 5, 31, 22}},
    };
    for (int v = 0; v < VISION_COUNT; ++v)
        for (const sFamily &f : families) {
            const int w = f.place.x2 - f.place.x1, h = f.place.y2 - f.place.y1;
            std::vector<bool> marks[5];
            for (int c = 0; c < 5; ++c) {
                marks[c] = markOf(t, f.tiles[c], f.place, v);
                // The bounds start inside out, so the first mark pixel sets all four.
                int n = 0, x1 = w, x2 = -1, y1 = h, y2 = -1;
                double rim = 0;
                int rimPixels = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool in = marks[c][size_t(y) * w + x];
                        if (in) {
                            ++n;
                            x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
                            continue;
                        }
                        // Pixels just outside the mark: its rim.
                        bool near = false;
                        // Looks at all eight neighbours, diagonals included. The range tests come
                        // before the index, so places at the border never read outside the mask.
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = x + dx, ny = y + dy;
                                near |= nx >= 0 && ny >= 0 && nx < w && ny < h && marks[c][size_t(ny) * w + nx];
                            }
                        if (!near)
                            continue;
                        const int l = (f.tiles[c] % 24) * 42, top = (f.tiles[c] / 24) * 39;
                        uint8_t p[3] = {t.at(l + f.place.x1 + x, top + f.place.y1 + y)[0],
                                        t.at(l + f.place.x1 + x, top + f.place.y1 + y)[1],
                                        t.at(l + f.place.x1 + x, top + f.place.y1 + y)[2]};
                        // The mask keeps only yes or no, so the rim's colour is taken from the
                        // sheet again and put through the same colour vision.
                        simulateVision(v, p[0], p[1], p[2]);
                        rim += luminance(p);
                        ++rimPixels;
                    }
                const std::string what = std::string(f.name) + " of colour " + std::to_string(c) + ", " + visionName(v);
                // Ends the test on a missing mark, before the bounds are used; without mark pixels
                // they would still be inside out.
                ASSERT_GT(n, 30) << what << ": no mark";
                // The white spans 8 pixels or more, 10 or more with its rim.
                EXPECT_GE(std::max(x2 - x1, y2 - y1) + 1, 8) << what << ": the mark is too small";
                ASSERT_GT(rimPixels, 0) << what;
                EXPECT_LE(rim / rimPixels, 0.5) << what << ": the mark has no dark rim against its body";
            }
            // Starting b after a visits each of the ten pairs once and never compares a colour
            // with itself.
            for (int a = 0; a < 5; ++a)
                for (int b = a + 1; b < 5; ++b) {
                    int differ = 0, either = 0;
                    for (size_t i = 0; i < marks[a].size(); ++i) {
                        // Counts the pixels in just one of the two marks against those in at least
                        // one. If together they cover 100 pixels, 30 or more must differ; the
                        // limit grows with the marks, so large ones need a larger difference.
                        differ += marks[a][i] != marks[b][i];
                        either += marks[a][i] || marks[b][i];
                    }
                    EXPECT_GE(differ, either * 3 / 10)
                        << f.name << " colours " << a << " and " << b << " look alike, " << visionName(v);
                }
        }
}

// Splits each critter into an outer ring, a second ring and the body within, then measures their
// brightness against the average of each backdrop.
TEST(SpriteSheet, GarbageStandsOutOnEveryScenery)
{
    sPicture t = loadTga("megaplanche.tga");
    ASSERT_EQ(t.width, 1024);
    std::vector<int> garbage = {96};
    for (int b = 136; b <= 144; ++b)
        garbage.push_back(b);
    for (int s = 1; s <= 6; ++s) {
        sPicture well = loadTga("tile" + std::to_string(s) + ".tga");
        ASSERT_GT(well.width, 0);
        double ground = 0;
        for (int y = 0; y < well.height; ++y)
            for (int x = 0; x < well.width; ++x)
                ground += luminance(well.at(x, y));
        // One average stands for the whole backdrop when the edge is judged; the body is judged
        // against the backdrop pixel behind it.
        ground /= well.width * well.height;
        for (int b : garbage) {
            // As the well shows it: tile columns 2-41, rows 1-38, over the backdrop.
            const int l = (b % 24) * 42 + 2, top = (b / 24) * 39 + 1, w = 40, h = 38;
            auto solid = [&](int x, int y) {
                // Anything outside the visible cell counts as not solid, so a critter that touches
                // the cell's border gets its ring there too.
                return x >= 0 && y >= 0 && x < w && y < h && t.alpha(l + x, top + y) >= 128;
            };
            std::vector<int> ring(size_t(w) * h, 0); // 1 the outermost ring, 2 the one inside it
            for (int pass = 1; pass <= 2; ++pass)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Skipping pixels already in a ring keeps the second pass from renumbering
                        // the first ring.
                        if (!solid(x, y) || ring[size_t(y) * w + x])
                            continue;
                        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                        for (int k = 0; k < 4; ++k) {
                            const int nx = x + dx[k], ny = y + dy[k];
                            // The first pass takes solid pixels beside a gap, the second those
                            // beside ring 1. A solid 5 by 5 square gives 16 pixels in ring 1, 8 in
                            // ring 2 and 1 left as body. If the neighbour is not solid, || stops
                            // before ring is read, which keeps an index outside the cell from
                            // being used.
                            const bool outside = !solid(nx, ny) || (pass == 2 && ring[size_t(ny) * w + nx] == 1);
                            if (outside && (pass == 1 || solid(nx, ny))) {
                                ring[size_t(y) * w + x] = pass;
                                break;
                            }
                        }
                    }
            // Indexed by ring number, so entry 0 stays unused.
            double mean[3] = {0, 0, 0};
            int count[3] = {0, 0, 0};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int r = ring[size_t(y) * w + x];
                    if (!r)
                        continue;
                    const uint8_t *p = t.at(l + x, top + y), *g = well.at(x % well.width, y % well.height);
                    const double a = p[3] / 255.0;
                    // Mixes critter and backdrop by alpha, as they look once drawn. The remainders
                    // repeat the backdrop when it is smaller than the cell.
                    mean[r] += a * luminance(p) + (1 - a) * luminance(g);
                    ++count[r];
                }
            // Both counts are divisors below.
            ASSERT_GT(count[1], 0);
            ASSERT_GT(count[2], 0);
            // One ring that stands out is enough, so a dark line with a light one inside works on
            // any ground. Over ground 0.3, rings of 0.2 and 0.7 differ by 0.1 and 0.4, and 0.4
            // passes.
            const double edge = std::max(std::abs(mean[1] / count[1] - ground), std::abs(mean[2] / count[2] - ground));
            EXPECT_GE(edge, 0.3) << "tile " << b << " on scenery " << s << " has no edge that shows";
            // Not an outline alone: the critter inside its edge, as the well shows it
            // over the ground, stands apart from that ground.
            double apart = 0;
            int body = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (!solid(x, y) || ring[size_t(y) * w + x])
                        continue;
                    const uint8_t *p = t.at(l + x, top + y), *g = well.at(x % well.width, y % well.height);
                    const double a = p[3] / 255.0;
                    // The difference is made positive for each pixel before averaging; otherwise
                    // light and dark parts of the body would cancel out.
                    apart += std::abs(a * luminance(p) + (1 - a) * luminance(g) - luminance(g));
                    ++body;
                }
            EXPECT_GE(apart / body, 0.15) << "tile " << b << " on scenery " << s << " shows only as an outline";
        }
    }
}

// Calm is measured as the spread of brightness under each control, so a plain area passes whether
// it is light or dark.
TEST(Embedded, TheDialogsControlsSitOnCalmGround)
{
    // The check box, "Ok", "Quit" and "Help" as the dialog lays them over its
    // picture, which fills its client area, with a margin: nothing busy shows around them.
    const sBox controls[4] = {{178, 135, 332, 163}, {268, 169, 347, 199}, {178, 169, 257, 199}, {6, 169, 85, 199}};
    const sEmbeddedPicture &p = gWelcomePicture;
    for (const sBox &c : controls) {
        double sum = 0, squares = 0;
        int n = 0;
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x) {
                // Four bytes a pixel, row after row, without padding.
                const double l = luminance(&p.rgba[(size_t(y) * p.width + x) * 4]);
                sum += l;
                squares += l * l;
                ++n;
            }
        const double mean = sum / n;
        // A flat plate may leave a variance a rounding below zero.
        EXPECT_LE(std::sqrt(std::max(0.0, squares / n - mean * mean)), 0.03)
            << "under the control at (" << c.x1 << "," << c.y1 << ")";
    }
}

TEST(Embedded, PicturesHaveTheirSizesAndShowSomething)
{
    struct sCase {
        const char *name;
        // A reference, so the table points at the embedded pictures themselves.
        const sEmbeddedPicture &pic;
        int w, h;
    };
    const sCase cases[] = {
        {"welcome", gWelcomePicture, 375, 244},
        {"icon", gWindowIcon, 64, 64},
        {"Play Full Screen", gLabelPlayFullScreen, 126, 24},
        {"Ok", gLabelOk, 75, 26},
        {"Quit", gLabelQuit, 75, 26},
        {"Help", gLabelHelp, 75, 26},
    };
    for (const sCase &c : cases) {
        EXPECT_EQ(c.pic.width, c.w) << c.name;
        EXPECT_EQ(c.pic.height, c.h) << c.name;
        // Must hold before the loop below reads through the pointer.
        ASSERT_NE(c.pic.rgba, nullptr) << c.name;
        int visible = 0;
        for (int i = 0; i < c.pic.width * c.pic.height; ++i)
            visible += c.pic.rgba[i * 4 + 3] > 0;
        EXPECT_GT(visible, 30) << c.name;
    }
    // Labels are dark text on a transparent ground.
    for (const sEmbeddedPicture *l : {&gLabelPlayFullScreen, &gLabelOk, &gLabelQuit, &gLabelHelp}) {
        // The first pixel, a corner, stands for the ground.
        EXPECT_EQ(l->rgba[3], 0);
        for (int i = 0; i < l->width * l->height; ++i) {
            // Only fully opaque pixels are judged, as the soft edges of letters are not full ink.
            // Their channels must add up to less than 300, so they average below 100.
            if (l->rgba[i * 4 + 3] == 255) {
                EXPECT_LT(l->rgba[i * 4] + l->rgba[i * 4 + 1] + l->rgba[i * 4 + 2], 3 * 100);
            }
        }
    }
    EXPECT_EQ(gWelcomePicture.rgba[3], 255) << "the dialog picture is opaque";
}

// The page has to work without a network, so it may contain no script, no web address and no style
// import, and each picture it names must be on disk.
TEST(HelpPage, OpensOfflineWithEveryPicture)
{
    std::vector<unsigned char> raw = readFile(kData + "/help/index.html");
    std::string page(raw.begin(), raw.end());
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    // Captures what stands between the double quotes after src=, which is then taken as a path
    // relative to the help folder.
    std::regex src("src=\"([^\"]+)\"");
    int pictures = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), src); it != std::sregex_iterator(); ++it, ++pictures)
        EXPECT_TRUE(fs::exists(kData + "/help/" + (*it)[1].str())) << (*it)[1].str();
    // Without this, a page in which the pattern finds nothing would pass, as the loop would not
    // run.
    EXPECT_GT(pictures, 0);
    for (const char *topic : {"Blobs", "Food", "Water", "Difficulty", "prefs.raw", "Esc", "Pause"})
        EXPECT_NE(page.find(topic), std::string::npos) << topic;
}

// Runs the generator twice into separate folders and compares the results, then compares the first
// run with the files the build made.
TEST(Generator, DrawsTheSameBytesEveryTime)
{
    // The process id keeps test programs running at the same time apart. Clearing the folder first
    // removes what an earlier process with the same id may have left.
    fs::path dir = fs::temp_directory_path() / ("zimbrel-art-" + std::to_string(getpid()));
    fs::remove_all(dir);
    for (const char *run_ : {"a", "b"}) {
        fs::path d = dir / run_;
        // ASSERT, because comparing the output of a failed run would say nothing.
        ASSERT_EQ(run({ZIMBREL_TEST_ARTGEN, "--font", ZIMBREL_TEST_FONT, "--data", d.string(), "--version",
                       ZIMBREL_TEST_VERSION, "--help-page", ZIMBREL_TEST_HELP_PAGE}),
                  0);
        ASSERT_EQ(run({ZIMBREL_TEST_ARTGEN, "--font", ZIMBREL_TEST_FONT, "--embedded", (d / "art.cpp").string()}), 0);
        ASSERT_EQ(run({ZIMBREL_TEST_ARTGEN, "--font", ZIMBREL_TEST_FONT, "--icons", (d / "icons").string()}), 0);
        ASSERT_EQ(run({ZIMBREL_TEST_ARTGEN, "--font", ZIMBREL_TEST_FONT, "--glyphs", (d / "glyphs.cpp").string()}), 0);
    }
    int files = 0;
    for (const auto &e : fs::recursive_directory_iterator(dir / "a")) {
        if (!e.is_regular_file())
            continue;
        // The path below "a" finds the same file below "b" and tells which of the build's folders
        // to look in.
        fs::path rel = fs::relative(e.path(), dir / "a");
        EXPECT_EQ(readFile(e.path().string()), readFile((dir / "b" / rel).string())) << rel;
        // The build's own data and icons came from the same generator.
        const std::string name = rel.string();
        // rfind with position 0 tests only the start of the name.
        if (name.rfind("icons/", 0) == 0) {
            // substr(5) drops "icons" but keeps the slash, which joins the rest to the icon
            // folder.
            EXPECT_EQ(readFile(e.path().string()), readFile(std::string(ZIMBREL_TEST_ICONS) + name.substr(5))) << rel;
        } else if (name != "art.cpp" && name != "glyphs.cpp") {
            // What is left are the data files, compared with the folder the other tests read. The
            // two generated sources are compared only between the runs.
            EXPECT_EQ(readFile(e.path().string()), readFile(kData + "/" + name)) << rel;
        }
        ++files;
    }
    // Guards against a generator that reports success but writes little or nothing, which the loop
    // alone would accept.
    EXPECT_GE(files, 35);
    fs::remove_all(dir);
}
