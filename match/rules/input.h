#ifndef ZIMBREL_BOARD_INPUT_H
#define ZIMBREL_BOARD_INPUT_H

#include <cstdint>

// One frame of a board's steering: one bit per move, in the order of the controls' five
// moves (ENUM_MOVE). The board reads only this mask, so the keys, a replay and a
// peer over the network steer it alike.
enum ENUM_INPUT : uint8_t {
    INPUT_TURN = 1u << 0,
    INPUT_LEFT = 1u << 1,
    INPUT_RIGHT = 1u << 2,
    INPUT_DOWN = 1u << 3,
    INPUT_TURN_BACK = 1u << 4,
};
constexpr uint8_t INPUT_ALL = 0x1F;

#endif
