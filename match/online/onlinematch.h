#ifndef ZIMBREL_FRONTEND_ONLINEMATCH_H
#define ZIMBREL_FRONTEND_ONLINEMATCH_H

// A match against a player on another machine, over a connected link. Both machines
// play both boards from the host's choices; the host steers the left well, the other
// player the right one, each with the keys of a player alone. Rounds, sets and the
// continue prompt go as in a two-player match; either player's P pauses both. Escape
// or a closed window tells the other machine, which says so and goes back to the menu;
// so does a lost connection or two games that no longer agree.

#include <string>

#include "match/online/packet.h"

class CNetLink;

// Runs the match; returns when it is over: true when, after a set neither player went on
// from, both chose PLAY AGAIN (the host then sends a new start on the same link).
bool DoTheOnlineGame(CNetLink &link, const sNetStart &start, int localSide);
// Watches a host's match from its start packet (PACKET_WATCH_START) until it ends or
// the player leaves with Escape; the match so far plays at speed first.
void DoTheWatchGame(CNetLink &link, const sNetPacket &start);

// What the other machine's goodbye says to this player.
std::string LeaveMessage(ENUM_LEAVE why);

#endif
