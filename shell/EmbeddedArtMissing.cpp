// Empty stand-ins for the pictures compiled into the game, used only while the
// build has no art generator: the dialog then shows its frames and controls
// without picture or labels, and the window keeps the desktop's default icon.
#include "shell/EmbeddedArt.h"

const sEmbeddedPicture gWelcomePicture = {0, 0, nullptr};
const sEmbeddedPicture gWindowIcon = {0, 0, nullptr};
const sEmbeddedPicture gLabelPlayFullScreen = {0, 0, nullptr};
const sEmbeddedPicture gLabelOk = {0, 0, nullptr};
const sEmbeddedPicture gLabelQuit = {0, 0, nullptr};
const sEmbeddedPicture gLabelHelp = {0, 0, nullptr};
