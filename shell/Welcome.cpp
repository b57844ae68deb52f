#include "shell/Welcome.h"

#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "shell/EmbeddedArt.h"

#include <SDL.h>

#include <string>

bool isWindowed = true;

namespace {
// Control numbers of the dialog, as in its layout.
enum {
    IDC_OK = 102,
    IDC_QUIT = 103,
    IDC_FULLSCREEN = 105,
    IDC_HELP = 107,
};

// The dialog is laid out in dialog units: 1.5 pixels across, 1.625 down.
SDL_Rect fromUnits(int x, int y, int w, int h) {
    // Both round to the nearest pixel, halves up: 5 units across are 7.5 pixels and become 8.
    auto across = [](int u) { return (u * 3 + 1) / 2; };
    auto down = [](int u) { return (u * 13 + 4) / 8; };
    // Sizes are differences of rounded edges, so rectangles that touch in units touch in pixels
    // too. Help, at 5, 105 with 50 by 16 units, gets edges 8 and 83, 171 and 197: 75 by 26 pixels,
    // the size of its label picture.
    return SDL_Rect{across(x), down(y), across(x + w) - across(x), down(y + h) - down(y)};
}

const SDL_Rect kClient = fromUnits(0, 0, 250, 150);
const int kCheckSide = 13;

// label points to art the dialog does not own; labelTexture is owned by the dialog and may stay
// null, in which case the control is drawn without its text.
struct sControl {
    int id;
    SDL_Rect rect;
    const sEmbeddedPicture *label;
    SDL_Texture *labelTexture;
};

struct sColour {
    Uint8 r, g, b;
};
const sColour kFace{212, 208, 200};
const sColour kHighlight{255, 255, 255};
const sColour kLight{228, 226, 220};
const sColour kShadow{128, 128, 128};
const sColour kDark{64, 64, 64};
const sColour kBlack{0, 0, 0};
const sColour kWindow{255, 255, 255};

class CWelcomeDialog {
public:
    // Tab order: the check box, then Ok, Quit and Help.
    sControl _controls[4] = {
        {IDC_FULLSCREEN, fromUnits(120, 84, 100, 15), &gLabelPlayFullScreen, nullptr},
        {IDC_OK, fromUnits(180, 105, 50, 16), &gLabelOk, nullptr},
        {IDC_QUIT, fromUnits(120, 105, 50, 16), &gLabelQuit, nullptr},
        {IDC_HELP, fromUnits(5, 105, 50, 16), &gLabelHelp, nullptr},
    };
    SDL_Window *_window = nullptr;
    SDL_Renderer *_renderer = nullptr;
    SDL_Texture *_picture = nullptr;
    bool _checked = false;
    int _focus = 0;      // index of the control with the keyboard focus
    int _mouseHeld = -1; // control the left button went down on, -1 for none
    bool _mouseInside = false;
    int _spaceHeld = -1; // control the space bar went down on
    bool _done = false;
    // Starting from quit makes a failed wait for events count as a refusal to play.
    EWelcomeChoice _choice = WELCOME_QUIT;

    // Textures belong to the renderer and the renderer to the window, hence this order: destroying
    // the renderer frees its textures, and their handles must not be used afterwards.
    ~CWelcomeDialog() {
        for (sControl &c : _controls) {
            if (c.labelTexture) SDL_DestroyTexture(c.labelTexture);
        }
        if (_picture) SDL_DestroyTexture(_picture);
        if (_renderer) SDL_DestroyRenderer(_renderer);
        if (_window) SDL_DestroyWindow(_window);
    }

    bool open() {
        // Shown only once its first frame is drawn, so a click never meets a blank window.
        _window = SDL_CreateWindow("Welcome to Zimbrel !", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClient.w,
                                   kClient.h, SDL_WINDOW_HIDDEN);
        if (!_window) return false;
        // Drawn by the processor: the dialog needs no OpenGL context of its own.
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        if (!_renderer) return false;
        // A null texture is no reason to fail: the drawing code skips it and the dialog still
        // works.
        _picture = texture(gWelcomePicture);
        for (sControl &c : _controls) c.labelTexture = texture(*c.label);
        return true;
    }

    SDL_Texture *texture(const sEmbeddedPicture &picture) {
        if (picture.width <= 0 || picture.height <= 0 || !picture.rgba) return nullptr;
        SDL_Texture *t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width,
                                           picture.height);
        if (!t) return nullptr;
        // The rows are tightly packed, four bytes to a pixel; RGBA32 names the byte order in
        // memory whatever the machine's endianness.
        SDL_UpdateTexture(t, nullptr, picture.rgba, picture.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }

