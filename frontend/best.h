#ifndef ZIMBREL_FRONTEND_BEST_H
#define ZIMBREL_FRONTEND_BEST_H

// The best results alone against the computer, a table per game mode: for each
// difficulty the highest level reached and the highest score, with their days.
// Opened from the options screen; BACK, Escape or a pad's Back return there.
void DoTheBestResults();

// From now on the matches alone against the computer go into the best results.
void KeepBestResults();

// After a match: when it beat a best result, a short screen says which, until a
// click or Enter, or a few seconds. Nothing otherwise.
void AnnounceNewBests();

#endif
