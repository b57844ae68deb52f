#ifndef ZIMBREL_KIT_KSHUTDOWN_H
#define ZIMBREL_KIT_KSHUTDOWN_H

// How the game ends when the end comes from outside it. A hang-up (the
// terminal it was started from closed) is a close request, as an interrupt or
// a termination signal already is: the game leaves through its menus and saves.
// A lost display (the X server gone: logout, a crash, a closed display) leaves
// no way back into the game: the save hook runs, a line goes to the standard
// error and the program ends at once with code 1, without another call on the
// dead connection.
class KShutdown {
public:
    using SaveHook = void (*)();
    // Installs both; call once, first thing.
    static void install();
    // A failed X request (a message to a window already gone, say) is said on
    // the standard error and passed over, where Xlib's own handler would end
    // the game with code 1 and save nothing. Call once the window system's
    // library has started its video, which sets a handler of its own.
    static void passOverFailedXRequests();
    // What a lost display saves on the way out; null saves nothing (before the
    // settings are loaded, saving would write the defaults over the player's own).
    static void setSaveHook(SaveHook save);
};

#endif
