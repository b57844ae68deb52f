#include "match/online/onlinematch.h"

#include <cstdio>
#include <optional>

#include "frontend/bindings.h"
#include "frontend/frame.h"
#include "frontend/navigation.h"
#include "frontend/onlinesettings.h"
#include "frontend/text.h"
#include "kit/KGraphic.h"
#include "kit/KInput.h"
#include "kit/KPad.h"
#include "kit/KWindow.h"
#include "match/continue.h"
#include "match/game.h"
#include "match/online/core.h"
#include "match/online/link.h"
#include "match/online/rollback.h"
#include "match/online/synccheck.h"
#include "match/online/watch.h"
#include "match/replay_store.h"
#include "match/rules/CPlayer.h"
#include "match/rules/core.h"
#include "match/rules/replay_run.h"
#include "match/scenery.h"
#include "match/transitions.h"
#include "match/widgets.h"

namespace {

// How long the message that ends a match stays, unless a key or click dismisses it.
constexpr int32_t kMessageFrames = 420;
// Packets read in one frame at most, so a flood cannot hold the screen.
constexpr int kPacketsPerFrame = 256;
// Without new keys from the other machine for this long, the match says it waits.
constexpr uint32_t kWaitingNoticeMs = 500;
// The connection's mark: three dots, as many lit as the connection is good.
constexpr uint32_t kGoodRoundTripMs = 100, kFairRoundTripMs = 220;
constexpr uint32_t kGoodLossPercent = 2, kFairLossPercent = 10;
// Heartbeats go every 200 ms: a second without one answered is a connection in trouble.
constexpr uint32_t kTroubleSilenceMs = 1000;

// 3 a good connection, 2 a fair one, 1 a poor one.
int32_t ConnectionMarks(const sLinkHealth &health) {
    if (health.silenceMs > kTroubleSilenceMs) return 1;
    if (health.roundTripMs <= kGoodRoundTripMs && health.lossPercent <= kGoodLossPercent) return 3;
    if (health.roundTripMs <= kFairRoundTripMs && health.lossPercent <= kFairLossPercent) return 2;
    return 1;
}

// OUTCOME_DECLINED: a set ended and one of the players did not go on; the connection
// stays for a match again.
enum ENUM_OUTCOME { OUTCOME_PLAYING, OUTCOME_WE_LEFT, OUTCOME_THEY_LEFT, OUTCOME_DECLINED };

// The last picture darkened under why the match ended, until a key, a click or a few seconds.
void ShowMatchOver(const std::string &message) {
    KGraphic frozen;
    frozen.grabBackBuffer();
    ForgetHeldNavigation();
    bool wasDown = KInput::getLeftButtonState();
    for (int32_t frame = 0; frame < kMessageFrames; ++frame) {
        KGraphic::setBlitColor(0.25f, 0.25f, 0.25f, 1.0f);
        frozen.blitRect(0, 0, 640, 480, 0, 0);
        KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
        DisplayTextCentred("THE MATCH IS OVER", 320, 180, TEXT_LARGE);
        DisplayTextCentred(message.c_str(), 320, 230, TEXT_SMALL);
        DisplayTextCentred("BACK TO THE MENU", 320, 290, TEXT_SMALL, 0.6f);
        KWindow::flipBackBuffer(true);
        const ENUM_NAV nav = ReadNavigation();
        const bool down = KInput::getLeftButtonState();
        if (nav == NAV_CHOOSE || nav == NAV_BACK || (down && !wasDown) || KWindow::isQuit()) break;
        wasDown = down;
    }
}

// The round trip on the plate under the lower portrait, and the connection's dots on
// the grass below it, clear of the wells and the scores.
void DrawConnectionMark(const sLinkHealth &health) {
    const int32_t marks = ConnectionMarks(health);
    const std::string trip = std::to_string(health.roundTripMs) + " ms";
    DisplayTextCentred(trip.c_str(), 320, 418, TEXT_SMALL, 0.85f);
    for (int32_t i = 0; i < 3; ++i)
        DisplayTextCentred("\u2022", 306 + 14 * i, 438, TEXT_LARGE, i < marks ? 1.0f : 0.3f);
}

class COnlineMatch {
public:
    COnlineMatch(CNetLink &link, const sNetStart &start, int localSide, CReplayRecorder &recorder)
        : _link(link), _core(&recorder), _checked(_core, SyncCheckDepthFromEnvironment()),
          _rollback(_checked, localSide, NET_PREDICTION_LIMIT, start.inputDelay), _side(localSide) {
        // The host feeds the machines watching its match.
        if (localSide == 0) {
            _watchers.emplace(link, start);
            _watchers->setName(0, OwnOnlineName());
        }
    }

