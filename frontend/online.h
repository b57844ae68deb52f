#ifndef ZIMBREL_FRONTEND_ONLINE_H
#define ZIMBREL_FRONTEND_ONLINE_H

// The way to a match against a player on another machine, from the two-player
// pre-game screen: host a game (on a port, 7447 unless typed otherwise), join one by
// the address typed, or pick one of the games on this network. Hosting and joining
// wait on a screen of their own, which Cancel (or Escape) leaves. The host's
// pre-game choices decide the match.

#include <string>

// Runs the screen; true when a match was played (the pre-game then goes back to the
// main menu), false when the player went back to the pre-game screen.
bool DoTheOnline();

// A typed character for the address and port fields from a key of the kit's table
// (digits, letters, '.', ':' from the ';' key, '[' and ']' for IPv6, '-'), or 0.
char TypedCharacter(int key);

#endif
