#include "board/CPlayer.h"
