// Pictures that must be refused, checked without a window: every refusal
// happens before the first OpenGL call.
#include "kit/KGraphic.h"
#include "tests/kit_graphic/BoxRecorder.h"
#include "tests/kit_graphic/TargaWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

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

// A small JPEG whose header states width by height: one line of pixels written,
// the rest left out, as a bomb would.
std::vector<unsigned char> jpegBytes(JDIMENSION width, JDIMENSION height) {
    jpeg_compress_struct writer;
    jpeg_error_mgr errors;
    writer.err = jpeg_std_error(&errors);
    jpeg_create_compress(&writer);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&writer, &out, &size);
    writer.image_width = width;
    writer.image_height = height;
    writer.input_components = 3;
    writer.in_color_space = JCS_RGB;
    jpeg_set_defaults(&writer);
    jpeg_start_compress(&writer, TRUE);
    std::vector<unsigned char> line(size_t(width) * 3, 128);
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&writer, &row, 1);
    // Ending early keeps what is written so far: the header and one line.
    const std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&writer);
    std::free(out);
    return bytes;
}

// The signature and IHDR chunk of a PNG picture of width by height.
std::vector<unsigned char> pngHeader(uint32_t width, uint32_t height) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(side >> shift));
    bytes.insert(bytes.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

// clang-format off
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
    // Only regular files are opened: a FIFO would block the open for ever.
    {"FolderNamedLikeATarga", "a.tga", [](const std::string &p) { mkdir(p.c_str(), 0700); },
     {{"Could not open file", "@"}, {"@", kNotFound}}},
    {"FifoNamedLikeATarga", "a.tga", [](const std::string &p) { mkfifo(p.c_str(), 0600); },
     {{"Could not open file", "@"}, {"@", kNotFound}}},
    {"DeviceNamedLikeAJpeg", "page1.jpg", [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
     {{"file not found", "@"}, {"@", kNotFound}}},
    // No pixels: the texture would be sized by the other side alone (8192 by 8192).
    {"NoRows", "a.tga", [](const std::string &p) { writeTarga(p, 8192, 0, 24, grey); },
     {{"Non supported Format", "@"}}},
    {"NoColumns", "a.tga", [](const std::string &p) { writeTarga(p, 0, 8192, 32, grey); },
     {{"Non supported Format", "@"}}},
    // A header that promises a huge picture is read before anything is decoded.
    {"JpegHeaderOfAHugePicture", "page1.jpg", [](const std::string &p) { writeFile(p, jpegBytes(30000, 30000)); },
     {{"out of memory", "@"}, {"@", kNotFound}}},
    {"PngHeaderOfAHugePicture", "a.png", [](const std::string &p) { writeFile(p, pngHeader(9000, 16)); },
     {{"out of memory", "@"}, {"@", kNotFound}}},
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
// clang-format on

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

} // namespace
