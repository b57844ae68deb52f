#include "kit/KShutdown.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

KShutdown::SaveHook gSave = nullptr;

// Xlib's own handler calls exit(), whose static destructors then talk to the
// dead connection again, and the game never ends. Leaving by _exit from here
// makes no further call on it.
int onLostDisplay(Display *) {
    std::fputs("Zimbrel: the connection to the display was lost; the game ends.\n", stderr);
    if (gSave) gSave();
    _exit(1);
}

int onFailedRequest(Display *display, XErrorEvent *error) {
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Zimbrel: an X request failed and is passed over: %s (request %d)\n", text,
                 int(error->request_code));
    return 0;
}

// The window system's library turns an interrupt and a termination signal
// into a close request; a hang-up takes the same road (or, with none set up,
// ends the program as a termination signal does).
void onHangUp(int) { raise(SIGTERM); }

} // namespace

void KShutdown::install() {
    XSetIOErrorHandler(onLostDisplay);
    XSetErrorHandler(onFailedRequest);
    struct sigaction action = {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

void KShutdown::setSaveHook(SaveHook save) { gSave = save; }