    // True when both players chose to play again.
    bool run();

private:
    // After a set nobody went on from: PLAY AGAIN or MENU, the other player's choice awaited.
    bool playAgain();
    uint8_t localKeys() const {
        // Alone at the keyboard: the keys of a player alone against the computer, and the first pad.
        return static_cast<uint8_t>(KeysHeld(gControls, gControls.alone, KInput::isPressed) |
                                    ButtonsHeld(gControls, 0, KPad::isPressed));
    }
    void send(const sNetPacket &packet, bool reliable) { _link.send(EncodePacket(packet), reliable); }
    // A pause, a goodbye or an answer to the continue prompt: one byte, sent reliably.
    void sendByte(ENUM_PACKET kind, uint8_t value) {
        sNetPacket packet{};
        packet.kind = kind;
        if (kind == PACKET_PAUSE)
            packet.paused = value;
        else if (kind == PACKET_LEAVE)
            packet.leave = value;
        else
            packet.goOn = value;
        send(packet, true);
    }
    void leave(ENUM_LEAVE why) {
        _endedBy = why;
        sendByte(PACKET_LEAVE, why);
        _link.close();
        _outcome = OUTCOME_WE_LEFT;
    }
    void theyLeft(const std::string &message) {
        if (_outcome != OUTCOME_PLAYING) return;
        _outcome = OUTCOME_THEY_LEFT;
        _message = message;
    }
    // Everything the other machine (and the watchers) sent since the last frame.
    void pump();
    void sendKeys();
    // A round's end both machines agree on: the award, the glass, the prompt after a set.
    void closeRound();
    bool agreeToGoOn();
    void drawPause();
    // The round trip and the connection's mark, and the notice while the other's keys are late.
    void drawConnection();

