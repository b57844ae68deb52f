// In the page every frame is drawn on the processor and shown on the canvas;
// the OpenGL back end is not built, and its name leads to the processor's.
#include "kit/KBackEnd.h"

KBackEnd &openGLBackEnd() { return processorBackEnd(); }
