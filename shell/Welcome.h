#ifndef ZIMBREL_SHELL_WELCOME_H
#define ZIMBREL_SHELL_WELCOME_H

// How the start-up dialog ended.
enum EWelcomeChoice {
    WELCOME_QUIT,       // "Quit", or the window manager closed the dialog
    WELCOME_PLAY,       // "Ok": isWindowed holds the player's choice
    WELCOME_UNAVAILABLE // the dialog could not be shown (no display); a box or stderr says why
};

// true for a window with a caption, false for full screen; "Ok" sets it.
extern bool isWindowed;

// Shows the start-up dialog and waits until "Ok" or "Quit" ends it.
// Escape does nothing; "Help" opens the help page and the dialog stays.
EWelcomeChoice ShowWelcomeDialog();
// Opens "data/help/index.html" in the desktop's browser, without waiting.
void ShowHelp();

#endif
