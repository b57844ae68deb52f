#ifndef ZIMBREL_MATCH_INCOMING_H
#define ZIMBREL_MATCH_INCOMING_H

#include <cstdint>

class CPlayer;

// The warning of garbage on its way: the blacks the other board has sent that wait
// above the well to fall, counted in rows of the well, and shown as a row of small
// black critters in the strip above the well, one for each row. Drawing only.

int32_t IncomingGarbageRows(const CPlayer &board);
// The well's left edge at wellLeft; nothing when no garbage waits.
void DisplayIncomingGarbage(const CPlayer &board, int32_t wellLeft);

#endif