    CNetLink &_link;
    COnlineCore _core;
    // ZIMBREL_SYNC_TEST=1 to 8 plays every frame again that many frames back, for debugging.
    CSyncCheck<COnlineCore> _checked;
    CRollback<CSyncCheck<COnlineCore>> _rollback;
    int _side;
    std::optional<CWatchers> _watchers;
    ENUM_LEAVE _endedBy = LEAVE_ESCAPE;
    ENUM_OUTCOME _outcome = OUTCOME_PLAYING;
    std::string _message;
    bool _paused = false; // both machines hold still
    bool _pausedByUs = false;
    bool _pWasDown = true;
    int _theirAnswer = -1;      // the other player's answer to the continue prompt
    int _theirAgain = -1;       // and to PLAY AGAIN
    uint8_t _keysMeanwhile = 0; // the keys held since the last frame played
    uint32_t _theirFramesSeen = 0;
    uint32_t _theirKeysSince = 0; // the clock when their keys last came (or play went on)
};

void COnlineMatch::drawConnection() {
    DrawConnectionMark(_link.health());
    const uint32_t now = BootClockMs();
    if (_rollback.theirFrames() != _theirFramesSeen || _paused) {
        _theirFramesSeen = _rollback.theirFrames();
        _theirKeysSince = now;
    }
    if (now - _theirKeysSince >= kWaitingNoticeMs)
        for (int32_t centre : {140, 500}) DisplayTextCentred("waiting for the other player", centre, 220, TEXT_SMALL);
}

void COnlineMatch::pump() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kPacketsPerFrame && _link.receive(&bytes); ++i) {
        sNetPacket packet;
        if (DecodePacket(bytes.data(), bytes.size(), &packet) != DECODE_OK) {
            _rollback.countUndecodable();
            continue;
        }
        switch (packet.kind) {
        case PACKET_KEYS:
        case PACKET_CHECKSUM: _rollback.take(packet); break;
        case PACKET_PAUSE:
            _paused = packet.paused != 0;
            _pausedByUs = false;
            break;
        case PACKET_CONTINUE: _theirAnswer = packet.goOn; break;
        case PACKET_AGAIN: _theirAgain = packet.again; break;
        case PACKET_LEAVE:
            _endedBy = static_cast<ENUM_LEAVE>(packet.leave);
            theyLeft(LeaveMessage(_endedBy));
            break;
        case PACKET_START:
        case PACKET_HANDLING: break; // only before the match
        case PACKET_HELLO: break;    // the link's own
        case PACKET_NAME:
            if (_watchers && packet.name.side == 1)
                _watchers->setName(1, ShownName(std::string(packet.name.text, packet.name.length)));
            break;
        // Between a host and its watchers only.
        case PACKET_WATCH_START:
        case PACKET_FRAMES:
        case PACKET_WATCHED: _rollback.countUndecodable(); break;
        }
    }
    if (_watchers) _watchers->pump(_core.finals(0), _core.finals(1));
    if (_link.state() == LINK_CLOSED) theyLeft(_link.message());
    if (_checked.mismatch() >= 0 && _outcome == OUTCOME_PLAYING) {
        std::fprintf(stderr, "Sync test: %s\n", _checked.why().c_str());
        sendByte(PACKET_LEAVE, LEAVE_MISMATCH);
        _link.close();
        theyLeft("The sync test found a frame that plays differently again (see the terminal).");
    }
    if (_rollback.mismatch() >= 0 && _outcome == OUTCOME_PLAYING) {
        _endedBy = LEAVE_MISMATCH;
        sendByte(PACKET_LEAVE, LEAVE_MISMATCH);
        _link.close();
        theyLeft(LeaveMessage(LEAVE_MISMATCH));
    }
}

void COnlineMatch::sendKeys() {
    send(_rollback.keysPacket(), false);
    sNetPacket sum;
    while (_rollback.checksumPacket(&sum)) send(sum, true);
}

bool COnlineMatch::agreeToGoOn() {
    const bool yes = DisplayContinueYesNo();
    sendByte(PACKET_CONTINUE, yes ? 1 : 0);
    if (!yes) {
        _endedBy = LEAVE_DECLINED;
        _outcome = OUTCOME_DECLINED;
        _message = "You did not go on.";
        return false;
    }
    // The prompt's last frame stays while the other player makes up their mind.
    KGraphic frozen;
    frozen.grabBackBuffer();
    ForgetHeldNavigation();
    while (_theirAnswer < 0 && _outcome == OUTCOME_PLAYING) {
        pump();
        frozen.blitRect(0, 0, 640, 480, 0, 0);
        DisplayTextCentred("WAITING FOR THE OTHER PLAYER'S ANSWER", 320, 300, TEXT_SMALL);
        KWindow::flipBackBuffer(true);
        if (ReadNavigation() == NAV_BACK) leave(LEAVE_ESCAPE);
        if (KWindow::isQuit()) leave(LEAVE_CLOSED);
    }
    if (_outcome != OUTCOME_PLAYING) return false;
    if (_theirAnswer == 0) {
        _endedBy = LEAVE_DECLINED;
        _outcome = OUTCOME_DECLINED;
        _message = LeaveMessage(LEAVE_DECLINED);
        return false;
    }
    _theirAnswer = -1;
    return true;
}

void COnlineMatch::closeRound() {
    sRoundEndRules rules;
    rules.closeGlass = DropTheGlass;
    rules.openGlass = DoTheGlassEffect;
    rules.goOnAfterSet = [this] {
        const bool goOn = agreeToGoOn();
        // Before the round's last frame is final: the watchers close the set as the players did.
        if (_watchers) _watchers->wentOn(goOn);
        if (!goOn) return false;
        ResetStarZoom();
        return true;
    };
    CloseConfirmedRound(_rollback, rules);
    // The screens between rounds are no time without keys.
    _theirKeysSince = BootClockMs();
}

