#ifndef ZIMBREL_MATCH_BOARDSHOW_H
#define ZIMBREL_MATCH_BOARDSHOW_H

// What the rules give out, shown: each board's sparks and combo banners (sBoardShow,
// beside the match's rule state), moved on by the frames the players see. A frame the
// rollback plays again gives out nothing (its bursts and events are dropped), so what
// shows is never rewound.

#include "match/rules/match.h"

// After a frame of play: every live burst moves a step, a chain's second step brings up
// the short chain's banner and a later one the long chain's, and the frame's bursts
// come in. After the end-of-round test of a frame already shown (frameOfPlay false):
// only its bursts (a drain step's). The bursts are taken.
void ShowFrameOut(bool frameOfPlay, sMatch &match = gMatch);

#endif
