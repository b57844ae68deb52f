#include "kit/KGraphic.h"

#include "kit/KBackEnd.h"
#include "kit/KDataFile.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>
#include <jpeglib.h>

#include <csetjmp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

uint32_t KGraphic::_glEnum = GL_TEXTURE_2D;
bool KGraphic::_graphicQuality = false;
int16_t KGraphic::screenWidth = 0;
int16_t KGraphic::screenHeight = 0;
int16_t KGraphic::screenDepth = 0;

namespace {

// A picture file in memory, laid out as a Targa file: an 18-byte header
// (width at 12, height at 14, bits per pixel at 16, little-endian), then the
// pixels B, G, R (A), bottom row first, rows not padded.
struct sPictureBuffer {
    std::unique_ptr<unsigned char[]> bytes;

    explicit operator bool() const { return bytes != nullptr; }
    uint16_t width() const { return uint16_t(bytes[12] | bytes[13] << 8); }
    uint16_t height() const { return uint16_t(bytes[14] | bytes[15] << 8); }
    uint8_t bitsPerPixel() const { return bytes[16]; }
};

constexpr size_t kTargaHeaderSize = 18;
constexpr double kPi = 3.14159265358979323846;
// A picture wider or taller than this is refused rather than allocated: the
// game's largest sheet is 1024 by 1024, and a side of 65535 would ask for a
// 16 GB texture.
constexpr uint32_t kMaxPictureSide = 8192;

bool tooLarge(uint32_t width, uint32_t height) { return width > kMaxPictureSide || height > kMaxPictureSide; }

std::unique_ptr<unsigned char[]> allocate(size_t size) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size]);
}

// Opens a regular file for reading and gives its size; null when it cannot be
// opened or is not a regular file (a FIFO, a device or a folder).
FILE *openForReading(const char *path, size_t &size) {
    size = 0;
    return KDataFile::openRegular(path, &size);
}

struct sFileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using tFile = std::unique_ptr<FILE, sFileCloser>;

// The kit's own Targa reader: uncompressed true colour, an optional "pihs"
// prefix before the header. The file must hold every pixel its header
// promises.
sPictureBuffer LoadTGA(const char *path) {
    size_t size;
    tFile file(openForReading(path, size));
    if (!file) {
        KMiscTools::messageBox("Could not open file", path);
        return {};
    }
    static const unsigned char prefix[4] = {'p', 'i', 'h', 's'};
    unsigned char first[4];
    if (size >= 4 && std::fread(first, 1, 4, file.get()) == 4 && std::memcmp(first, prefix, 4) == 0) {
        size -= 4;
    } else {
        std::fseek(file.get(), 0, SEEK_SET);
    }
    if (size == 0) {
        KMiscTools::messageBox("file is 0 byte", path);
        return {};
    }
    unsigned char header[kTargaHeaderSize];
    if (size < kTargaHeaderSize || std::fread(header, 1, kTargaHeaderSize, file.get()) != kTargaHeaderSize) {
        KMiscTools::messageBox("Out of data to read", path);
        return {};
    }
    const uint32_t width = header[12] | header[13] << 8;
    const uint32_t height = header[14] | header[15] << 8;
    const uint64_t promised = kTargaHeaderSize + uint64_t(width) * height * header[16] / 8;
    if (size < promised) {
        KMiscTools::messageBox("Out of data to read", path);
        return {};
    }
    // Only what the header promises is read: bytes after the pixels are never needed.
    sPictureBuffer buffer;
    if (!tooLarge(width, height)) buffer.bytes = allocate(size_t(promised));
    if (!buffer) {
        KMiscTools::messageBox("Out of memory", path);
        return {};
    }
    std::memcpy(buffer.bytes.get(), header, kTargaHeaderSize);
    const size_t rest = size_t(promised) - kTargaHeaderSize;
    if (std::fread(buffer.bytes.get() + kTargaHeaderSize, 1, rest, file.get()) != rest) {
        KMiscTools::messageBox("Out of data to read", path);
        return {};
    }
    return buffer;
}