void COnlineMatch::drawPause() {
    player[0].DisplayPause(40);
    player[1].DisplayPause(400);
    const char *who = _pausedByUs ? "YOU PAUSED" : "THE OTHER PLAYER PAUSED";
    for (int32_t centre : {140, 500}) {
        DisplayTextCentred(who, centre, 210, TEXT_SMALL);
        DisplayTextCentred("P GOES ON", centre, 232, TEXT_SMALL);
    }
}

bool COnlineMatch::playAgain() {
    KGraphic frozen;
    frozen.grabBackBuffer();
    ForgetHeldNavigation();
    IgnoreHeldButton();
    const char *const captions[2] = {"PLAY AGAIN", "MENU"};
    smenus spots[2] = {};
    sFocus focus;
    focus.index = 0;
    int chosen = -1;
    while (chosen < 0) {
        pump();
        KGraphic::setBlitColor(0.25f, 0.25f, 0.25f, 1.0f);
        frozen.blitRect(0, 0, 640, 480, 0, 0);
        KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
        DisplayTextCentred("THE MATCH IS OVER", 320, 150, TEXT_LARGE);
        DisplayTextCentred(_message.c_str(), 320, 196, TEXT_SMALL);
        if (_theirAgain == 1) DisplayTextCentred("The other player wants to play again.", 320, 218, TEXT_SMALL, 0.8f);
        for (int i = 0; i < 2; ++i) {
            const int32_t width = TextWidth(captions[i], TEXT_LARGE);
            spots[i] = {};
            spots[i].x2 = width;
            spots[i].y2 = TextHeight(TEXT_LARGE);
            spots[i].dx = 320 - width / 2;
            spots[i].dy = 260 + 48 * i;
            if (IsInside(spots[i], KInput::getMouseX(), KInput::getMouseY())) focus.index = i;
            AdvanceHover(spots[i], focus.index == i);
            DisplayTextCentred(captions[i], 320, spots[i].dy, TEXT_LARGE, 1.0f, HoverZoom(spots[i]));
        }
        DisplayMouse();
        KWindow::flipBackBuffer(true);
        switch (ReadNavigation()) {
        case NAV_UP:
        case NAV_DOWN: focus.index = 1 - focus.index; break;
        case NAV_CHOOSE: chosen = focus.index; break;
        case NAV_BACK: chosen = 1; break;
        default: break;
        }
        if (MenuButtonDown())
            for (int i = 0; i < 2; ++i)
                if (IsInside(spots[i], KInput::getMouseX(), KInput::getMouseY())) chosen = i;
        if (_theirAgain == 0 || _link.state() == LINK_CLOSED || KWindow::isQuit()) chosen = 1;
    }
    PlayClickSound();
    const bool again = chosen == 0;
    sendByte(PACKET_AGAIN, again ? 1 : 0);
    if (!again) {
        // The other player left first: say so; else this player chose MENU and just goes.
        if ((_theirAgain == 0 || _link.state() == LINK_CLOSED) && !KWindow::isQuit())
            ShowMatchOver("The other player went back to the menu.");
        return false;
    }
    while (_theirAgain < 0 && _link.state() != LINK_CLOSED && !KWindow::isQuit()) {
        pump();
        KGraphic::setBlitColor(0.25f, 0.25f, 0.25f, 1.0f);
        frozen.blitRect(0, 0, 640, 480, 0, 0);
        KGraphic::setBlitColor(1.0f, 1.0f, 1.0f, 1.0f);
        DisplayTextCentred("THE MATCH IS OVER", 320, 150, TEXT_LARGE);
        DisplayTextCentred("WAITING FOR THE OTHER PLAYER", 320, 260, TEXT_SMALL);
        KWindow::flipBackBuffer(true);
        if (ReadNavigation() == NAV_BACK) {
            sendByte(PACKET_AGAIN, 0);
            return false;
        }
    }
    if (_theirAgain == 1) return true;
    if (!KWindow::isQuit()) ShowMatchOver("The other player went back to the menu.");
    return false;
}

