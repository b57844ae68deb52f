// Pictures that must be refused, checked without a window: every refusal
// happens before the first OpenGL call.
#include "kit/KGraphic.h"
#include "tests/kit_graphic/BoxRecorder.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const sRGBA kGrey{128, 128, 128, 255};
sRGBA grey(int, int) { return kGrey; }

struct sRefusal {
    const char *name;
    const char *file;
    // Writes the file (or nothing, for a missing one).
    void (*make)(const std::string &path);
    // The boxes expected, in order; "@" stands for the path.
    tBoxes boxes;
};

const char *const kNotFound = "file not found or out of memory";

std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

const sRefusal kRefusals[] = {
    {"SixteenBitsOneBox", "a.tga", [](const std::string &p) { writeTarga(p, 4, 4, 16, grey); },
     {{"Non supported Format", "@"}}},
    {"EightBitsOneBox", "a.tga", [](const std::string &p) { writeTarga(p, 4, 4, 8, grey); },
     {{"Non supported Format", "@"}}},
    {"PixelsCutShort", "a.tga", [](const std::string &p) { writeFile(p, truncated(targaBytes(8, 8, 24, grey), 1)); },
     {{"Out of data to read", "@"}, {"@", kNotFound}}},
    {"PixelsCutShortAfterPrefix", "a.tga",
     [](const std::string &p) { writeFile(p, truncated(targaBytes(8, 8, 32, grey, true), 1)); },
     {{"Out of data to read", "@"}, {"@", kNotFound}}},
    {"ShorterThanHeader", "a.tga", [](const std::string &p) { writeFile(p, truncated(targaBytes(1, 1, 24, grey), 5)); },
     {{"Out of data to read", "@"}, {"@", kNotFound}}},
    // The largest header there is, with a few bytes of pixels: no overflow,
    // no read past the end.
    {"HugeHeaderTinyFile", "a.tga",
     [](const std::string &p) {
         std::vector<unsigned char> bytes = targaBytes(2, 2, 32, grey);
         bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xFF;
         writeFile(p, bytes);
     },
     {{"Out of data to read", "@"}, {"@", kNotFound}}},
    {"WiderThanASanePicture", "a.tga", [](const std::string &p) { writeTarga(p, 8193, 1, 24, grey); },
     {{"Out of memory", "@"}, {"@", kNotFound}}},
    {"TallerThanASanePicture", "a.tga", [](const std::string &p) { writeTarga(p, 1, 8193, 24, grey); },
     {{"Out of memory", "@"}, {"@", kNotFound}}},
    {"MissingTarga", "a.tga", [](const std::string &) {}, {{"Could not open file", "@"}, {"@", kNotFound}}},
    {"EmptyTarga", "a.tga", [](const std::string &p) { writeFile(p, {}); },
     {{"file is 0 byte", "@"}, {"@", kNotFound}}},
    {"PrefixOnly", "a.tga", [](const std::string &p) { writeFile(p, {'p', 'i', 'h', 's'}); },
     {{"file is 0 byte", "@"}, {"@", kNotFound}}},
    {"FolderNamedLikeATarga", "a.tga", [](const std::string &p) { mkdir(p.c_str(), 0700); },
     {{"file is 0 byte", "@"}, {"@", kNotFound}}},
    // Capitals are not ".tga": the generic decoder gets the file, and it
    // cannot tell a Targa file by its contents.
    {"CapitalExtensionGoesToGenericDecoder", "a.TGA", [](const std::string &p) { writeTarga(p, 4, 4, 24, grey); },
     {{"File is corrupted", "@"}, {"@", kNotFound}}},
    {"MissingJpeg", "page1.jpg", [](const std::string &) {}, {{"file not found", "@"}, {"@", kNotFound}}},
    {"EmptyJpeg", "page1.jpg", [](const std::string &p) { writeFile(p, {}); },
     {{"file is corrupt", "@"}, {"@", kNotFound}}},
    {"GarbledJpeg", "page1.jpg", [](const std::string &p) { writeFile(p, {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3}); },
     {{"File is corrupted", "@"}, {"@", kNotFound}}},
};

class RefusedPicture : public ::testing::TestWithParam<sRefusal> {
protected:
    void SetUp() override { KGraphic::screenWidth = 640; }
    sBoxesAndFolder _env;
};

TEST_P(RefusedPicture, ShowsItsBoxesAndStaysEmpty) {
    const sRefusal &c = GetParam();
    const std::string path = _env.path(c.file);
    c.make(path);
    tBoxes expected = c.boxes;
    for (auto &box : expected) {
        if (box.first == "@") box.first = path;
        if (box.second == "@") box.second = path;
    }
    KGraphic picture;
    EXPECT_FALSE(picture.loadPicture(path.c_str(), true, true, true));
    EXPECT_EQ(recordedBoxes(), expected);
    EXPECT_EQ(picture.fimageWidth, 0);
    EXPECT_EQ(picture.texture, 0u);
    EXPECT_EQ(picture._pixels, nullptr);
    picture.freePicture();
}

INSTANTIATE_TEST_SUITE_P(Loader, RefusedPicture, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(KGraphicSurface, BuiltBeforeTheScreenSizeWarnsButIsUsable) {
    sBoxesAndFolder env;
    KGraphic::screenWidth = 0;
    KGraphic early;
    KGraphic::screenWidth = 640;
    KGraphic later;
    EXPECT_EQ(recordedBoxes(), (tBoxes{{"Screen Dimensions not specified, you will not see anything",
                                        "KGraphic::SetScreenSize Not Called!"}}));
    EXPECT_EQ(early._sourceAlpha, 0x0302);
    EXPECT_EQ(early._destAlpha, 0x0303);
    early.setAlphaMode(false);
    EXPECT_EQ(early._destAlpha, 0x0304);
}

TEST(KGraphicErrors, NamesTheSixErrorsAndIgnoresTheRest) {
    sBoxesAndFolder env;
    for (unsigned int code : {0x0000u, 0x0500u, 0x0501u, 0x0502u, 0x0503u, 0x0504u, 0x0505u, 0x0506u, 0x04FFu}) {
        getGLERR(code, "glBindTexture");
    }
    EXPECT_EQ(recordedBoxes(), (tBoxes{{"GL_INVALID_ENUM", "glBindTexture"},
                                       {"GL_INVALID_VALUE", "glBindTexture"},
                                       {"GL_INVALID_OPERATION", "glBindTexture"},
                                       {"GL_STACK_OVERFLOW", "glBindTexture"},
                                       {"GL_STACK_UNDERFLOW", "glBindTexture"},
                                       {"GL_OUT_OF_MEMORY", "glBindTexture"}}));
}

}  // namespace
