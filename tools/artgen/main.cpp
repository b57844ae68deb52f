// Draws every picture of the game.
//   artgen --font FILE --data DIR --version X.Y.Z [--preview DIR] [--help-page FILE]
//   artgen --font FILE --embedded FILE.cpp [--preview DIR]
//   artgen --font FILE --icons DIR
//   artgen --font FILE --glyphs FILE.cpp

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Sheets.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

// Reads the command line, then runs the parts of the generator that were asked for. The output
// options don't exclude each other, so one run can write icons, the glyph table and the data
// folder together.
int main(int argc, char **argv)
{
    std::string font, embedded, glyphs, helpPage, icons;
    sOutput out;
    // Arguments are taken two at a time, a key and its value, so the loop runs only while a value
    // is still there at i + 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        std::string value = argv[i + 1];
        if (key == "--font")
            font = value;
        else if (key == "--data")
            out.data = value;
        else if (key == "--preview")
            out.preview = value;
        else if (key == "--embedded")
            embedded = value;
        else if (key == "--glyphs")
            glyphs = value;
        else if (key == "--help-page")
            helpPage = value;
        else if (key == "--icons")
            icons = value;
        else if (key == "--version")
            out.version = value;
        else {
            std::fprintf(stderr, "artgen: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    // A font and at least one output are required, and --data needs --version too: "--font F
    // --data D" alone ends here with 2. A help page doesn't count as an output, since it is drawn
    // only along with --data.
    if (font.empty() || (out.data.empty() && embedded.empty() && glyphs.empty() && icons.empty()) ||
        (!out.data.empty() && out.version.empty())) {
        std::fprintf(stderr,
                     "usage: artgen --font FILE (--data DIR --version X.Y.Z [--help-page FILE] | --embedded FILE.cpp)"
                     " [--preview DIR]\n"
                     "       artgen --font FILE --icons DIR\n"
                     "       artgen --font FILE --glyphs FILE.cpp\n");
        return 2;
    }
    try {
        // Must come first: the text layout, for one, asks the font which characters it has and
        // measures them.
        initFont(font);
        if (!embedded.empty())
            writeEmbedded(embedded, out.preview);
        if (!icons.empty())
            writeIcons(icons);
        // Runs the same layout as makeTextSheet, so the table fits the sheet only when both come
        // from the same font.
        if (!glyphs.empty())
            writeTextGlyphs(glyphs);
        if (!out.data.empty()) {
            makeSprites(out);
            makePanels(out);
            makeTiles(out);
            makeFaces(out);
            makeMenuSheet(out);
            makeTextSheet(out);
            makeMainScreen(out);
            makeNotice(out);
            if (!helpPage.empty())
                makeHelp(out, helpPage);
        }
    } catch (const std::exception &e) {
        // Failures while drawing or writing give 1, command line mistakes 2.
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