// Turns a decoded picture into a 24-bit picture buffer at its own pixel size.
// Rows are copied at exactly width * 3 bytes, so any width converts unsheared.
sPictureBuffer RenderPicture(SDL_Surface *picture) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> bgr(
        SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_BGR24, 0), SDL_FreeSurface);
    if (!bgr) {
        KMiscTools::messageBox("error", "could not create dib section");
        return {};
    }
    const uint32_t width = uint32_t(bgr->w);
    const uint32_t height = uint32_t(bgr->h);
    const size_t row = size_t(width) * 3;
    sPictureBuffer buffer;
    if (!tooLarge(width, height)) buffer.bytes = allocate(kTargaHeaderSize + row * height);
    if (!buffer) {
        KMiscTools::messageBox("out of memory (tmpBitmapBits)", "error");
        return {};
    }
    unsigned char *out = buffer.bytes.get();
    std::memset(out, 0, kTargaHeaderSize);
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = 24;
    const auto *pixels = static_cast<const unsigned char *>(bgr->pixels);
    for (uint32_t y = 0; y < height; ++y) {
        std::memcpy(out + kTargaHeaderSize + size_t(y) * row, pixels + size_t(height - 1 - y) * size_t(bgr->pitch),
                    row);
    }
    return buffer;
}

// libjpeg ends a failed read through error_exit, which must not return.
struct sJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

void leaveJpegRead(j_common_ptr reader) { std::longjmp(reinterpret_cast<sJpegErrors *>(reader->err)->failed, 1); }
void quietJpegMessage(j_common_ptr) {}

// The size a JPEG header states, read without decoding a pixel; false when no header can be read.
bool jpegSize(const unsigned char *bytes, size_t size, uint32_t &width, uint32_t &height) {
    jpeg_decompress_struct reader;
    sJpegErrors errors;
    reader.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveJpegRead;
    errors.manager.output_message = quietJpegMessage;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&reader);
        return false;
    }
    jpeg_create_decompress(&reader);
    jpeg_mem_src(&reader, bytes, static_cast<unsigned long>(size));
    const bool read = jpeg_read_header(&reader, TRUE) == JPEG_HEADER_OK;
    width = reader.image_width;
    height = reader.image_height;
    jpeg_destroy_decompress(&reader);
    return read;
}

// A PNG file states its size in its first chunk, IHDR, at a fixed place.
bool pngSize(const unsigned char *bytes, size_t size, uint32_t &width, uint32_t &height) {
    static const unsigned char start[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (size < 24 || std::memcmp(bytes, start, sizeof start) != 0) return false;
    const auto bigEndian = [](const unsigned char *b) { return uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]; };
    width = bigEndian(bytes + 16);
    height = bigEndian(bytes + 20);
    return true;
}

// Every picture that is not a Targa file (the game has one JPEG), through
// SDL2_image: JPEG and PNG pictures, whose headers say how large they are
// before the decoder allocates anything.
sPictureBuffer LoadGeneric(const char *path) {
    size_t size;
    tFile file(openForReading(path, size));
    if (!file) {
        KMiscTools::messageBox("file not found", path);
        return {};
    }
    if (size == 0) {
        KMiscTools::messageBox("file is corrupt", path);
        return {};
    }
    // The decoder reads memory blocks of at most 2 GB.
    std::unique_ptr<unsigned char[]> contents = size <= size_t(INT32_MAX) ? allocate(size) : nullptr;
    if (!contents) {
        KMiscTools::messageBox("out of memory", path);
        return {};
    }
    if (std::fread(contents.get(), 1, size, file.get()) != size) {
        KMiscTools::messageBox("File is corrupted", path);
        return {};
    }
    uint32_t width = 0, height = 0;
    const bool sized = jpegSize(contents.get(), size, width, height) || pngSize(contents.get(), size, width, height);
    if (!sized) {
        KMiscTools::messageBox("File is corrupted", path);
        return {};
    }
    if (tooLarge(width, height)) {
        KMiscTools::messageBox("out of memory", path);
        return {};
    }
    SDL_Surface *picture = IMG_Load_RW(SDL_RWFromConstMem(contents.get(), int(size)), 1);
    if (!picture) {
        KMiscTools::messageBox("File is corrupted", path);
        return {};
    }
    sPictureBuffer buffer = RenderPicture(picture);
    SDL_FreeSurface(picture);
    return buffer;
}

