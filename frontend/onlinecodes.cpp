// The room codes' screen, from BY CODE on the online screen. HOST ON THE INTERNET
// gives this game a code of six letters on the broker (online.ini, or typed on the
// broker line) and shows it large while the host waits; JOIN BY CODE finds the host of
// the code typed, with the keys or, letter by letter, with a pad. The two games then
// find a way through their routers (meeting.h) and the match goes as one joined by
// address, on the online screen's input delay.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "frontend/frame.h"
#include "frontend/onlinescreen.h"
#include "kit/KWindow.h"
#include "match/online/meeting.h"

namespace {

constexpr int32_t kCentre = 320;
constexpr size_t kLongestBroker = 64;
constexpr char kBrokerCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789.-:";
// The letter row: a key every kLetterStep pixels from kFirstLetter, then the one that
// takes a letter back.
constexpr int32_t kFirstLetter = 56, kLetterStep = 30, kLetterY = 298;
constexpr const char kTakeBack[] = "DEL";
// The code letters as the keys type them.
std::string TypedLetters() {
    std::string letters;
    for (const char *c = ROOM_CODE_LETTERS; *c; ++c) letters += static_cast<char>(std::tolower(*c));
    return letters;
}

std::string Upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "ACD EFG": a code reads out in two halves.
std::string ShownCode(const std::string &code) {
    return code.size() > ROOM_CODE_LENGTH / 2
               ? code.substr(0, ROOM_CODE_LENGTH / 2) + " " + code.substr(ROOM_CODE_LENGTH / 2)
               : code;
}

// The addresses a game gathers its candidates on: its interfaces' (libnice finds
// them), or the one ZIMBREL_ROOM_ADDRESS names instead (the tests' loopback).
std::vector<std::string> RoomAddresses() {
    if (const char *only = std::getenv("ZIMBREL_ROOM_ADDRESS"); only && *only) return {only};
    return {};
}

// The letter row's keys: the letters, then the one that takes a letter back.
std::string KeyText(int32_t key) { return key == kCodeKeys - 1 ? kTakeBack : std::string(1, ROOM_CODE_LETTERS[key]); }

// The code drawn large while a host waits, or a joiner looks for it.
void DisplayCode(const std::string &code, int32_t y, float zoom, float alpha) {
    DisplayTextCentred(ShownCode(code).c_str(), kCentre + gDecaloScroll, y, TEXT_LARGE, alpha, zoom);
}

} // namespace

bool COnlineScreen::codesBroker(sBroker *broker) {
    if (_broker.empty()) {
        _message = "No broker is set: type its address above, or set it in online.ini.";
        _codesEditing = CODES_BROKER;
        return false;
    }
    if (!ReadBrokerAddress(_broker, broker)) {
        _message = "The broker is a host name, with :port when it is not 8883.";
        _codesEditing = CODES_BROKER;
        return false;
    }
    broker->caFile = gOnlineSettings.brokerCa;
    return true;
}

bool COnlineScreen::hostByCode() {
    sBroker broker;
    if (!codesBroker(&broker)) return false;
    // The meeting, and with it the code, lives while this host waits and plays.
    const std::unique_ptr<CRoomMeeting> meeting = CRoomMeeting::host(
        broker, static_cast<size_t>(gOnlineSettings.watchers), SettingsIceServers(gOnlineSettings), RoomAddresses());
    return meet(*meeting,
                [&](CRoomMeeting::eStep step) {
                    DisplayTextCentred("WAITING FOR A PLAYER", kCentre + gDecaloScroll, 150, TEXT_LARGE);
                    DisplayTextCentred("YOUR CODE", kCentre + gDecaloScroll, 196, TEXT_SMALL, 0.85f);
                    // Faint until the broker holds it: nobody can join by it before.
                    DisplayCode(meeting->code(), 236, 2.0f, step == CRoomMeeting::MEET_BROKER ? 0.35f : 1.0f);
                    const char *status = step == CRoomMeeting::MEET_BROKER ? "GIVING THE CODE TO THE BROKER"
                                         : step == CRoomMeeting::MEET_CONNECTING
                                             ? "A PLAYER TOOK THE CODE: CONNECTING"
                                             : "YOUR FRIEND CHOOSES JOIN BY CODE AND TYPES IT";
                    DisplayTextCentred(status, kCentre + gDecaloScroll, 300, TEXT_SMALL);
                }) &&
           playMet(*meeting, true);
}

