#ifndef ZIMBREL_MATCH_CONTINUE_H
#define ZIMBREL_MATCH_CONTINUE_H

#include "match/widgets.h"

// The two buttons of the continue prompt: [0] yes, [1] no.
extern smenus yesNo[2];

// At the end of a set without a level up: asks whether to go on. True when the match
// is over (no, a click elsewhere, the time-out or a closed window); false when nobody
// has won the set yet or the player goes on, with the stars cleared (the round's end
// then clears the victories and scores).
bool DoTheContinueStuff();
// Runs the prompt over the frozen last frame; true when the player clicked yes.
bool DisplayContinueYesNo();

#endif
