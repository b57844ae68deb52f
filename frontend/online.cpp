/*
 * Runs the screen where a two-player match over the network is hosted, joined or searched for.
 * run() is a frame loop: it moves the slide, polls the search, reads keys, pad and mouse, places
 * and draws the text items, and acts on a choice after the frame is shown. Hosting and joining
 * block in loops of their own around a CNetLink: connect, then the joiner sends its handling, then
 * the host sends the start packet, and both enter the match. True travels back up once a match was
 * played; otherwise _message holds what run() shows under its items. gDecaloScroll is the slide
 * shared by the drawing code.
 */
#include "frontend/online.h"

#include "frontend/onlinescreen.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "frontend/bindings.h"
#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/onlinesettings.h"
#include "frontend/settings.h"
#include "frontend/text.h"
#include "kit/KInput.h"
#include "kit/KMiscTools.h"
#include "kit/KWindow.h"
#include "match/game.h"
#include "match/online/link.h"
#include "match/online/onlinematch.h"
#include "match/online/probe.h"
#include "match/rules/random.h"

namespace {

constexpr int32_t kCentre = 320;
// Caps what can be typed into the address field, not what join() accepts.
constexpr size_t kLongestAddress = 64;
// How long the probe listens for answers, and how long a joined host may take to start.
constexpr uint32_t kProbeMs = 1500;
// Counted in frames, not read from a clock: the integer division gives 357, about five seconds
// when a frame lasts 14 ms.
constexpr int32_t kStartFrames = 5000 / 14;
// The host's row under HOST A GAME: the port's line and the input delay's.
constexpr int32_t kPortCentre = 250, kDelayCentre = 404;
// BY CODE, at the place of ONLINE on the pre-game screen: right of the back button.
constexpr int32_t kCodesCentre = 535, kCodesY = 428;

} // namespace

// Rebuilds the item's box from the text's measured size, so it must run before PointerOn() or
// DrawItem() whenever the text may have changed. The box is kept as 0..width and 0..height with
// dx, dy as its top left corner: a text 101 wide centred on 320 gets dx = 320 - 50 = 270. The
// other fields of the spot are left alone, so the hover growth kept there carries on from frame to
// frame.
void PlaceItem(sTextItem &item, const std::string &text, int32_t centreX, int32_t y, ENUM_TEXTSIZE size) {
    const int32_t width = TextWidth(text.c_str(), size);
    item.size = size;
    item.spot.x1 = 0;
    item.spot.y1 = 0;
    item.spot.x2 = width;
    item.spot.y2 = TextHeight(size);
    item.spot.dx = centreX - width / 2;
    item.spot.dy = y;
}

// Tests the item's resting place, without the slide's offset, which is why run() takes clicks only
// while gDecaloScroll is 0.
bool PointerOn(const sTextItem &item) { return IsInside(item.spot, KInput::getMouseX(), KInput::getMouseY()); }

// Swells the item under the focus, or under the pointer while the pointer is in use, then draws it
// moved by the slide. dx + x2 / 2 gives back the centre PlaceItem() was given, so the item grows
// around its middle.
void DrawItem(sTextItem &item, const std::string &text, bool focused, float alpha, bool marked) {
    AdvanceHover(item.spot, focused || (PointerOn(item) && PointerShown()));
    DisplayTextCentred(text.c_str(), item.spot.dx + item.spot.x2 / 2 + gDecaloScroll, item.spot.dy, item.size, alpha,
                       HoverZoom(item.spot));
    // The marks are placed without the slide's offset, so they wait until the items rest.
    if (focused && marked && gDecaloScroll == 0)
        DisplayFocusMarks(item.spot.dx, item.spot.dy, item.spot.dx + item.spot.x2, item.spot.dy + item.spot.y2);
}

// Lists this machine's IPv4 addresses for the host to read out, leaving out loopback, which no
// other machine can reach. If the interfaces can't be listed the result is empty, and the waiting
// screen shows just the port.
std::vector<std::string> OwnAddresses() {
    std::vector<std::string> found;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        // An interface may come without an address, so the null test must stay ahead of the family
        // test.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr, text, sizeof text);
        found.push_back(text);
    }
    // Frees the whole chain at once; the texts were copied into strings before this.
    freeifaddrs(list);
    return found;
}

