// Drawing through OpenGL's fixed function: one immediate-mode textured quad
// per blit, in the order the game calls them.
#include "kit/KBackEnd.h"

#include "kit/KGraphic.h"
#include "kit/KMiscTools.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

PFNGLGENFRAMEBUFFERSPROC pglGenFramebuffers;
PFNGLDELETEFRAMEBUFFERSPROC pglDeleteFramebuffers;
PFNGLBINDFRAMEBUFFERPROC pglBindFramebuffer;
PFNGLFRAMEBUFFERRENDERBUFFERPROC pglFramebufferRenderbuffer;
PFNGLCHECKFRAMEBUFFERSTATUSPROC pglCheckFramebufferStatus;
PFNGLBLITFRAMEBUFFERPROC pglBlitFramebuffer;
PFNGLGENRENDERBUFFERSPROC pglGenRenderbuffers;
PFNGLDELETERENDERBUFFERSPROC pglDeleteRenderbuffers;
PFNGLBINDRENDERBUFFERPROC pglBindRenderbuffer;
PFNGLRENDERBUFFERSTORAGEPROC pglRenderbufferStorage;

template <typename T>
bool fetch(T &entry, const char *name) {
    entry = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return entry != nullptr;
}

bool fetchFramebufferEntries() {
    return fetch(pglGenFramebuffers, "glGenFramebuffers") && fetch(pglDeleteFramebuffers, "glDeleteFramebuffers") &&
           fetch(pglBindFramebuffer, "glBindFramebuffer") &&
           fetch(pglFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           fetch(pglCheckFramebufferStatus, "glCheckFramebufferStatus") &&
           fetch(pglBlitFramebuffer, "glBlitFramebuffer") && fetch(pglGenRenderbuffers, "glGenRenderbuffers") &&
           fetch(pglDeleteRenderbuffers, "glDeleteRenderbuffers") && fetch(pglBindRenderbuffer, "glBindRenderbuffer") &&
           fetch(pglRenderbufferStorage, "glRenderbufferStorage");
}

bool contains(const char *text, const char *word) { return text && std::strstr(text, word) != nullptr; }

std::string lowerCopy(const GLubyte *text) {
    std::string s = text ? reinterpret_cast<const char *>(text) : "";
    if (s.size() > 2047) s.resize(2047);
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void setClampWrapping() {
    glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

class KBackEndGL final : public KBackEnd {
public:
    bool attach(void *window, int width, int height, sCaps &caps) override {
        _window = static_cast<SDL_Window *>(window);
        _width = width;
        _height = height;
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            KMiscTools::messageBox("Could not create openGL Context", "OpenGl error");
            return false;
        }
        if (SDL_GL_MakeCurrent(_window, _context) != 0) {
            KMiscTools::messageBox("Could not make  openGL Context", "OpenGl error");
            return false;
        }
        caps.softwareDriver =
            isSoftwareDriver(lowerCopy(glGetString(GL_VENDOR)).c_str(), lowerCopy(glGetString(GL_RENDERER)).c_str());
        if (!chooseTarget(caps.softwareDriver)) {
            KMiscTools::messageBox("Could not create openGL Context", "OpenGl error");
            return false;
        }
        glViewport(0, 0, _width, _height);

        // Vertical sync where the driver offers it; the 14 ms minimum holds on top.
        caps.swapControl = SDL_GL_SetSwapInterval(1) == 0;
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        caps.rectangleTextures = contains(extensions, "GL_EXT_texture_rectangle") ||
                                 contains(extensions, "GL_NV_texture_rectangle") ||
                                 contains(extensions, "GL_ARB_texture_rectangle");
        return true;
    }

    void detach() override {
        if (!_context) return;
        dropBackBuffer();
        SDL_GL_MakeCurrent(_window, nullptr);
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
        _window = nullptr;
    }

    // Copies the offscreen target into the window's back buffer when there is
    // one, and waits until every drawing command has been carried out, so that
    // the swap that follows shows the frame at once.
    void finishFrame() override {
        if (!_context) return;
        if (!_backBuffer) {
            glFinish();
            return;
        }
        int dw, dh;
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        const sView view = windowView(_window, dw, dh, _width, _height);
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        if (scissor) glDisable(GL_SCISSOR_TEST);
        pglBindFramebuffer(GL_READ_FRAMEBUFFER, _backBuffer);
        pglBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (view.w != dw || view.h != dh) {
            // Black bars, without disturbing the clear colour the game has chosen.
            GLfloat gameClear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, gameClear);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(gameClear[0], gameClear[1], gameClear[2], gameClear[3]);
        }
        // Whole multiples stay sharp; other scales are smoothed.
        const bool exact = view.w % _width == 0 && view.h % _height == 0;
        const int bottom = dh - view.y - view.h;
        pglBlitFramebuffer(0, 0, _width, _height, view.x, bottom, view.x + view.w, bottom + view.h, GL_COLOR_BUFFER_BIT,
                           exact ? GL_NEAREST : GL_LINEAR);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glFinish();
    }

    void windowResized() override {
        if (_context) followWindow();
    }

    // Shows the finished frame and binds the offscreen target again for drawing.
    void showFrame() override {
        if (!_window) return;
        SDL_GL_SwapWindow(_window);
        if (_context && _backBuffer) pglBindFramebuffer(GL_FRAMEBUFFER, _backBuffer);
    }

    void startDrawing() override {
        glEnable(GL_TEXTURE_2D);
        glShadeModel(GL_FLAT);
    }

    void setClearColor(float red, float green, float blue, float alpha) override {
        glClearColor(red, green, blue, alpha);
    }

    void clear() override { glClear(GL_COLOR_BUFFER_BIT); }

    void setWorldView(float x, float y, float angle, float zoom) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, KGraphic::screenWidth, 0, KGraphic::screenHeight, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float cx = float(KGraphic::screenWidth / 2);
        const float cy = float(KGraphic::screenHeight / 2);
        glTranslatef(cx, cy, 0);
        glRotatef(angle, 0, 0, 1);
        glScalef(zoom, zoom, 0);
        glTranslatef(-cx, -cy, 0);
        glTranslatef(x, y, 0);
    }

    void resetMatrix() override { glLoadIdentity(); }

    void setColor(float red, float green, float blue, float alpha) override { glColor4f(red, green, blue, alpha); }

    void setFilter(bool linear) override {
        const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_MIN_FILTER, filter);
    }

    void setBlend(bool on, uint16_t sourceFactor, uint16_t destFactor) override {
        if (!on) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        glBlendFunc(sourceFactor, destFactor);
    }

    void bind(const KGraphic &picture, bool enableTarget) override {
        if (enableTarget) glEnable(KGraphic::_glEnum);
        glBindTexture(KGraphic::_glEnum, picture.texture);
    }

    // Source pixels are texel coordinates on a rectangle texture and
    // fractions of the texture's size on a two-dimensional one.
    void drawQuad(const sQuad &quad, float textureWidth, float textureHeight) override {
        const bool normalised = KGraphic::_glEnum == GL_TEXTURE_2D;
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2f(normalised ? quad.us[i] / textureWidth : quad.us[i],
                         normalised ? quad.vs[i] / textureHeight : quad.vs[i]);
            glVertex2f(quad.xs[i], quad.ys[i]);
        }
        glEnd();
    }

    bool upload(KGraphic &picture, const unsigned char *rgba, bool alpha, bool fullDepth) override {
        glLoadIdentity();
        glFlush();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glGenTextures(1, &picture.texture);
        glDisable(GL_TEXTURE_2D);
        glEnable(KGraphic::_glEnum);
        glBindTexture(KGraphic::_glEnum, picture.texture);
        getGLERR(glGetError(), "glBindTexture");
        const GLint format = alpha ? (fullDepth ? GL_RGBA8 : GL_RGBA) : (fullDepth ? GL_RGB8 : GL_RGB);
        glTexImage2D(KGraphic::_glEnum, 0, format, GLsizei(picture._ftextureWIDTH), GLsizei(picture._ftextureHEIGHT), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        setFilter(KGraphic::_graphicQuality);
        setClampWrapping();
        return true;
    }

    void release(KGraphic &picture) override { glDeleteTextures(1, &picture.texture); }

    bool grab(KGraphic &picture) override {
        const int32_t width = KGraphic::screenWidth;
        const int32_t height = KGraphic::screenHeight;
        std::unique_ptr<unsigned char[]> screen(new (std::nothrow) unsigned char[size_t(width) * size_t(height) * 4]);
        if (!screen) return false;
        readFrame(screen.get());
        glLoadIdentity();
        glGenTextures(1, &picture.texture);
        glBindTexture(KGraphic::_glEnum, picture.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Texels outside the screen area are never drawn from: only the screen's
        // part of a larger texture is filled.
        glTexImage2D(KGraphic::_glEnum, 0, GL_RGB, GLsizei(picture._ftextureWIDTH), GLsizei(picture._ftextureHEIGHT), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(KGraphic::_glEnum, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, screen.get());
        glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(KGraphic::_glEnum, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        setClampWrapping();
        return true;
    }

    void readFrame(unsigned char *rgba) override {
        const int32_t width = KGraphic::screenWidth;
        const int32_t height = KGraphic::screenHeight;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The read-back is bottom row first.
        const size_t row = size_t(width) * 4;
        for (int32_t y = 0; y < height / 2; ++y) {
            unsigned char *top = rgba + size_t(y) * row;
            std::swap_ranges(top, top + row, rgba + size_t(height - 1 - y) * row);
        }
    }

private:
    // Straight into the window's back buffer when it shows the game space
    // 1:1, has no alpha channel (the game's blending relies on destination
    // alpha reading as 1) and the driver is a software one, whose swap copies
    // the frame out and leaves it in place (the fades grab the frame last
    // shown); there a copy of the whole frame costs as much as drawing it.
    // Otherwise into an offscreen target of the game's size, which
    // finishFrame copies, scaled (full screen, a window scale), into the window.
    bool chooseTarget(bool softwareDriver) {
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        _mayDrawInWindow = softwareDriver && alphaBits == 0;
        return followWindow();
    }

    // The target the window's size asks for now; false when an offscreen one
    // is needed and cannot be made.
    bool followWindow() {
        int dw, dh;
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        if (_mayDrawInWindow && dw == _width && dh == _height) {
            dropBackBuffer();
            return true;
        }
        if (_backBuffer) return true;
        if (!fetchFramebufferEntries()) return false;
        pglGenRenderbuffers(1, &_backBufferColor);
        pglBindRenderbuffer(GL_RENDERBUFFER, _backBufferColor);
        pglRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, _width, _height);
        pglGenFramebuffers(1, &_backBuffer);
        pglBindFramebuffer(GL_FRAMEBUFFER, _backBuffer);
        pglFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _backBufferColor);
        return pglCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void dropBackBuffer() {
        if (!_backBuffer) return;
        pglBindFramebuffer(GL_FRAMEBUFFER, 0);
        pglDeleteFramebuffers(1, &_backBuffer);
        pglDeleteRenderbuffers(1, &_backBufferColor);
        _backBuffer = _backBufferColor = 0;
    }

    SDL_Window *_window = nullptr;
    SDL_GLContext _context = nullptr;
    int _width = 640;
    int _height = 480;
    GLuint _backBuffer = 0; // offscreen target, 0 when drawing straight into the window
    GLuint _backBufferColor = 0;
    bool _mayDrawInWindow = false; // a software driver and a window without alpha
};

} // namespace

KBackEnd &openGLBackEnd() {
    // Never destroyed: a window object built before the first drawing
    // outlives any static made after it, and still detaches at exit.
    static KBackEndGL *instance = new KBackEndGL;
    return *instance;
}
