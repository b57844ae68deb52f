#ifndef ZIMBREL_TESTS_FUZZ_GLSTUB_H
#define ZIMBREL_TESTS_FUZZ_GLSTUB_H

// What the driverless OpenGL of gl_stub.cpp offers and saw.
extern bool gStubRectangleTextures; // KWindow::getRectangleTexCap()
extern unsigned long gStubTexelSum; // the first and last texel bytes of every upload, added up

#endif
