// The page: the browser draws the canvas, so there is no graphics driver to
// warn about and the notice never shows.
#include "shell/NoAcceleration.h"

bool NoAcceleration() { return false; }
