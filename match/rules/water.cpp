#include "match/rules/CPlayer.h"

#include <cmath>

#include "match/rules/match.h"

// The water value runs from 100 (no water) down to 10 (highest); each unit lifts the
// surface, and the stack floating on it, by 3 pixels.

namespace {

constexpr float kNoWater = 100.0f;
constexpr float kHighestWater = 10.0f;
constexpr float kFullTurn = 6.28f;
constexpr float kWaveSpeed = 0.05f; // a splash rises for 40 frames and falls for 40
constexpr float kWaveTop = 2.0f;
// The drawing shows a cell only when its top row position lies within the screen.
constexpr int32_t kWellTop = 23, kLowestDrawnTop = 478;

// Phases wrap to 0 once they reach a full turn.
float Advance(float phase, double step) {
    phase = static_cast<float>(phase + step);
    return phase >= kFullTurn ? 0.0f : phase;
}

} // namespace

// Random phases; the match sets the level itself right after.
void CPlayer::InitWater() {
    _waterLevel = 50.0f;
    _destWaterLevel = 50.0f;
    _sineScroll = static_cast<float>(Match().RandomBelow(628) * 0.01);
    _sineMultiplier = static_cast<float>(Match().RandomBelow(628) * 0.01);
    for (float &surface : _waterSine) surface = 0.0f;
}

void CPlayer::SetWaterLevel(float level) {
    _waterLevel = kNoWater - level;
    _destWaterLevel = kNoWater - level;
}

void CPlayer::AddWater(int32_t amount) {
    if (amount == 0) return;
    _waterToSend += amount;
    _waterLevel -= static_cast<float>(amount);
    if (_waterLevel <= kHighestWater) _waterLevel = kHighestWater;
}

void CPlayer::RemoveWater(int32_t amount) {
    _waterLevel += static_cast<float>(amount);
    if (_waterLevel >= kNoWater) _waterLevel = kNoWater;
}

// During the falling half of a wave this turns it into a rising one again.
void CPlayer::MakeWave() { _waveSpeed = kWaveSpeed; }

// The shown level follows the target by one unit a frame; the surface is a travelling
// sine with a random jitter, swelling with a slow phase, plus the splash lifting its crests.
void CPlayer::AnimateWater() {
    if (_gameMode != GAMEMODE_WATER) return;
    if (_destWaterLevel > _waterLevel) _destWaterLevel -= 1.0f;
    if (_destWaterLevel < _waterLevel) _destWaterLevel += 1.0f;

    _sineScroll = Advance(_sineScroll, 0.01 + Match().RandomBelow(100) * 0.000125);
    _sineMultiplier = Advance(_sineMultiplier, 0.04);

    _waveIntensity += _waveSpeed;
    if (_waveIntensity > kWaveTop) {
        _waveIntensity = kWaveTop;
        _waveSpeed = -_waveSpeed;
    }
    if (_waveIntensity <= 0.0f) {
        _waveIntensity = 0.0f;
        _waveSpeed = 0.0f;
    }

    const double swell = std::cos(_sineMultiplier);
    float phase = _sineScroll;
    for (float &surface : _waterSine) {
        phase = Advance(phase, 0.02);
        const double wave = std::sin(phase);
        surface = static_cast<float>(100.0 + 3.0 * _destWaterLevel + 16.0 * wave * (swell + _waveIntensity * wave));
    }
}

// The stack floats on the water: a cell's top on screen follows the surface above its
// column, and a critter floating to the top of the screen or beyond loses the round.
float CPlayer::FloatingTop(int32_t column, int32_t row, int32_t yFall) const {
    return static_cast<float>(yFall + CELL_HEIGHT * row) - (300.0f - _waterSine[CELL_WIDTH * column]) - 114.0f;
}

float CPlayer::FloatingTopOrLose(int32_t column, int32_t row, int32_t yFall) {
    const float top = FloatingTop(column, row, yFall);
    if (top <= 0.0f) PlayerLoseGame();
    return top;
}

// Every critter the grid's drawing shows, at the point of the frame where the drawing
// once applied the rule, so a round is lost on the same frame drawn or not.
bool CPlayer::IsFloatingOut() const {
    if (_gameMode != GAMEMODE_WATER) return false;
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        const sCritter &cell = _critters[i];
        if (cell.type == CRITTER_EMPTY) continue;
        const int32_t row = i / GRID_COLUMNS;
        const int32_t screenTop = cell.yFall + kWellTop + CELL_HEIGHT * row;
        if (screenTop < 0 || screenTop > kLowestDrawnTop) continue;
        if (FloatingTop(i % GRID_COLUMNS, row, cell.yFall) <= 0.0f) return true;
    }
    return false;
}

void CPlayer::CheckFloatingLoss() {
    if (IsFloatingOut()) PlayerLoseGame();
}
