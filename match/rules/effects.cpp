#include "match/rules/CPlayer.h"

#include <cmath>

#include "match/rules/match.h"

namespace {

constexpr float kSparkFade = 0.01f; // a burst shows for 100 frames
constexpr float kSparkGravity = 0.15f;

} // namespace

// A burst of six particles from the cell (x, y), each drawn as the tile animation,
// given out for the board to show. A full pool ignores the burst.
void CPlayer::AddSpark(int32_t x, int32_t y, int8_t type, int32_t color, int32_t animation) {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        if (_sparkLife[i] > 0.0f) continue;
        _sparkLife[i] = 1.0f;
        sSpark spark{};
        spark.alive = true;
        spark.type = type;
        spark.color = color;
        spark.anim = animation;
        for (int p = 0; p < 6; ++p) {
            spark.x[p] = static_cast<float>(CELL_WIDTH * x + 10);
            spark.y[p] = static_cast<float>(CELL_HEIGHT * y + 9);
            // In water mode the burst starts where the floating stack is drawn.
            if (_gameMode == GAMEMODE_WATER)
                spark.y[p] -= static_cast<float>(static_cast<int32_t>(300.0f - _waterSine[CELL_WIDTH * x]) + 114);
            // The raw draws serve as angles in radians.
            const float r1 = static_cast<float>(Match().EffectRandomNext());
            spark.speedx[p] = 3.0f * std::cos(r1);
            const float r2 = static_cast<float>(Match().EffectRandomNext());
            spark.speedy[p] = -2.0f - 3.0f * std::sin(r2);
        }
        spark.alpha = 1.0f;
        Match().bursts.push_back({static_cast<uint8_t>(Side()), i, spark});
        return;
    }
}

// A burst's place frees on the update that fades it out (StepSparks, what the board
// shows, moves it alike).
void CPlayer::Animatesparks() {
    for (float &life : _sparkLife)
        if (life > 0.0f) life -= kSparkFade;
}

void StepSparks(sBoardShow &show) {
    for (sSpark &spark : show.sparks) {
        if (!spark.alive) continue;
        spark.alpha -= kSparkFade;
        if (spark.alpha <= 0.0f) spark.alive = false;
        for (int p = 0; p < 6; ++p) {
            spark.x[p] += spark.speedx[p];
            spark.y[p] += spark.speedy[p];
            spark.speedy[p] += kSparkGravity;
        }
    }
}

// The winner's star fills over about 50 frames while the other board is the loser.
void CPlayer::AnimateStar(CPlayer *otherPlayer) {
    if (otherPlayer->IsLoser()) {
        _starCompletion += 0.02f;
        if (_starCompletion > 1.0f) _starCompletion = 1.0f;
    } else {
        _starCompletion = 0.0f;
    }
}