sPictureBuffer LoadPicture(const char *path) { return std::strstr(path, ".tga") ? LoadTGA(path) : LoadGeneric(path); }

// The texture's texels (textureWidth wide, rows already zeroed) from a picture
// buffer of 24 or 32 bits: texel row 0 is the picture's top row, the file's last.
void fillTexels(const sPictureBuffer &buffer, unsigned char *texels, size_t textureWidth) {
    const uint8_t bits = buffer.bitsPerPixel();
    if (bits != 24 && bits != 32) return;
    const int32_t width = buffer.width(), height = buffer.height();
    const size_t bytesPerPixel = bits / 8;
    for (int32_t y = 0; y < height; ++y) {
        const unsigned char *in =
            buffer.bytes.get() + kTargaHeaderSize + size_t(height - 1 - y) * size_t(width) * bytesPerPixel;
        unsigned char *out = texels + size_t(y) * textureWidth * 4;
        for (int32_t x = 0; x < width; ++x, in += bytesPerPixel, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = bits == 32 ? in[3] : 255;
        }
    }
}

} // namespace

KGraphic::KGraphic()
    : texture(0), filename{}, _pixels(nullptr), _sourceAlpha(0), _destAlpha(0), _ftextureWIDTH(0), _ftextureHEIGHT(0),
      fimageWidth(0), fimageHeight(0) {
    if (screenWidth == 0) {
        KMiscTools::messageBox("Screen Dimensions not specified, you will not see anything",
                               "KGraphic::SetScreenSize Not Called!");
    }
    setAlphaMode(true);
}

KGraphic::~KGraphic() { freePicture(); }

void KGraphic::ChooseTextureSize(int32_t width, int32_t height) {
    if (KWindow::getRectangleTexCap()) {
        _glEnum = GL_TEXTURE_RECTANGLE_ARB;
        _ftextureWIDTH = float(width);
        _ftextureHEIGHT = float(height);
        return;
    }
    _glEnum = GL_TEXTURE_2D;
    const int32_t side = width > height ? width : height;
    int32_t t = 4;
    while (t < side) t *= 2;
    _ftextureWIDTH = float(t);
    _ftextureHEIGHT = float(t);
}

bool KGraphic::loadPicture(const char *path, bool alpha, bool keepPixels, bool fullDepth) {
    sPictureBuffer buffer = LoadPicture(path);
    if (!buffer) {
        KMiscTools::messageBox(path, "file not found or out of memory");
        return false;
    }
    const uint8_t bits = buffer.bitsPerPixel();
    const int32_t width = buffer.width();
    const int32_t height = buffer.height();
    // A picture without pixels would still ask for a texture sized by its other side.
    if (bits < 24 || width == 0 || height == 0) {
        KMiscTools::messageBox("Non supported Format", path);
        return false;
    }
    ChooseTextureSize(width, height);
    const size_t textureWidth = size_t(_ftextureWIDTH);
    const size_t texels = textureWidth * size_t(_ftextureHEIGHT);
    _pixels = new (std::nothrow) unsigned char[texels * 4]();
    if (!_pixels) {
        KMiscTools::messageBox("Out of memory", path);
        return false;
    }
    fimageWidth = float(width);
    fimageHeight = float(height);
    // Kept for reading the texels again; a path too long to keep is not.
    const size_t length = std::strlen(path);
    if (length < sizeof filename) {
        std::memcpy(filename, path, length + 1);
    } else {
        filename[0] = 0;
    }

    fillTexels(buffer, _pixels, textureWidth);
    buffer = {};
    if (!backEnd().upload(*this, _pixels, alpha, fullDepth)) {
        KMiscTools::messageBox("Out of memory", path);
        freePicture();
        return false;
    }
    if (!keepPixels) {
        delete[] _pixels;
        _pixels = nullptr;
    }
    return true;
}

std::unique_ptr<unsigned char[]> KGraphic::readTexelsAgain() const {
    if (texture == 0 || !filename[0]) return nullptr;
    const sPictureBuffer buffer = LoadPicture(filename);
    if (!buffer || buffer.width() != fimageWidth || buffer.height() != fimageHeight) return nullptr;
    const size_t textureWidth = size_t(_ftextureWIDTH);
    std::unique_ptr<unsigned char[]> texels(
        new (std::nothrow) unsigned char[textureWidth * size_t(_ftextureHEIGHT) * 4]());
    if (texels) fillTexels(buffer, texels.get(), textureWidth);
    return texels;
}