    int controlAt(int x, int y) const {
        // SDL leaves the right and bottom edges out. The four rectangles do not overlap, so the
        // first hit is the one.
        SDL_Point p{x, y};
        for (int i = 0; i < 4; ++i) {
            if (SDL_PointInRect(&p, &_controls[i].rect)) return i;
        }
        return -1;
    }

    // A mouse press stops looking pressed while the pointer is dragged off the control; a space
    // press shows until the key comes up.
    bool looksPressed(int i) const { return (_mouseHeld == i && _mouseInside) || _spaceHeld == i; }

    // What a click on a control does.
    void command(int id) {
        switch (id) {
        case IDC_OK:
            // The tick is copied to the global here and not when it is toggled, so quitting leaves
            // isWindowed as it was.
            isWindowed = !_checked;
            _choice = WELCOME_PLAY;
            _done = true;
            break;
        case IDC_QUIT:
            _choice = WELCOME_QUIT;
            _done = true;
            break;
        case IDC_HELP: ShowHelp(); break;
        case IDC_FULLSCREEN: _checked = !_checked; break;
        default: break;
        }
    }

    void handle(const SDL_Event &e) {
        switch (e.type) {
        case SDL_QUIT: command(IDC_QUIT); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) command(IDC_QUIT);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                _mouseHeld = controlAt(e.button.x, e.button.y);
                _mouseInside = _mouseHeld >= 0;
                if (_mouseHeld >= 0) _focus = _mouseHeld;
            }
            break;
        case SDL_MOUSEMOTION:
            if (_mouseHeld >= 0) _mouseInside = controlAt(e.motion.x, e.motion.y) == _mouseHeld;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && _mouseHeld >= 0) {
                // The hold is cleared before the command so that the next frame shows the control
                // raised. A release anywhere else cancels the click.
                int held = _mouseHeld;
                _mouseHeld = -1;
                if (controlAt(e.button.x, e.button.y) == held) command(_controls[held].id);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_TAB && _spaceHeld < 0) {
                // Adding 3 modulo 4 steps back without going negative: from 0 it gives 3.
                _focus = (_focus + ((e.key.keysym.mod & KMOD_SHIFT) ? 3 : 1)) % 4;
            } else if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat) {
                // The index is remembered because a mouse press can move the focus before the key
                // comes up; the release acts on this control.
                _spaceHeld = _focus;
            } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && !e.key.repeat &&
                       _spaceHeld < 0) {
                // Enter presses the focused push button; on the check box, the default one, Ok.
                command(_controls[_focus].id == IDC_FULLSCREEN ? IDC_OK : _controls[_focus].id);
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_SPACE && _spaceHeld >= 0) {
                int held = _spaceHeld;
                _spaceHeld = -1;
                command(_controls[held].id);
            }
            break;
        default: break;
        }
    }

    void colour(const sColour &c) { SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255); }

    void fill(const SDL_Rect &r, const sColour &c) {
        colour(c);
        SDL_RenderFillRect(_renderer, &r);
    }

    // One bevel ring just inside r: top and left in one colour, bottom and right in the other.
    void ring(const SDL_Rect &r, const sColour &topLeft, const sColour &bottomRight) {
        // The top and left lines stop one pixel short, so the top-right and bottom-left corners
        // take the second colour.
        colour(topLeft);
        SDL_RenderDrawLine(_renderer, r.x, r.y, r.x + r.w - 2, r.y);
        SDL_RenderDrawLine(_renderer, r.x, r.y, r.x, r.y + r.h - 2);
        colour(bottomRight);
        SDL_RenderDrawLine(_renderer, r.x, r.y + r.h - 1, r.x + r.w - 1, r.y + r.h - 1);
        SDL_RenderDrawLine(_renderer, r.x + r.w - 1, r.y, r.x + r.w - 1, r.y + r.h - 1);
    }

    static SDL_Rect inset(const SDL_Rect &r, int by) {
        return SDL_Rect{r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
    }

    void dottedFrame(const SDL_Rect &r) {
        colour(kBlack);
        for (int x = r.x; x < r.x + r.w; x += 2) {
            SDL_RenderDrawPoint(_renderer, x, r.y);
            SDL_RenderDrawPoint(_renderer, x, r.y + r.h - 1);
        }
        for (int y = r.y; y < r.y + r.h; y += 2) {
            SDL_RenderDrawPoint(_renderer, r.x, y);
            SDL_RenderDrawPoint(_renderer, r.x + r.w - 1, y);
        }
    }

    void label(const sControl &c, int x, int y) {
        if (!c.labelTexture) return;
        SDL_Rect to{x, y, c.label->width, c.label->height};
        SDL_RenderCopy(_renderer, c.labelTexture, nullptr, &to);
    }

    void drawButton(int i) {
        const sControl &c = _controls[i];
        bool pressed = looksPressed(i);
        fill(c.rect, kFace);
        SDL_Rect r = c.rect;
        if (i == _focus) {
            // The focused button wears a black outline, like a default button.
            ring(r, kBlack, kBlack);
            // The bevel moves inside the outline instead of painting over it.
            r = inset(r, 1);
        }
        if (pressed) {
            ring(r, kShadow, kShadow);
        } else {
            ring(r, kHighlight, kDark);
            ring(inset(r, 1), kLight, kShadow);
        }
        int shift = pressed ? 1 : 0;
        int lw = c.label->width, lh = c.label->height;
        label(c, c.rect.x + (c.rect.w - lw) / 2 + shift, c.rect.y + (c.rect.h - lh) / 2 + shift);
        if (i == _focus) dottedFrame(inset(c.rect, 4));
    }

    // The check box and its label lie on the picture's plate: only the box has a face.
    void drawCheckBox(int i) {
        const sControl &c = _controls[i];
        SDL_Rect box{c.rect.x, c.rect.y + (c.rect.h - kCheckSide) / 2, kCheckSide, kCheckSide};
        ring(box, kShadow, kHighlight);
        ring(inset(box, 1), kDark, kLight);
        SDL_Rect well = inset(box, 2);
        fill(well, looksPressed(i) ? kFace : kWindow);
        if (_checked) {
            // A tick three pixels thick: down-right, then up-right.
            colour(kBlack);
            for (int t = 0; t < 3; ++t) {
                SDL_RenderDrawLine(_renderer, well.x + 1, well.y + 3 + t, well.x + 3, well.y + 5 + t);
                SDL_RenderDrawLine(_renderer, well.x + 3, well.y + 5 + t, well.x + 7, well.y + 1 + t);
            }
        }
        int lx = box.x + kCheckSide + 5;
        int lh = c.label->height, lw = c.label->width;
        int ly = c.rect.y + (c.rect.h - lh) / 2;
        label(c, lx, ly);
        if (i == _focus) {
            int fw = lw > 0 ? lw + 4 : c.rect.x + c.rect.w - lx;
            int fh = lh > 0 ? lh + 2 : kCheckSide + 2;
            dottedFrame(SDL_Rect{lx - 2, c.rect.y + (c.rect.h - fh) / 2, fw, fh});
        }
    }

    void draw() {
        // The picture fills the whole client area, a plate under every control.
        fill(kClient, kFace);
        if (_picture) SDL_RenderCopy(_renderer, _picture, nullptr, &kClient);
        for (int i = 0; i < 4; ++i) {
            if (_controls[i].id == IDC_FULLSCREEN) {
                drawCheckBox(i);
            } else {
                drawButton(i);
            }
        }
        SDL_RenderPresent(_renderer);
    }

    // Draws after every burst of events; nothing runs while nothing happens.
    void run() {
        draw();
        SDL_ShowWindow(_window);
        while (!_done) {
            draw();
            SDL_Event e;
            if (!SDL_WaitEvent(&e)) break;
            handle(e);
            while (!_done && SDL_PollEvent(&e)) handle(e);
        }
    }
};
} // namespace

EWelcomeChoice ShowWelcomeDialog() {
    // The display stays open for the game window: connecting again right
    // after letting go of it can be refused.
    if (!KWindow::startVideo()) {
        KMiscTools::messageBox("Could not show the start-up dialog", KWindow::getLastError());
        return WELCOME_UNAVAILABLE;
    }
    CWelcomeDialog dialog;
    if (!dialog.open()) {
        // Copied at once: SDL_GetError() returns SDL's own buffer, which later SDL calls can
        // overwrite.
        std::string reason = SDL_GetError();
        KMiscTools::messageBox("Could not show the start-up dialog", reason.c_str());
        return WELCOME_UNAVAILABLE;
    }
    dialog.run();
    return dialog._choice;
}

void ShowHelp() { KMiscTools::launchURL(KMiscTools::makeFilePath("data\\help\\index.html")); }