// Takes the keys as they are now for the last state, so that one still held when typing begins
// adds no character until it is released and pressed again.
void CTyping::forget() {
    for (int k = 0; k < kKeyCount; ++k) _was[k] = KInput::isPressed(static_cast<EKeyboardLayout>(k));
}

// Applies the keys that went down since the last call and tells whether the text changed. Holding
// a key gives one character or one deletion, as there is no repeat. A null `allowed` lets through
// whatever TypedCharacter() knows.
bool CTyping::edit(std::string &text, size_t longest, const char *allowed) {
    bool changed = false;
    for (int k = 0; k < kKeyCount; ++k) {
        const bool down = KInput::isPressed(static_cast<EKeyboardLayout>(k));
        const bool pressed = down && !_was[k];
        // Stored before the key is judged, so a key refused now, say because the text is full, is
        // not tried again while it stays down.
        _was[k] = down;
        if (!pressed) continue;
        if (k == K_VK_BACK && !text.empty()) {
            text.pop_back();
            changed = true;
            continue;
        }
        const char c = TypedCharacter(k);
        // The test for 0 has to come before strchr, which also finds a string's closing zero and
        // would count a key without a character as allowed.
        if (!c || text.size() >= longest || (allowed && !std::strchr(allowed, c))) continue;
        text.push_back(c);
        changed = true;
    }
    return changed;
}

void COnlineScreen::frameStart() {
    DisplayBackground();
    // The speed stays negative after the items land, so the clamp is what holds them at 0. From
    // 640 at -20 a frame they take 32 frames.
    gDecaloScroll = std::max(gDecaloScroll + gDecaloSpeed, 0);
    DisplayLogo();
}

// The pointer is drawn last, to lie over everything else in the frame.
void COnlineScreen::frameEnd() {
    DisplayMouse();
    KWindow::flipBackBuffer(true);
}

// Waits until the link connects. False covers three endings: the link closed, with its reason in
// _message; the player cancelled, with _message cleared; or the window was closed.
bool COnlineScreen::waiting(CNetLink &link, const char *heading, const std::vector<std::string> &lines) {
    // cancelPressed() takes Enter as well as Escape, so without this the Enter that chose to host
    // or join, still held, would cancel the wait at once.
    ForgetHeldNavigation();
    IgnoreHeldButton();
    while (!KWindow::isQuit()) {
        const ENUM_LINKSTATE state = link.state();
        if (state == LINK_CONNECTED) return true;
        if (state == LINK_CLOSED) {
            _message = link.message();
            return false;
        }
        frameStart();
        DisplayTextCentred(heading, kCentre + gDecaloScroll, 180, TEXT_LARGE);
        int32_t y = 228;
        for (const std::string &line : lines) {
            DisplayTextCentred(line.c_str(), kCentre + gDecaloScroll, y, TEXT_SMALL);
            y += 24;
        }
        // A refusal is shown while the wait goes on; only a closed link ends it.
        const std::string refusal = link.refusal();
        if (!refusal.empty()) DisplayTextCentred(refusal.c_str(), kCentre + gDecaloScroll, 360, TEXT_SMALL, 0.8f);
        const bool cancelled = cancelPressed();
        frameEnd();
        if (cancelled) return false;
    }
    return false;
}

// Draws the button as well as reading it, so it belongs between frameStart() and frameEnd(), once
// a frame: ReadNavigation() uses up the press it reports.
bool COnlineScreen::cancelPressed() {
    PlaceItem(_cancel, "CANCEL", kCentre, 400, TEXT_LARGE);
    DrawItem(_cancel, "CANCEL", true);
    const ENUM_NAV nav = ReadNavigation();
    const bool clicked = MenuButtonDown() && PointerOn(_cancel);
    if (nav != NAV_CHOOSE && nav != NAV_BACK && !clicked) return false;
    PlayClickSound();
    // Keeps an older message from showing up again on the screen the player returns to.
    _message.clear();
    return true;
}

namespace {

// The handling this machine's player plays online: the one of the keys that play alone.
sNetHandling OwnHandling() { return NetHandling(RulesHandling(gControls.handling[gControls.alone])); }

} // namespace