void KGraphic::freePicture() {
    delete[] _pixels;
    _pixels = nullptr;
    filename[0] = 0;
    // Keyed on the texture name rather than the picture width, so that a
    // picture of width 0 does not leak its texture.
    if (texture != 0) {
        backEnd().release(*this);
        texture = 0;
    }
    fimageWidth = 0;
    fimageHeight = 0;
}

void KGraphic::setGraphicQuality(bool quality) {
    _graphicQuality = quality;
    backEnd().setFilter(quality);
}

void getGLERR(unsigned int code, const char *place) {
    static const char *const names[] = {"GL_INVALID_ENUM",   "GL_INVALID_VALUE",   "GL_INVALID_OPERATION",
                                        "GL_STACK_OVERFLOW", "GL_STACK_UNDERFLOW", "GL_OUT_OF_MEMORY"};
    if (code >= GL_INVALID_ENUM && code <= GL_OUT_OF_MEMORY) {
        KMiscTools::messageBox(names[code - GL_INVALID_ENUM], place);
    }
}

void KGraphic::setScreenSize(int16_t width, int16_t height, int16_t depth) {
    screenWidth = width;
    screenHeight = height;
    screenDepth = depth;
    setGraphicQuality(false);
    backEnd().startDrawing();
}

void KGraphic::setClearColor(float red, float green, float blue, float alpha) {
    backEnd().setClearColor(red, green, blue, alpha);
}

void KGraphic::setWorldView(float x, float y, float angle, float zoom, bool clear) {
    if (clear) backEnd().clear();
    backEnd().setWorldView(x, y, angle, zoom);
}

void KGraphic::setDefaultWorldView() { setWorldView(0, 0, 0, 1, false); }

void KGraphic::setBlitColor(float red, float green, float blue, float alpha) {
    backEnd().setColor(red, green, blue, alpha);
}

void KGraphic::setAlphaMode(bool ordinary) {
    _sourceAlpha = GL_SRC_ALPHA;
    _destAlpha = ordinary ? GL_ONE_MINUS_SRC_ALPHA : GL_DST_ALPHA;
}

void KGraphic::blitRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipH, bool flipV) {
    if (texture == 0) return;
    backEnd().setBlend(false, _sourceAlpha, _destAlpha);
    GenericBlit(x1, y1, x2, y2, dx, int16_t(screenHeight - dy), flipH, flipV);
}

void KGraphic::blitAlphaRect(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, bool flipH, bool flipV) {
    if (texture == 0) return;
    if (dx > screenWidth || dy > screenHeight || dx + (x2 - x1) < 0 || dy + (y2 - y1) < 0) return;
    backEnd().setBlend(true, _sourceAlpha, _destAlpha);
    GenericBlit(x1, y1, x2, y2, dx, int16_t(screenHeight - dy), flipH, flipV);
}

namespace {

// The source rectangle's corners for the quad's corners (top-left,
// bottom-left, bottom-right, top-right), as is or mirrored by the flips.
void setSource(sQuad &quad, float x1, float y1, float x2, float y2, bool flipH, bool flipV) {
    const float left = flipH ? x2 : x1, right = flipH ? x1 : x2;
    const float top = flipV ? y2 : y1, bottom = flipV ? y1 : y2;
    const float us[4] = {left, left, right, right};
    const float vs[4] = {top, bottom, bottom, top};
    std::copy(us, us + 4, quad.us);
    std::copy(vs, vs + 4, quad.vs);
}

// A stretched copy's quad, its destination already y-up and truncated toward zero.
void stretchQuad(sQuad &quad, float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
    const float left = std::trunc(dx1), right = std::trunc(dx2), top = std::trunc(dy1), bottom = std::trunc(dy2);
    quad = sQuad{{left, left, right, right}, {top, bottom, bottom, top}, {}, {}};
    setSource(quad, x1, y1, x2, y2, false, false);
}

} // namespace