bool COnlineScreen::playMet(CRoomMeeting &meeting, bool hosting) {
    _path = meeting.relayed() ? "THROUGH THE RELAY" : "A DIRECT PATH";
    if (meeting.handshakeMs()) _path += ", " + std::to_string(meeting.handshakeMs()) + " MS THERE AND BACK";
    const bool played = hosting ? playAsHost(meeting.link()) : playAsJoiner(meeting.link());
    _path.clear();
    return played;
}

bool COnlineScreen::joinByCode(const std::string &code) {
    sBroker broker;
    if (!codesBroker(&broker)) return false;
    const std::unique_ptr<CRoomMeeting> meeting =
        CRoomMeeting::join(broker, code, SettingsIceServers(gOnlineSettings), RoomAddresses());
    return meet(*meeting,
                [&](CRoomMeeting::eStep step) {
                    DisplayTextCentred("JOINING BY CODE", kCentre + gDecaloScroll, 150, TEXT_LARGE);
                    DisplayCode(code, 226, 1.6f, 1.0f);
                    DisplayTextCentred(step == CRoomMeeting::MEET_CONNECTING ? "FINDING THE WAY TO THE HOST"
                                                                             : "ASKING THE BROKER",
                                       kCentre + gDecaloScroll, 300, TEXT_SMALL);
                }) &&
           playMet(*meeting, false);
}

bool COnlineScreen::meet(CRoomMeeting &meeting, const std::function<void(CRoomMeeting::eStep)> &draw) {
    ForgetHeldNavigation();
    IgnoreHeldButton();
    while (!KWindow::isQuit()) {
        const CRoomMeeting::eStep step = meeting.update();
        if (step == CRoomMeeting::MEET_FAILED) {
            _message = meeting.problem();
            return false;
        }
        if (step == CRoomMeeting::MEET_CONNECTED) return true;
        frameStart();
        draw(step);
        const bool cancelled = cancelPressed();
        frameEnd();
        if (cancelled) return false;
    }
    return false;
}