bool COnlineMatch::run() {
    ForgetHeldNavigation();
    _theirKeysSince = BootClockMs();
    // Each player's name, for the host to show its watchers.
    send(NetNamePacket(_side, OwnOnlineName()), true);
    while (_outcome == OUTCOME_PLAYING) {
        pump();
        if (_outcome != OUTCOME_PLAYING) break;
        if (KInput::isPressed(K_VK_ESCAPE) || AnyPadHolds(PAD_BACK)) {
            leave(LEAVE_ESCAPE);
            break;
        }
        const bool pDown = PauseHeld();
        if (pDown && !_pWasDown) {
            // Either player's P (or Start) pauses both, and either player's goes on.
            _paused = !_paused;
            _pausedByUs = _paused;
            sendByte(PACKET_PAUSE, _paused ? 1 : 0);
        }
        _pWasDown = pDown;
        if (!_paused) {
            if (_rollback.roundOverConfirmed()) {
                closeRound();
                if (_outcome != OUTCOME_PLAYING) break;
            }
            // While the other's keys are late nothing is played; a key pressed meanwhile
            // counts on the first frame played after, once however often it was pressed.
            _keysMeanwhile |= localKeys();
            if (_rollback.mayPlay()) {
                _rollback.play(_keysMeanwhile);
                _keysMeanwhile = 0;
            }
        }
        sendKeys();
        DrawMatchFrame();
        drawConnection();
        if (_paused) drawPause();
        KWindow::flipBackBuffer(true);
        if (KWindow::isQuit()) leave(LEAVE_CLOSED);
    }
    // The watchers get the last final frame and are told at once, not after this player's message.
    if (_watchers) {
        _watchers->pump(_core.finals(0), _core.finals(1));
        _watchers->end(_endedBy);
    }
    if (_outcome == OUTCOME_THEY_LEFT) ShowMatchOver(_message);
    const bool again = _outcome == OUTCOME_DECLINED && playAgain();
    if (!again) _link.close();
    // The match and its replay end on the last frame both machines played.
    _rollback.backToConfirmed();
    const sNetDrops &drops = _rollback.drops();
    if (drops.total() > 0)
        std::fprintf(stderr, "Online match: %u packets dropped (%u undecodable, %u impossible, %u conflicting)\n",
                     drops.total(), drops.undecodable, drops.impossible, drops.conflicting);
    return again;
}

// A match watched from a third machine: the final frames the host sends, played as
// they come (at speed while over a second behind), with both players' names.
class CWatchMatch {
public:
    CWatchMatch(CNetLink &link, const sNetPacket &start, CReplayRecorder &recorder) : _link(link), _core(&recorder) {
        _feed.take(start);
    }
    void run();

private:
    // False once the watching is over, with why in _message (empty when we left).
    bool pump();
    // A round's end as both players' machines played it, between its screens.
    void closeRound();
    void draw(uint32_t behind);

    CNetLink &_link;
    COnlineCore _core;
    CWatchFeed _feed;
    uint32_t _played = 0;
    bool _ended = false;
    std::string _message;
};

bool CWatchMatch::pump() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kPacketsPerFrame && _link.receive(&bytes); ++i) {
        sNetPacket packet;
        const bool decoded = DecodePacket(bytes.data(), bytes.size(), &packet) == DECODE_OK;
        const CWatchFeed::ENUM_TAKEN taken = decoded ? _feed.take(packet) : CWatchFeed::BROKEN;
        if (taken == CWatchFeed::BROKEN) {
            _message = "The host sent what no host sends: watching stops.";
            return false;
        }
        _ended = _ended || taken == CWatchFeed::ENDED;
    }
    sNetPacket ack;
    if (_feed.ackPacket(&ack)) _link.send(EncodePacket(ack), true);
    if (_ended && _played == _feed.received()) {
        _message = WatchEndMessage(_feed.endedBy());
        return false;
    }
    if (!_ended && _link.state() == LINK_CLOSED) {
        _message = _link.message();
        return false;
    }
    return true;
}

