#ifndef ZIMBREL_KIT_KSHUTDOWN_H
#define ZIMBREL_KIT_KSHUTDOWN_H

// How the game ends when the end comes from outside it. A hang-up (the
// terminal it was started from closed) is a close request, as an interrupt or
// a termination signal already is: the game leaves through its menus and saves.
// A lost display (the X server gone: logout, a crash, a closed display) leaves
// no way back into the game: the save hook runs, a line goes to the standard
// error and the program ends at once with code 1, without another call on the
// dead connection. A failed X request (a message to a window already gone,
// say) is said on the standard error and passed over, where Xlib's own
// handler would end the game with code 1 and save nothing.
class KShutdown {
public:
    using SaveHook = void (*)();
    // Installs all three; call once, first thing, before the window system's
    // library starts its video: it keeps the handlers it finds, hands its
    // errors on to them and puts them back when it stops.
    static void install();
    // What a lost display saves on the way out; null saves nothing (before the
    // settings are loaded, saving would write the defaults over the player's own).
    static void setSaveHook(SaveHook save);
};

#endif