// playMet() fills _path for a match met by room code and clears it afterwards; for one joined by
// address there is nothing to draw.
void COnlineScreen::displayPath() {
    if (!_path.empty()) DisplayTextCentred(_path.c_str(), kCentre, 250, TEXT_SMALL, 0.85f);
}

// The host waits for the joiner's handling before it starts the match.
bool COnlineScreen::waitForHandling(CNetLink &link, sNetHandling *handling) {
    // Each frame empties the link's queue, passing over packets that don't decode or are of
    // another kind, until the handling arrives or the frames run out.
    for (int32_t frame = 0; frame < kStartFrames && !KWindow::isQuit(); ++frame) {
        std::vector<uint8_t> bytes;
        while (link.receive(&bytes)) {
            sNetPacket packet;
            if (DecodePacket(bytes.data(), bytes.size(), &packet) != DECODE_OK || packet.kind != PACKET_HANDLING)
                continue;
            *handling = packet.handling;
            return true;
        }
        // Tested after the queue is emptied, so a handling that arrived just before the link
        // closed still counts.
        if (link.state() == LINK_CLOSED) break;
        frameStart();
        DisplayTextCentred("A PLAYER IS JOINING", kCentre, 200, TEXT_LARGE);
        displayPath();
        frameEnd();
    }
    _message = link.state() == LINK_CLOSED ? link.message() : "The player who joined did not answer.";
    return false;
}

// The joiner's side: plays or watches whatever the host starts. Watching leaves `again` false, so
// it ends here after one match, while a played match returns to waiting when both want another.
bool COnlineScreen::waitForStart(CNetLink &link) {
    for (int32_t frame = 0; frame < kStartFrames && !KWindow::isQuit(); ++frame) {
        std::vector<uint8_t> bytes;
        while (link.receive(&bytes)) {
            sNetPacket packet;
            if (DecodePacket(bytes.data(), bytes.size(), &packet) != DECODE_OK) continue;
            // A host whose match has its player takes this machine as a watcher.
            if (packet.kind != PACKET_START && packet.kind != PACKET_WATCH_START) continue;
            FreeGraphics();
            bool again = false;
            if (packet.kind == PACKET_START)
                again = DoTheOnlineGame(link, packet.start, 1);
            else
                DoTheWatchGame(link, packet);
            LoadGraphics();
            if (!again) return true;
            // Both play again: the host's next start comes on the same link.
            frame = 0;
            // Leaves the inner loop only. Packets still queued are read on the next frame, and the
            // wait for the next start has its count afresh.
            break;
        }
        if (link.state() == LINK_CLOSED) break;
        frameStart();
        DisplayTextCentred("THE HOST IS STARTING THE MATCH", kCentre, 200, TEXT_LARGE);
        displayPath();
        frameEnd();
    }
    _message = link.state() == LINK_CLOSED ? link.message() : "The host did not start a match.";
    return false;
}

bool COnlineScreen::host() {
    const uint16_t chosen = port();
    // port() gives 0 for a text that is no usable port.
    if (!chosen) {
        _message = "The port is a number from 1 to 65535.";
        return false;
    }
    // The link is a local, so it lasts through the wait and the matches and goes when this
    // returns.
    CNetLink link;
    if (!link.host(chosen, &_message, static_cast<size_t>(gOnlineSettings.watchers))) return false;
    std::vector<std::string> lines = {"ON PORT " + std::to_string(link.port()) + " OF THIS MACHINE:"};
    for (const std::string &a : OwnAddresses()) {
        if (lines.size() > 4) break;
        lines.push_back(a);
    }
    return waiting(link, "WAITING FOR A PLAYER", lines) && playAsHost(link);
}

