#ifndef ZIMBREL_TOOLS_ARTGEN_SHEETS_H
#define ZIMBREL_TOOLS_ARTGEN_SHEETS_H

// One generator per picture file or family of files.

#include <cairo.h>

#include <string>

struct sOutput {
    std::string data;    // the game's data folder
    std::string preview; // PNG previews for review; empty for none
    std::string version; // the game's version, shown in the credits
};

void makeSprites(const sOutput &out);                             // gfx/megaplanche.tga
void makeMenuSheet(const sOutput &out);                           // gfx/crops.tga
void makeTextSheet(const sOutput &out);                           // gfx/text.tga
void makeMainScreen(const sOutput &out);                          // gfx/mainscreen.tga
void makePanels(const sOutput &out);                              // gfx/panel1.tga to panel3.tga
void makeTiles(const sOutput &out);                               // gfx/tile1.tga to tile6.tga
void makeFaces(const sOutput &out);                               // gfx/you.tga, you2.tga, cpu1.tga to cpu5.tga
void makeNotice(const sOutput &out);                              // page1.jpg
void makeHelp(const sOutput &out, const std::string &pageSource); // help/

// The pictures compiled into the game, written as one C++ source.
void writeEmbedded(const std::string &cppPath, const std::string &preview);
// The game's icon on a 64 by 64 grid (the window icon is drawn at that size).
void drawGameIcon(cairo_t *cr);
// The desktop's icons: <dir>/<n>x<n>/apps/zimbrel.png for 16 to 256 pixels
// and <dir>/scalable/apps/zimbrel.svg.
void writeIcons(const std::string &dir);
// Where each character lies on gfx/text.tga, written as one C++ source.
void writeTextGlyphs(const std::string &cppPath);

#endif