bool COnlineScreen::codes() {
    static const std::string letters = TypedLetters();
    EnterSubScreen();
    PlayScrollSound();
    _typing.forget();
    _message.clear();
    bool leaving = false;
    for (;;) {
        if (SlideSubScreen()) {
            _message.clear();
            return false;
        }
        DisplayBackground();
        DisplayLogo();

        FollowPointer(_codesFocus);
        int32_t chosen = -1, key = -1;
        bool back = false, typedByFocus = false;
        const ENUM_NAV nav = leaving ? NAV_NONE : ReadNavigation();
        switch (nav) {
        case NAV_UP: StepFocus(_codesFocus, CODES_COUNT, -1); break;
        case NAV_DOWN: StepFocus(_codesFocus, CODES_COUNT, 1); break;
        case NAV_CHOOSE:
            if (_codesFocus.index == kNoFocus)
                StepFocus(_codesFocus, CODES_COUNT, 0);
            else
                chosen = _codesFocus.index;
            break;
        case NAV_BACK: back = true; break;
        case NAV_LEFT:
        case NAV_RIGHT:
            if (_codesFocus.index == CODES_LETTERS)
                _letter = (_letter + kCodeKeys + (nav == NAV_RIGHT ? 1 : -1)) % kCodeKeys;
            break;
        default: break;
        }
        if (chosen == CODES_LETTERS) {
            key = _letter;
            typedByFocus = true;
        }
        if (_codesFocus.index == CODES_BROKER || _codesFocus.index == CODES_CODE) _codesEditing = _codesFocus.index;

        const bool noBroker = _broker.empty() && _codesEditing != CODES_BROKER;
        const std::string brokerLine =
            "BROKER  " + (noBroker ? std::string("NONE SET") : _broker) + (_codesEditing == CODES_BROKER ? "_" : "");
        const std::string codeLine = "CODE  " + ShownCode(_code) + (_codesEditing == CODES_CODE ? "_" : "");
        PlaceItem(_codesItems[CODES_BROKER], brokerLine, kCentre, 119, TEXT_SMALL);
        PlaceItem(_codesItems[CODES_HOST], "HOST ON THE INTERNET", kCentre, 150, TEXT_LARGE);
        PlaceItem(_codesItems[CODES_JOIN], "JOIN BY CODE", kCentre, 224, TEXT_LARGE);
        PlaceItem(_codesItems[CODES_CODE], codeLine, kCentre, 260, TEXT_SMALL);
        for (int32_t i = 0; i < kCodeKeys; ++i)
            PlaceItem(_letterItems[i], KeyText(i),
                      kFirstLetter + kLetterStep * i + (i == kCodeKeys - 1 ? kLetterStep / 2 : 0), kLetterY,
                      TEXT_LARGE);
        const bool down = MenuButtonDown();
        const bool click = down && !_wasDown && gDecaloScroll == 0 && !leaving;
        _wasDown = down;
        for (int32_t i = 0; i < CODES_LETTERS; ++i)
            if (click && PointerOn(_codesItems[i])) chosen = i;
        for (int32_t i = 0; i < kCodeKeys; ++i)
            if (click && PointerOn(_letterItems[i])) key = i;

        const std::string texts[CODES_LETTERS] = {brokerLine, "HOST ON THE INTERNET", "JOIN BY CODE", codeLine};
        for (int32_t i = 0; i < CODES_LETTERS; ++i) DrawItem(_codesItems[i], texts[i], IsFocused(_codesFocus, i));
        // The focused letter swells; the marks stand either side of the row.
        const bool onRow = IsFocused(_codesFocus, CODES_LETTERS);
        for (int32_t i = 0; i < kCodeKeys; ++i)
            DrawItem(_letterItems[i], KeyText(i), onRow && _letter == i, 0.9f, false);
        if (onRow && gDecaloScroll == 0) {
            const smenus &first = _letterItems[0].spot, &last = _letterItems[kCodeKeys - 1].spot;
            DisplayFocusMarks(first.dx, first.dy, last.dx + last.x2, last.dy + last.y2, 6);
        }
        const char *hint = _broker.empty() ? "THE GAME HAS NO BROKER OF ITS OWN: TYPE ONE ABOVE"
                                           : "A CODE OF SIX LETTERS FOR YOUR FRIEND TO TYPE";
        DisplayTextCentred(hint, kCentre + gDecaloScroll, 186, TEXT_SMALL, 0.75f);
        if (!_message.empty()) DisplayTextCentred(_message.c_str(), kCentre + gDecaloScroll, 396, TEXT_SMALL);

        if (!leaving && _codesEditing == CODES_BROKER) {
            if (_typing.edit(_broker, kLongestBroker, kBrokerCharacters)) {
                _message.clear();
                sBroker read;
                if (_broker.empty() || ReadBrokerAddress(_broker, &read)) {
                    gOnlineSettings.broker = _broker;
                    SaveOnlineSettings();
                }
            }
        } else if (!leaving) {
            std::string typed = Lower(_code);
            if (_typing.edit(typed, ROOM_CODE_LENGTH, letters.c_str())) {
                _code = Upper(typed);
                _message.clear();
            }
        }
        if (DoTheBackButton(false, back) && !leaving) {
            leaving = true;
            LeaveSubScreen();
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) return false;
        if (leaving) continue;

        if (key >= 0) {
            PlayClickSound();
            _codesEditing = CODES_CODE;
            _message.clear();
            if (key == kCodeKeys - 1) {
                if (!_code.empty()) _code.pop_back();
            } else if (_code.size() < ROOM_CODE_LENGTH) {
                _code += ROOM_CODE_LETTERS[key];
                // A pad's player goes on to JOIN BY CODE once the code is whole.
                if (typedByFocus && _code.size() == ROOM_CODE_LENGTH) _codesFocus.index = CODES_JOIN;
            }
            continue;
        }
        if (chosen < 0) continue;
        PlayClickSound();
        bool played = false;
        if (chosen == CODES_BROKER) {
            _codesEditing = CODES_BROKER;
        } else if (chosen == CODES_HOST) {
            played = hostByCode();
        } else if (!ReadRoomCode(_code).empty()) {
            played = joinByCode(_code);
        } else {
            _codesEditing = CODES_CODE;
            if (chosen == CODES_JOIN) _message = "A code is six letters: type the one your friend's game shows.";
        }
        if (played) return true;
        IgnoreHeldButton();
        ForgetHeldNavigation();
        _typing.forget();
        gDecaloScroll = 0;
    }
}
