#ifndef ZIMBREL_KIT_KINPUT_H
#define ZIMBREL_KIT_KINPUT_H

// The kit's input: the keys with their table, and the live keyboard and mouse state.
#include "kit/KKeyTablePC.h"
#include "kit/Kinput_Win.h"

#endif
