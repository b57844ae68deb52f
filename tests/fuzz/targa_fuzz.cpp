// The kit's Targa reader and texel conversion (KGraphic::loadPicture) on any
// bytes. The first input byte says whether the driver offers rectangle
// textures (bit 0); the rest is the file. A file is taken exactly when it is
// whole: an optional "pihs" prefix, the 18-byte header, every pixel the
// header promises, 24 bits per pixel or more and sides of 1 to 8192.
// Anything else is refused with a message box and leaves the surface empty.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/GlStub.h"

namespace {

int gBoxes = 0;

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Whole(const uint8_t *file, size_t size) {
    if (size >= 4 && std::memcmp(file, "pihs", 4) == 0) {
        file += 4;
        size -= 4;
    }
    if (size < 18) return false;
    const uint64_t width = file[12] | file[13] << 8, height = file[14] | file[15] << 8;
    const unsigned bits = file[16];
    return size >= 18 + width * height * bits / 8 && bits >= 24 && width >= 1 && width <= 8192 && height >= 1 &&
           height <= 8192;
}

// The side of the square texture a picture gets without rectangle textures.
uint32_t TextureSide(const uint8_t *file, size_t size) {
    if (size >= 4 && std::memcmp(file, "pihs", 4) == 0) file += 4;
    const uint32_t longer = std::max(file[12] | file[13] << 8, file[14] | file[15] << 8);
    uint32_t side = 4;
    while (side < longer) side *= 2;
    return side;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzz::Folder() + "/picture.tga";
    if (size < 1) return 0;
    if (KGraphic::screenWidth == 0) {
        KMiscTools::setMessageBoxHook([](const char *, const char *) { ++gBoxes; });
        KGraphic::setScreenSize(640, 480, 16);
    }
    gStubRectangleTextures = data[0] & 1;
    const uint8_t *file = data + 1;
    const size_t fileSize = size - 1;
    // A header of 8192 by 1 pixels asks for a 256 MB square texture that takes a
    // second to clear: such inputs are left out so that the search stays fast.
    if (!gStubRectangleTextures && Whole(file, fileSize) && TextureSide(file, fileSize) > 2048) return -1;
    fuzz::WriteFile(path, file, fileSize);

    gBoxes = 0;
    KGraphic picture;
    const bool loaded = picture.loadPicture(path.c_str(), true, true, true);
    Check(loaded == Whole(file, fileSize));
    Check(loaded == (gBoxes == 0));
    if (!loaded) {
        Check(picture.fimageWidth == 0 && picture._pixels == nullptr);
        return 0;
    }
    const int width = int(picture.fimageWidth), height = int(picture.fimageHeight);
    const int textureWidth = int(picture._ftextureWIDTH), textureHeight = int(picture._ftextureHEIGHT);
    Check(textureWidth >= width && textureHeight >= height);
    if (!gStubRectangleTextures) Check(textureWidth == textureHeight && textureWidth >= 4);
    // Texels outside the picture are transparent black; a 24-bit picture is opaque.
    // Large textures are checked on the picture and the texels just around it, so
    // that their untouched zero pages stay unmapped.
    const bool prefixed = std::memcmp(file, "pihs", 4) == 0;
    const bool opaque = file[prefixed ? 4 + 16 : 16] == 24;
    const bool small = size_t(textureWidth) * size_t(textureHeight) <= (1u << 20);
    const int lastX = small ? textureWidth : std::min(textureWidth, width + 1);
    const int lastY = small ? textureHeight : std::min(textureHeight, height + 1);
    for (int y = 0; y < lastY; ++y) {
        for (int x = 0; x < lastX; ++x) {
            const unsigned char *texel = picture._pixels + (size_t(y) * size_t(textureWidth) + size_t(x)) * 4;
            if (x >= width || y >= height) {
                Check(texel[0] == 0 && texel[1] == 0 && texel[2] == 0 && texel[3] == 0);
            } else if (opaque) {
                Check(texel[3] == 255);
            }
        }
    }
    return 0;
}