bool COnlineScreen::playAsHost(CNetLink &link) {
    sNetHandling joiner{};
    if (!waitForHandling(link, &joiner)) return false;

    sNetPacket start{};
    start.kind = PACKET_START;
    start.start.gameMode = static_cast<uint8_t>(gGameMode);
    start.start.difficulty = static_cast<uint8_t>(completeSettings.difficulty);
    start.start.moxelMoxel = static_cast<uint8_t>(completeSettings.moxelMoxel);
    start.start.moxelWater = static_cast<uint8_t>(completeSettings.moxelWater);
    start.start.skin = static_cast<uint8_t>(ChosenSkin());
    // Slot 0 is the host and slot 1 the joiner, matching the 0 and 1 each side passes to
    // DoTheOnlineGame().
    start.start.handling[0] = OwnHandling();
    start.start.handling[1] = joiner;
    start.start.inputDelay = _inputDelay;
    // PLAY AGAIN from both: a new match (new seeds, a new replay) on the host's choices.
    bool again = true;
    while (again) {
        // Only the seed changes between matches; the rest of the packet goes out again as it was.
        start.start.seed = KMiscTools::getTheTicks() * 2654435761u ^ static_cast<uint32_t>(EffectRandomNext());
        // Sent before the host enters its own match, which doesn't return until it is over. Both
        // sides play from the same start values.
        link.send(EncodePacket(start), true);
        FreeGraphics();
        again = DoTheOnlineGame(link, start.start, 0);
        LoadGraphics();
    }
    return true;
}

// The address may carry its own port, as run() writes it for a game found by the search.
bool COnlineScreen::join(const std::string &address) {
    CNetLink link;
    if (!link.join(address, NET_DEFAULT_PORT, &_message)) return false;
    return waiting(link, "JOINING", {address}) && playAsJoiner(link);
}

bool COnlineScreen::playAsJoiner(CNetLink &link) {
    sNetPacket handling{};
    handling.kind = PACKET_HANDLING;
    handling.handling = OwnHandling();
    // This has to go first: the host sends no start until waitForHandling() has it.
    link.send(EncodePacket(handling), true);
    return waitForStart(link);
}

// Returns true so that run() can hand it straight on. 641 rather than 640 misses the exact test by
// which DoTheMenu() plays its scroll sound; at -20 a frame the slide takes 33 steps.
bool COnlineScreen::backToMenu() {
    // The main menu's buttons slide in again.
    gDecaloScroll = 641;
    gDecaloSpeed = -20;
    gBackDecalo = -100;
    gBackDecaloSpeed = 0;
    return true;
}

