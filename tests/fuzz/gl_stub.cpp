// The OpenGL entry points the picture loader reaches, without a driver: the
// Targa fuzzer and its replay run KGraphic::loadPicture with no window. The
// upload reads the first and the last texel byte it is handed, so
// AddressSanitizer sees a texel buffer smaller than the texture it fills.
#include <GL/gl.h>

#include <cstddef>

#include "kit/KWindow.h"
#include "tests/fuzz/GlStub.h"

bool gStubRectangleTextures = false;
// Having external linkage, the sum keeps the texel reads from being optimised away; it simply
// wraps on overflow.
unsigned long gStubTexelSum = 0;

bool KWindow::getRectangleTexCap() { return gStubRectangleTextures; }

namespace {
// Starts at 1 because OpenGL reserves texture name 0 for the default texture.
GLuint gNextTexture = 1;
} // namespace

void GLAPIENTRY glGenTextures(GLsizei n, GLuint *textures) {
    for (GLsizei i = 0; i < n; ++i) textures[i] = gNextTexture++;
}
void GLAPIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                             const GLvoid *pixels) {
    // Assumes tightly packed rows and one byte per channel: 3 by 2 in RGB is 18 bytes, in GL_RGBA
    // 24. Widening before multiplying keeps large dimensions from overflowing int.
    const size_t size = size_t(width) * size_t(height) * (format == GL_RGBA ? 4 : 3);
    const auto *bytes = static_cast<const unsigned char *>(pixels);
    // With 18 bytes this reads indices 0 and 17. An empty texture is skipped, since size - 1 would
    // wrap around; otherwise pixels must not be null.
    if (size > 0) gStubTexelSum += bytes[0] + bytes[size - 1];
}
// A caller checking for errors after an upload always sees success, so the upload path runs on to
// its end.
GLenum GLAPIENTRY glGetError() { return GL_NO_ERROR; }
void GLAPIENTRY glBegin(GLenum) {}
void GLAPIENTRY glEnd() {}
void GLAPIENTRY glBindTexture(GLenum, GLuint) {}
void GLAPIENTRY glBlendFunc(GLenum, GLenum) {}
void GLAPIENTRY glClear(GLbitfield) {}
void GLAPIENTRY glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void GLAPIENTRY glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glDeleteTextures(GLsizei, const GLuint *) {}
void GLAPIENTRY glDisable(GLenum) {}
void GLAPIENTRY glEnable(GLenum) {}
void GLAPIENTRY glFlush() {}
void GLAPIENTRY glLoadIdentity() {}
void GLAPIENTRY glMatrixMode(GLenum) {}
void GLAPIENTRY glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void GLAPIENTRY glPixelStorei(GLenum, GLint) {}
void GLAPIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid *) {}
void GLAPIENTRY glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glScalef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glShadeModel(GLenum) {}
void GLAPIENTRY glTexCoord2f(GLfloat, GLfloat) {}
void GLAPIENTRY glFinish() {}
void GLAPIENTRY glGetFloatv(GLenum, GLfloat *) {}
// Leaves the output untouched, as glGetFloatv and glReadPixels do, so a caller sees whatever its
// buffer held before.
void GLAPIENTRY glGetIntegerv(GLenum, GLint *) {}
// Null here, so the result must be checked before it is used as a string.
const GLubyte *GLAPIENTRY glGetString(GLenum) { return nullptr; }
GLboolean GLAPIENTRY glIsEnabled(GLenum) { return GL_FALSE; }
void GLAPIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {}
void GLAPIENTRY glTexParameteri(GLenum, GLenum, GLint) {}
// Unlike glTexImage2D, reads no pixels, so a short buffer passed here goes unnoticed.
void GLAPIENTRY glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid *) {}
void GLAPIENTRY glTranslatef(GLfloat, GLfloat, GLfloat) {}
void GLAPIENTRY glVertex2f(GLfloat, GLfloat) {}
