// The page has no OpenGL driver to ask about: the browser's canvas shows the
// processor's frames, so no helper process is started and none is found.
#include "kit/KBackEnd.h"

void startDriverProbe() {}

sDriver driverProbeResult() { return sDriver{}; }

void endDriverProbe() {}
