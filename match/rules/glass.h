#ifndef ZIMBREL_MATCH_RULES_GLASS_H
#define ZIMBREL_MATCH_RULES_GLASS_H

// The glass closing over the wells after a round: a sheet dropped from above the screen
// falls 0.3 pixels a frame faster each frame, bounces off the floor at half its speed,
// and rests once it lies on the floor moving 2 pixels a frame or less. Each of its
// steps is a step of the round end (GlassClosingFrame), whether the game's screen draws
// it or a replay or the other machine of an online match only counts it: the count is
// this physics', so the two can never differ.

#include <cstdint>

constexpr float GLASS_FLOOR = 420.0f; // pixels the sheet falls to the floor

struct sGlassDrop {
    float fallen = 0.0f; // pixels below where it started
    float speed = 0.0f;

    // One step; true once the sheet rests.
    constexpr bool Step() {
        fallen += speed;
        speed += 0.3f;
        if (fallen > GLASS_FLOOR) {
            speed = speed / -2.0f;
            fallen = GLASS_FLOOR;
        }
        return fallen == GLASS_FLOOR && speed <= 2.0f && speed >= -2.0f;
    }
};

// The steps of a drop, the one on which the sheet comes to rest included.
constexpr int32_t GlassDropSteps() {
    sGlassDrop drop;
    int32_t steps = 1;
    while (!drop.Step()) ++steps;
    return steps;
}

#endif
