#ifndef ZIMBREL_TESTS_FUZZ_GLSTUB_H
#define ZIMBREL_TESTS_FUZZ_GLSTUB_H

// What the driverless OpenGL of gl_stub.cpp offers and saw.
extern bool gStubRectangleTextures;  // KWindow::getRectangleTexCap()
extern unsigned long gStubTexelSum;  // every texel byte uploaded so far, added up

#endif