// True when a match was played, false when the player went back or closed the window. `leaving`
// slides the items out for good, `toCodes` slides them out for the codes' screen and back in
// afterwards.
bool COnlineScreen::run() {
    IgnoreHeldButton();
    PlayClickSound();
    SlideInFromTheRight(true);
    _typing.forget();
    bool leaving = false, toCodes = false;
    for (;;) {
        frameStart();
        if (_probing) {
            // poll() stays true while the search is listening; _probed then allows NONE FOUND to
            // be shown.
            _probing = _probe.poll();
            _probed = !_probing;
        }
        const std::vector<sFoundGame> &games = _probe.found();
        const int32_t shown = ONLINE_GAME0 + static_cast<int32_t>(std::min(games.size(), kShownGames));
        // ROOM CODES comes last, after the games found.
        const int32_t codesItem = shown, count = shown + 1;

        FollowPointer(_focus);
        int32_t chosen = -1;
        bool back = false;
        const ENUM_NAV nav = ReadNavigation();
        switch (nav) {
        case NAV_UP: StepFocus(_focus, count, -1); break;
        case NAV_DOWN: StepFocus(_focus, count, 1); break;
        case NAV_CHOOSE:
            // With no focus yet, the first press only brings it up on the first item; the next one
            // chooses.
            if (_focus.index == kNoFocus)
                StepFocus(_focus, count, 0);
            else
                chosen = _focus.index;
            break;
        case NAV_BACK: back = true; break;
        case NAV_LEFT:
        case NAV_RIGHT:
            if (_focus.index == ONLINE_DELAY) stepDelay(nav == NAV_RIGHT ? 1 : -1);
            break;
        default: break;
        }
        // Moving the focus onto a field moves the typing there too. It stays with that field when
        // the focus goes on to an item that takes no text.
        if (_focus.index == ONLINE_PORT || _focus.index == ONLINE_ADDRESS || _focus.index == ONLINE_NAME)
            _editing = _focus.index;

        const std::string portLine = "ON PORT  " + _port + (_editing == ONLINE_PORT ? "_" : "");
        const std::string addressLine = "ADDRESS  " + _address + (_editing == ONLINE_ADDRESS ? "_" : "");
        const std::string delayLine = "INPUT DELAY  " + std::to_string(_inputDelay);
        // Watchers see this name; the machine's until one is typed.
        const std::string nameLine = "YOUR NAME  " +
                                     (_name.empty() && _editing != ONLINE_NAME ? OwnOnlineName() : _name) +
                                     (_editing == ONLINE_NAME ? "_" : "");
        PlaceItem(_items[ONLINE_NAME], nameLine, kCentre, 119, TEXT_SMALL);
        const std::string searchLine = _probing ? "LOOKING FOR GAMES ON THIS NETWORK" : "GAMES ON THIS NETWORK";
        PlaceItem(_items[ONLINE_HOST], "HOST A GAME", kCentre, 150, TEXT_LARGE);
        PlaceItem(_items[ONLINE_PORT], portLine, kPortCentre, 186, TEXT_SMALL);
        PlaceItem(_items[ONLINE_DELAY], delayLine, kDelayCentre, 186, TEXT_SMALL);
        PlaceItem(_items[ONLINE_JOIN], "JOIN A GAME", kCentre, 224, TEXT_LARGE);
        PlaceItem(_items[ONLINE_ADDRESS], addressLine, kCentre, 260, TEXT_SMALL);
        PlaceItem(_items[ONLINE_SEARCH], searchLine, kCentre, 298, TEXT_LARGE);
        std::vector<std::string> gameLines;
        for (size_t i = 0; i < games.size() && i < kShownGames; ++i) {
            const sFoundGame &g = games[i];
            std::string line = (g.name.empty() ? "A GAME" : g.name) + "  " + g.address + ":" + std::to_string(g.port);
            // The version is looked at first, so a game of another version is marked as that even
            // while it is playing. Its line can still be chosen.
            if (g.version != NET_PROTOCOL_VERSION)
                line += "  (ANOTHER VERSION)";
            else if (g.playing)
                line += "  watch";
            gameLines.push_back(line);
            PlaceItem(_items[ONLINE_GAME0 + i], line, kCentre, 332 + 21 * static_cast<int32_t>(i), TEXT_SMALL);
        }
        const bool down = MenuButtonDown();
        // A click is the frame the button goes down, and counts only at rest, where the items'
        // boxes match what is drawn.
        const bool click = down && !_wasDown && gDecaloScroll == 0;
        _wasDown = down;
        PlaceItem(_codesCaption, "BY CODE", kCodesCentre, kCodesY, TEXT_LARGE);
        // Comes after the items are placed, and overrides a choice made with the keys in the same
        // frame.
        for (int32_t i = 0; i < shown; ++i)
            if (click && PointerOn(_items[i])) chosen = i;
        if (click && PointerOn(_codesCaption)) chosen = codesItem;

        // The order must follow the ONLINE_ indices, since texts[i] is drawn in the box of
        // _items[i].
        const std::string texts[ONLINE_GAME0] = {nameLine,      "HOST A GAME", portLine,  delayLine,
                                                 "JOIN A GAME", addressLine,   searchLine};
        for (int32_t i = 0; i < ONLINE_GAME0; ++i) DrawItem(_items[i], texts[i], IsFocused(_focus, i));
        for (int32_t i = ONLINE_GAME0; i < shown; ++i)
            DrawItem(_items[i], gameLines[i - ONLINE_GAME0], IsFocused(_focus, i));
        DrawItem(_codesCaption, "BY CODE", IsFocused(_focus, codesItem));
        // Stands on the first game's row, which is free when none were found.
        if (_probed && games.empty()) DisplayTextCentred("NONE FOUND", kCentre + gDecaloScroll, 332, TEXT_SMALL, 0.7f);
        // Above the critters on the grass, right of the back button.
        if (!_message.empty()) DisplayTextCentred(_message.c_str(), kCentre + gDecaloScroll, 396, TEXT_SMALL);

        if (!leaving && _editing == ONLINE_NAME) {
            if (_typing.edit(_name, ONLINE_LONGEST_NAME)) {
                // The field takes on the form ShownName() gives it, and each change is saved at
                // once.
                _name = ShownName(_name);
                gOnlineSettings.name = _name;
                SaveOnlineSettings();
            }
        } else if (!leaving) {
            // Typing goes to the address unless the name or the port is being edited.
            std::string &field = _editing == ONLINE_PORT ? _port : _address;
            // Five digits are enough for 65535; whether the number is a usable port is left to
            // host().
            if (_typing.edit(field, _editing == ONLINE_PORT ? 5 : kLongestAddress,
                             _editing == ONLINE_PORT ? "0123456789" : nullptr))
                _message.clear();
        }
        // Back slides these items out; the back button stays for the pre-game screen.
        if (DoTheBackButton(false, back) && !leaving) {
            leaving = true;
            gDecaloSpeed = 20;
            PlayScrollSound();
        }
        frameEnd();
        // From rest at 20 a frame this is reached on the 33rd frame, at 660. The scroll is then
        // set to 640 with the speed turned inward, ready for the next screen to slide in.
        if (leaving && gDecaloScroll > 640) {
            gDecaloSpeed = -20;
            gDecaloScroll = 640;
            return false;
        }
        if (KWindow::isQuit()) return false;
        bool played = false;
        if (toCodes && gDecaloScroll > 640) {
            // Slid away for the codes' screen; slides in again when it is left.
            toCodes = false;
            if (codes()) return backToMenu();
            // The codes' screen played the scroll sound as it slid away.
            SlideInFromTheRight(false);
            IgnoreHeldButton();
            _typing.forget();
            continue;
        }
        // Choices are dropped while the items slide away, so nothing can start on a screen being
        // left.
        if (leaving || toCodes || chosen < 0) continue;

        PlayClickSound();
        if (chosen == ONLINE_NAME) {
            _editing = chosen;
        } else if (chosen == ONLINE_PORT || chosen == ONLINE_ADDRESS) {
            _editing = chosen;
            // Choosing the address line joins at once if it holds text; an empty one just takes
            // the typing.
            if (chosen == ONLINE_ADDRESS && !_address.empty()) played = join(_address);
        } else if (chosen == ONLINE_DELAY) {
            stepDelay(1);
        } else if (chosen == ONLINE_HOST) {
            // host() and join() run their own frames and return here. On false the loop goes on
            // and shows the _message they left.
            played = host();
        } else if (chosen == ONLINE_JOIN) {
            if (_address.empty()) {
                _editing = ONLINE_ADDRESS;
                _message = "Type the host's address first.";
            } else {
                played = join(_address);
            }
        } else if (chosen == codesItem) {
            toCodes = true;
            gDecaloSpeed = 20;
            PlayScrollSound();
            continue;
        } else if (chosen == ONLINE_SEARCH) {
            _probing = _probe.start(ProbeAddresses(), NET_DEFAULT_PORT, kProbeMs);
            _probed = !_probing;
            if (_probing)
                _message.clear();
            else
                _message = "The network could not be searched.";
        } else {
            // The branches above take the fixed items and BY CODE, so the index here is that of a
            // listed game.
            const sFoundGame &g = games[chosen - ONLINE_GAME0];
            played = join(g.address + ":" + std::to_string(g.port));
        }
        if (played) return backToMenu();
        // A screen that ran in between may have left keys or the button held and the slide moved.
        // These calls make what is held count as seen, and the items are put back at rest.
        IgnoreHeldButton();
        ForgetHeldNavigation();
        _typing.forget();
        gDecaloScroll = 0;
    }
}

// Letters come out in lower case, Shift or not, and the keypad's digits equal the row's. The
// ranges rely on the key codes being consecutive: K_VK_A + 2 gives 'c'. edit() drops the 0
// returned for other keys.
char TypedCharacter(int key) {
    if (key >= K_VK_A && key <= K_VK_Z) return static_cast<char>('a' + (key - K_VK_A));
    if (key >= K_VK_0 && key <= K_VK_9) return static_cast<char>('0' + (key - K_VK_0));
    if (key >= K_VK_NUM0 && key <= K_VK_NUM9) return static_cast<char>('0' + (key - K_VK_NUM0));
    switch (key) {
    case K_VK_OEM_PERIOD:
    case K_VK_DECIMAL: return '.';
    case K_VK_OEM_1: return ':';
    case K_VK_OEM_4: return '[';
    case K_VK_OEM_6: return ']';
    case K_VK_OEM_MINUS:
    case K_VK_SUBTRACT: return '-';
    default: return 0;
    }
}

bool DoTheOnline() {
    // Loaded before the screen is built and run, as run() reads and saves gOnlineSettings. The
    // screen object lasts for one visit.
    LoadOnlineSettings();
    COnlineScreen screen;
    return screen.run();
}
