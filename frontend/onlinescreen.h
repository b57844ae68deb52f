#ifndef ZIMBREL_FRONTEND_ONLINESCREEN_H
#define ZIMBREL_FRONTEND_ONLINESCREEN_H

// The online screen's own parts, which its sub-screen of room codes shares: lines of
// text that answer the pointer and the focus like menu items, typing, and the screen
// itself (online.cpp; the codes in onlinecodes.cpp), whose input delay a host by code
// plays on too.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/navigation.h"
#include "frontend/onlinesettings.h"
#include "frontend/text.h"
#include "kit/KInput.h"
#include "match/online/link.h"
#include "match/online/meeting.h"
#include "match/online/packet.h"
#include "match/online/probe.h"
#include "match/widgets.h"

// A line of text that answers the pointer and the keys' focus like a menu item.
struct sTextItem {
    smenus spot{};
    ENUM_TEXTSIZE size = TEXT_LARGE;
};
void PlaceItem(sTextItem &item, const std::string &text, int32_t centreX, int32_t y, ENUM_TEXTSIZE size);
bool PointerOn(const sTextItem &item);
// `marked`: the focus marks it (false where a row of items is marked as a whole).
void DrawItem(sTextItem &item, const std::string &text, bool focused, float alpha = 1.0f, bool marked = true);

// This machine's IPv4 addresses, loopback left out, for the player to tell the one who joins.
std::vector<std::string> OwnAddresses();

// Keys read as typing: each press counts once.
class CTyping {
public:
    CTyping() { forget(); }
    void forget();
    // Applies this frame's presses to the text (`allowed` those characters only, when
    // given); true when it changed.
    bool edit(std::string &text, size_t longest, const char *allowed = nullptr);

private:
    bool _was[kKeyCount];
};

enum ENUM_ONLINEITEM {
    ONLINE_NAME,
    ONLINE_HOST,
    ONLINE_PORT,
    ONLINE_DELAY,
    ONLINE_JOIN,
    ONLINE_ADDRESS,
    ONLINE_SEARCH,
    ONLINE_GAME0 // the games found, then BY CODE
};
constexpr size_t kShownGames = 3;

// The room codes' screen: the broker's line, the two ways in, the typed code and the
// code's letters, one item each for the keys and a pad.
enum ENUM_CODESITEM { CODES_BROKER, CODES_HOST, CODES_JOIN, CODES_CODE, CODES_LETTERS, CODES_COUNT };
// The letters of codes, then the one that takes the last letter back.
constexpr int32_t kCodeKeys = sizeof ROOM_CODE_LETTERS - 1 + 1;

class COnlineScreen {
public:
    bool run();

private:
    // After a match: leaves for the main menu (true).
    bool backToMenu();
    // The waiting screens: true when a match was played.
    bool host();
    bool join(const std::string &address);
    // Once the other machine is connected: the host waits for the joiner's handling and
    // starts the match (again while both play again), the joiner tells its handling and
    // waits for the start.
    bool playAsHost(CNetLink &link);
    bool playAsJoiner(CNetLink &link);
    bool waitForStart(CNetLink &link);
    // Under the heading of the screens before a match by code: the path found and its round trip.
    void displayPath();
    bool waitForHandling(CNetLink &link, sNetHandling *handling);
    bool waiting(CNetLink &link, const char *heading, const std::vector<std::string> &lines);
    // The room codes' screen (onlinecodes.cpp): true when a match was played.
    bool codes();
    bool hostByCode();
    bool joinByCode(const std::string &code);
    // A meeting's waiting screen, drawn by `draw` each frame: true once connected, false
    // with the message said or on CANCEL.
    bool meet(CRoomMeeting &meeting, const std::function<void(CRoomMeeting::eStep)> &draw);
    // The match of a meeting that connected, the path said while it starts.
    bool playMet(CRoomMeeting &meeting, bool hosting);
    // True with the broker to use, or false with the message said.
    bool codesBroker(sBroker *broker);
    // Draws the CANCEL button; true when it, Enter or Escape is pressed.
    bool cancelPressed();
    void frameStart();
    void frameEnd();
    // Left, right or a choice step the host's input delay, round from the longest to none.
    void stepDelay(int step) {
        _inputDelay = static_cast<uint8_t>((_inputDelay + NET_MAX_INPUT_DELAY + 1 + step) % (NET_MAX_INPUT_DELAY + 1));
    }
    uint16_t port() const {
        const long value = _port.empty() ? 0 : std::stol(_port);
        return value > 0 && value <= 65535 ? static_cast<uint16_t>(value) : 0;
    }

    std::string _port = std::to_string(NET_DEFAULT_PORT);
    std::string _name = gOnlineSettings.name;
    uint8_t _inputDelay = 0; // frames, the host's choice
    std::string _address;
    std::string _message;
    int32_t _editing = ONLINE_ADDRESS;
    sFocus _focus;
    sTextItem _items[ONLINE_GAME0 + kShownGames];
    sTextItem _codesCaption;
    sTextItem _cancel;
    CTyping _typing;
    CGameProbe _probe;
    bool _probing = false;
    bool _probed = false;
    bool _wasDown = false;

    // The codes' screen.
    std::string _broker = gOnlineSettings.broker;
    std::string _code; // as typed, upper case
    std::string _path; // "A DIRECT PATH, 3 MS THERE AND BACK" while a match by code starts
    int32_t _codesEditing = CODES_CODE;
    int32_t _letter = 0; // the letter row's key the focus is on
    sFocus _codesFocus;
    sTextItem _codesItems[CODES_COUNT];
    sTextItem _letterItems[kCodeKeys];
};

#endif
