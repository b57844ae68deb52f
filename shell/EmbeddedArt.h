#ifndef ZIMBREL_SHELL_EMBEDDEDART_H
#define ZIMBREL_SHELL_EMBEDDEDART_H

// Pictures compiled into the executable (drawn by the art generator at build
// time): the start-up dialog's picture and the window icon. Pixels are 8-bit
// RGBA, rows top first, width * height * 4 bytes.
struct sEmbeddedPicture {
    int width;
    int height;
    const unsigned char *rgba;
};

extern const sEmbeddedPicture gWelcomePicture;
extern const sEmbeddedPicture gWindowIcon;

#endif
