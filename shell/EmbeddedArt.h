#ifndef ZIMBREL_SHELL_EMBEDDEDART_H
#define ZIMBREL_SHELL_EMBEDDEDART_H

// Pictures compiled into the executable, drawn by the art generator at build
// time. Pixels are 8-bit RGBA (R, G, B, A bytes), rows top first,
// width * height * 4 bytes, not premultiplied.
struct sEmbeddedPicture {
    int width;
    int height;
    const unsigned char *rgba;
};

// The start-up dialog's picture (240 by 195 pixels).
extern const sEmbeddedPicture gWelcomePicture;
// The game window's icon (64 by 64 pixels).
extern const sEmbeddedPicture gWindowIcon;
// The start-up dialog's control texts, dark text on a transparent ground,
// sized to sit inside their controls: "Play Full Screen", "Ok", "Quit", "Help".
extern const sEmbeddedPicture gLabelPlayFullScreen;
extern const sEmbeddedPicture gLabelOk;
extern const sEmbeddedPicture gLabelQuit;
extern const sEmbeddedPicture gLabelHelp;

#endif