void CWatchMatch::closeRound() {
    sRoundEndRules rules;
    rules.closeGlass = DropTheGlass;
    rules.openGlass = DoTheGlassEffect;
    rules.goOnAfterSet = [this] {
        bool goOn = false;
        if (!_feed.nextAnswer(&goOn) || !goOn) return false;
        ResetStarZoom();
        return true;
    };
    PlayRoundEnd(rules);
}

void CWatchMatch::draw(uint32_t behind) {
    DrawMatchFrame();
    // The names above the wells, and on the plate under the portraits what this is.
    for (int side = 0; side < 2; ++side) {
        const std::string name = ShownName(_feed.name(side));
        DisplayTextCentred(name.empty() ? (side ? "PLAYER 2" : "PLAYER 1") : name.c_str(), side ? 500 : 140, 1,
                           TEXT_SMALL);
    }
    DisplayTextCentred(behind > 71 ? "catching up" : "watching", 320, 418, TEXT_SMALL, 0.85f);
}

void CWatchMatch::run() {
    ForgetHeldNavigation();
    while (pump()) {
        if (KInput::isPressed(K_VK_ESCAPE) || AnyPadHolds(PAD_BACK) || KWindow::isQuit()) break;
        const uint32_t waiting = _feed.received() - _played;
        for (uint32_t n = WatchFramesThisPass(waiting); n > 0; --n, ++_played) {
            const uint8_t left = _feed.keys(0, _played), right = _feed.keys(1, _played);
            // A round's last frame is final with its round closed, as the players record it.
            if (_core.step(left, right, n > 1)) closeRound();
            _core.confirmed(left, right);
        }
        draw(_feed.received() - _played);
        KWindow::flipBackBuffer(true);
    }
    if (!_message.empty()) ShowMatchOver(_message);
    _link.close();
}

} // namespace

std::string LeaveMessage(ENUM_LEAVE why) {
    switch (why) {
    case LEAVE_ESCAPE: return "The other player left the match.";
    case LEAVE_CLOSED: return "The other player closed the game.";
    case LEAVE_MISMATCH: return "The two games no longer agree: the match is stopped.";
    case LEAVE_DECLINED: return "The other player does not want to go on.";
    }
    return "The other player left.";
}

namespace {

// The screens and the replay of a match on the host's choices around `play`, which is
// given the recorder; this player's own settings are left as they are.
template <class Play>
auto WithOnlineMatchScreens(const sNetStart &start, Play play) {
    BeginMatchScreens(2, start.skin);
    CReplayRecorder recorder;
    recorder.Begin(OnlineMatchSetup(start), start.gameMode, start.skin, LocalDate());
    recorder.InputDelay(start.inputDelay);
    StartOnlineMatchBoards(start, [&recorder](uint32_t seed) { return recorder.Seed(seed); });
    const auto keep = [&recorder] {
        sReplay replay;
        if (recorder.Finish(&replay) && WorthKeeping(replay)) SaveReplay(replay);
    };
    SetMatchInPlay(keep);
    OpenMatchScreens();
    const auto result = play(recorder);
    SetMatchInPlay(nullptr);
    SetRoundSeedSource(nullptr);
    keep();
    EndMatchScreens();
    return result;
}

} // namespace

bool DoTheOnlineGame(CNetLink &link, const sNetStart &start, int localSide) {
    return WithOnlineMatchScreens(start, [&](CReplayRecorder &recorder) {
        COnlineMatch match(link, start, localSide, recorder);
        return match.run();
    });
}

void DoTheWatchGame(CNetLink &link, const sNetPacket &start) {
    WithOnlineMatchScreens(start.start, [&](CReplayRecorder &recorder) {
        CWatchMatch match(link, start, recorder);
        match.run();
        return true;
    });
}