// Leaves the matrix alone, so the callers need not save it: a matrix change
// would end the batch of quads that the driver gathers.
void KGraphic::GenericBlit(float x1, float y1, float x2, float y2, int16_t dx, int16_t dyUp, bool flipH, bool flipV) {
    backEnd().bind(*this, true);
    const int w = int16_t(x2 - x1);
    const int h = int16_t(y2 - y1);
    sQuad quad{{float(dx), float(dx), float(dx + w), float(dx + w)},
               {float(dyUp), float(dyUp - h), float(dyUp - h), float(dyUp)},
               {},
               {}};
    setSource(quad, x1, y1, x2, y2, flipH, flipV);
    backEnd().drawQuad(quad, _ftextureWIDTH, _ftextureHEIGHT);
}

void KGraphic::blitAlphaRectFx(float x1, float y1, float x2, float y2, int16_t dx, int16_t dy, float angle, float zoom,
                               float alpha, bool flipH, bool flipV) {
    if (texture == 0 || zoom == 0 || alpha <= 0) return;
    const float hw = (x2 - x1) / 2;
    const float hh = (y2 - y1) / 2;
    backEnd().setColor(1, 1, 1, alpha);
    backEnd().setBlend(true, _sourceAlpha, _destAlpha);
    backEnd().bind(*this, true);
    // Whole-pixel edges about the centre, y upwards, then zoomed and turned
    // about the centre here rather than through the matrix stack (see
    // GenericBlit).
    const float left = -std::trunc(hw);
    const float right = left + std::trunc(x2 - x1);
    const float top = std::trunc(hh);
    const float bottom = top - std::trunc(y2 - y1);
    const double radians = double(angle) * kPi / 180;
    const double c = std::cos(radians) * zoom, s = std::sin(radians) * zoom;
    const double cx = double(dx) + hw, cy = double(screenHeight) - dy - hh;
    const float corners[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    sQuad quad{};
    for (int i = 0; i < 4; ++i) {
        quad.xs[i] = float(cx + corners[i][0] * c - corners[i][1] * s);
        quad.ys[i] = float(cy + corners[i][0] * s + corners[i][1] * c);
    }
    setSource(quad, x1, y1, x2, y2, flipH, flipV);
    backEnd().drawQuad(quad, _ftextureWIDTH, _ftextureHEIGHT);
    backEnd().setColor(1, 1, 1, 1);
}

void KGraphic::stretchAlphaRect(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
    if (texture == 0) return;
    backEnd().setBlend(true, _sourceAlpha, _destAlpha);
    genericStretchBlit(x1, y1, x2, y2, dx1, screenHeight - dy1, dx2, screenHeight - dy2);
}

void KGraphic::genericStretchBlit(float x1, float y1, float x2, float y2, float dx1, float dy1, float dx2, float dy2) {
    if (texture == 0) return;
    backEnd().bind(*this, false);
    sQuad quad;
    stretchQuad(quad, x1, y1, x2, y2, dx1, dy1, dx2, dy2);
    backEnd().drawQuad(quad, _ftextureWIDTH, _ftextureHEIGHT);
}

void KGraphic::stretchAlphaRects(const sStretch *rects, size_t count) {
    if (texture == 0 || count == 0) return;
    backEnd().setBlend(true, _sourceAlpha, _destAlpha);
    backEnd().bind(*this, false);
    std::vector<sQuad> quads(count);
    for (size_t i = 0; i < count; ++i) {
        const sStretch &r = rects[i];
        stretchQuad(quads[i], r.x1, r.y1, r.x2, r.y2, r.dx1, screenHeight - r.dy1, r.dx2, screenHeight - r.dy2);
    }
    backEnd().drawQuads(quads.data(), count, _ftextureWIDTH, _ftextureHEIGHT);
}

bool KGraphic::grabBackBuffer() {
    ChooseTextureSize(screenWidth, screenHeight);
    if (!backEnd().grab(*this)) {
        texture = 0;
        return false;
    }
    fimageWidth = float(screenWidth);
    fimageHeight = float(screenHeight);
    return true;
}

bool KGraphic::readBackBuffer(unsigned char *rgba) {
    if (screenWidth <= 0 || screenHeight <= 0) return false;
    backEnd().readFrame(rgba);
    return true;
}
