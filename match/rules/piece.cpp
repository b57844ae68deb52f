#include "match/rules/CPlayer.h"

#include <algorithm>

#include "kit/KCollision.h"
#include "match/rules/CDistributor.h"
#include "match/rules/match.h"

namespace {

constexpr float kSpawnX = 120.0f;   // column 3
constexpr float kSlideSpeed = 4.0f; // one column in 10 frames
constexpr int32_t kDropFactor = 12; // fall multiplier with the down key
constexpr float kLargestFallStep = 8.0f;
constexpr int32_t kLockDelay = 120;
constexpr int32_t kDropLockSpeedUp = 20; // extra lock delay spent per frame with the down key
constexpr float kLookAhead = 10.0f;      // frames a move is checked ahead
constexpr float kRightmostX = 200.0f;
constexpr float kBottomY = 380.0f;
// The drawn angle of the second critter around the first, in hundredths of a radian,
// counted as the screen's y grows downwards: below is a quarter turn from the right.
constexpr int32_t kQuarterTurn = 157;
constexpr int32_t kAngleRight = 0;
constexpr int32_t kAngleBelow = kQuarterTurn;
constexpr int32_t kAngleLeft = 2 * kQuarterTurn;
constexpr int32_t kAngleAbove = 3 * kQuarterTurn;
constexpr int32_t kFullTurn = 4 * kQuarterTurn;
constexpr int32_t kTurnStepsPerFrame = 16; // a quarter turn is drawn in 10 frames

enum { KEY_ROTATE, KEY_LEFT, KEY_RIGHT, KEY_DOWN, KEY_ROTATE_BACK };
constexpr int32_t kTurnOn = 1;         // above, left, below, right
constexpr int32_t kTurnBack = -1;      // above, right, below, left
constexpr int32_t kLongestHeld = 1000; // a held count stops here, well past any delay

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

int32_t CountHeld(bool down, int32_t held) { return down ? (held < kLongestHeld ? held + 1 : held) : 0; }

bool OnColumn(float x) { return Trunc(x) % CELL_WIDTH == 0; }

bool InsideWalls(float x) { return x >= 0.0f && x <= kRightmostX; }

int16_t NextRotation(int16_t rotation, int32_t direction) {
    if (direction == kTurnBack) return static_cast<int16_t>(rotation == 1 ? 4 : rotation - 1);
    return static_cast<int16_t>(rotation == 4 ? 1 : rotation + 1);
}

// The drawn angle at which a rotation rests.
int32_t AngleOf(int16_t rotation) {
    switch (rotation) {
    case 1: return kAngleAbove;
    case 2: return kAngleLeft;
    case 3: return kAngleBelow;
    default: return kAngleRight;
    }
}

} // namespace

void CPlayer::GiveMeARandomCritter(CPlayer *other) {
    if (IsLoser() || other->IsLoser()) return;
    sHand &hand = _critterInHand;
    hand.speedx = 0.0f;
    hand.speedy = _speedLevel;
    hand.x = kSpawnX;
    hand.y = 0.0f;
    hand.rotation = 1;
    hand.speedfactor = 1;
    hand.x2 = hand.x;
    hand.y2 = hand.y - CELL_HEIGHT; // the second critter starts above the well
    hand.critter[0].yFall = 0;
    hand.critter[1].yFall = 0;
    hand.sineSpeed = 0;
    hand.sineAround = kAngleAbove;

    // The first read of a new position makes the pair, so the reads keep this order.
    CDistributor &queue = Match().queue;
    const int32_t at = _currentPieceInPot;
    sCritter &first = hand.critter[0];
    sCritter &second = hand.critter[1];
    first.type = queue.GetCritterType(_gameMode, 0, at);
    first.color = queue.GetCritterColor(_gameMode, 0, at);
    second.type = queue.GetCritterType(_gameMode, 1, at);
    second.color = queue.GetCritterColor(_gameMode, 1, at);
    first.anim = queue.GetCritterAnim(_gameMode, 0, at);
    second.anim = queue.GetCritterAnim(_gameMode, 1, at);
    first.minAnim = queue.GetCritterMinAnim(_gameMode, 0, at);
    second.minAnim = queue.GetCritterMinAnim(_gameMode, 1, at);
    first.maxAnim = queue.GetCritterMaxAnim(_gameMode, 0, at);
    second.maxAnim = queue.GetCritterMaxAnim(_gameMode, 1, at);

    _correctionTimer = kLockDelay;
    _currentPieceInPot += 1;
    _comboValue = 0; // a new pair ends the chain
}

void CPlayer::DoInputCritterInHand() {
    sHand &hand = _critterInHand;
    if (hand.critter[0].type == CRITTER_EMPTY) return;
    if (_playerMode == MODE_COMPUTER) {
        ComputerPlays();
        return;
    }
    if (_playerMode == MODE_NETWORK) {
        hand.speedy = _speedLevel;
        if (anticipateMove()) MoveCritterInHand();
        return;
    }

    // Turning is edge-triggered; both turns share one flag, and with both held
    // the turn of old wins. With the wall kick, a press soon after a refused turn
    // turns the pair half round.
    const bool turnOn = IsKeyDown(KEY_ROTATE);
    const bool turnPressed = (turnOn || IsKeyDown(KEY_ROTATE_BACK)) && !oldSpaceBarState;
    oldSpaceBarState = turnOn || IsKeyDown(KEY_ROTATE_BACK);
    if (turnPressed && !_handling.wallKick) {
        RotateCritterInHand(turnOn ? kTurnOn : kTurnBack);
    } else if (turnPressed && hand.sineSpeed == 0) {
        const bool turned = _halfTurnWindow > 0 ? HalfTurn() : RotateCritterInHand(turnOn ? kTurnOn : kTurnBack);
        _halfTurnWindow = turned ? 0 : _handling.halfTurnFrames;
    } else if (_halfTurnWindow > 0) {
        --_halfTurnWindow;
    }
    CalculateCritter2Position();

    // A slide starts only from rest and then runs to the next column on its own.
    // With a repeat delay, a held key starts the next one only once it has been
    // held longer than the delay: a press moves exactly one column.
    _leftHeld = CountHeld(IsKeyDown(KEY_LEFT), _leftHeld);
    _rightHeld = CountHeld(IsKeyDown(KEY_RIGHT), _rightHeld);
    if (_handling.quickStep) {
        // Both due, left wins unless it was refused.
        const bool leftDue = StepDue(_leftHeld);
        const bool rightDue = StepDue(_rightHeld);
        if (!(leftDue && StepSideways(-1)) && rightDue) StepSideways(1);
        hand.speedfactor = IsKeyDown(KEY_DOWN) ? kDropFactor : 1;
        MoveCritterInHand();
        return;
    }
    const int32_t delay = _handling.repeatDelay;
    const auto mayStart = [delay](int32_t held) { return delay == 0 || held == 1 || held > delay; };
    if (IsKeyDown(KEY_LEFT) && hand.speedx == 0.0f && mayStart(_leftHeld)) {
        hand.speedx = -kSlideSpeed;
        if (!anticipateMove()) hand.speedx = 0.0f;
    }
    if (IsKeyDown(KEY_RIGHT) && hand.speedx == 0.0f && mayStart(_rightHeld)) {
        hand.speedx = kSlideSpeed;
        if (!anticipateMove()) hand.speedx = 0.0f;
    }
    hand.speedfactor = IsKeyDown(KEY_DOWN) ? kDropFactor : 1;
    MoveCritterInHand();
}

void CPlayer::MoveCritterInHand() {
    sHand &hand = _critterInHand;

    // The drawn angle turns towards the new rotation and rests on a quarter:
    // down for the turn of old, up for the turn back. Right rests at 0 coming
    // down and at a full turn coming up.
    if (hand.sineSpeed != 0) {
        const int32_t right = hand.sineSpeed > 0 ? kAngleRight : kFullTurn;
        for (int32_t step = 0; step < kTurnStepsPerFrame; ++step) {
            hand.sineAround -= hand.sineSpeed;
            const int32_t a = hand.sineAround;
            if (a == kAngleAbove || a == kAngleLeft || a == kAngleBelow || a == right) {
                hand.sineSpeed = 0;
                break;
            }
            if (a < 0) hand.sineAround = kFullTurn;
            if (a > kFullTurn) hand.sineAround = 0;
        }
    }

    hand.x += hand.speedx;
    CalculateCritter2Position();
    if (!CanMoveX()) {
        hand.speedx = 0.0f;
        CalculateCritter2Position();
    }

    float dy = static_cast<float>(hand.speedfactor) * hand.speedy;
    if (dy > kLargestFallStep) dy = kLargestFallStep;
    hand.y += dy;
    CalculateCritter2Position();

    if (!CanMoveY()) {
        if (_correctionTimer == kLockDelay) adjustCritterInHand();
        hand.speedy = 0.0f;
        _correctionTimer -= 1;
    } else {
        // The fall speed is renewed only on a column, so a slide ends before it falls on.
        if (OnColumn(hand.x)) hand.speedy = _speedLevel;
        _correctionTimer = kLockDelay;
    }

    if (_correctionTimer < kLockDelay) {
        if (IsKeyDown(KEY_DOWN)) _correctionTimer -= kDropLockSpeedUp;
        if (_correctionTimer <= 0) {
            CalculateCritter2Position();
            _correctionTimer = kLockDelay;
            FlattenSingleCritter(hand.critter[0], Trunc(hand.x), Trunc(hand.y));
            FlattenSingleCritter(hand.critter[1], Trunc(hand.x2), Trunc(hand.y2));
            hand.critter[0].type = CRITTER_EMPTY;
        }
    }

    CalculateCritter2Position();
    if (OnColumn(hand.x)) hand.speedx = 0.0f;
}

// Looks at the settled critters only, not at the walls.
bool CPlayer::anticipateMove() {
    const sHand &hand = _critterInHand;
    const float dx = kLookAhead * hand.speedx;
    const float dy = kLookAhead * hand.speedy * static_cast<float>(hand.speedfactor);
    if (HitOtherCritter(Trunc(hand.x + dx), Trunc(hand.y + dy))) return false;
    if (HitOtherCritter(Trunc(hand.x2 + dx), Trunc(hand.y2 + dy))) return false;
    return true;
}

// False also when the pair merely stands at a wall; the caller then stops the slide.
bool CPlayer::CanMoveX() {
    sHand &hand = _critterInHand;
    if (HitOtherCritter(Trunc(hand.x), Trunc(hand.y)) || HitOtherCritter(Trunc(hand.x2), Trunc(hand.y2))) {
        hand.x -= hand.speedx;
        hand.speedx = 0.0f;
        CalculateCritter2Position();
        return false;
    }
    if (hand.x <= 0.0f) {
        hand.x = 0.0f;
        return false;
    }
    if (hand.x2 <= 0.0f) {
        hand.x2 = 0.0f;
        CalculatePosition1From2();
        return false;
    }
    if (hand.x >= kRightmostX) {
        hand.x = kRightmostX;
        return false;
    }
    if (hand.x2 >= kRightmostX) {
        hand.x2 = kRightmostX;
        CalculatePosition1From2();
        return false;
    }
    return true;
}

bool CPlayer::CanMoveY() {
    sHand &hand = _critterInHand;
    if (HitOtherCritterY()) return false;
    if (hand.y >= kBottomY) {
        hand.y = kBottomY;
        return false;
    }
    if (hand.y2 >= kBottomY) {
        hand.y2 = kBottomY;
        CalculatePosition1From2();
        return false;
    }
    return true;
}

bool CPlayer::HitOtherCritter(int32_t sx, int32_t sy) {
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        if (_critters[i].type == CRITTER_EMPTY) continue;
        const int32_t left = GetCritterLeft(i);
        const int32_t top = GetCritterTop(i);
        if (KCollision::RectOverlap(left, top, left + CELL_WIDTH, top + CELL_HEIGHT, sx, sy, sx + CELL_WIDTH,
                                    sy + CELL_HEIGHT))
            return true;
    }
    return false;
}

// Rows come from truncation, so a pair rests as soon as either critter enters a row
// whose cell below is taken; either critter alone can hold the pair up.
bool CPlayer::HitOtherCritterY() {
    const sHand &hand = _critterInHand;
    if (HitOtherCritter(Trunc(hand.x), Trunc(hand.y)) || HitOtherCritter(Trunc(hand.x2), Trunc(hand.y2))) return true;
    const int32_t below1 = (Trunc(hand.y) / CELL_HEIGHT + 1) * GRID_COLUMNS + Trunc(hand.x) / CELL_WIDTH;
    if (below1 < 0 || below1 >= GRID_CELLS || _critters[below1].type != CRITTER_EMPTY) return true;
    const int32_t below2 = (Trunc(hand.y2) / CELL_HEIGHT + 1) * GRID_COLUMNS + Trunc(hand.x2) / CELL_WIDTH;
    if (below2 >= GRID_CELLS || (below2 >= 0 && _critters[below2].type != CRITTER_EMPTY)) return true;
    return false;
}

// Without the wall kick a turn that does not fit is refused. With it, the turn is
// tried once more with the pair one column away from the side the second critter
// swings through: a turn into or out of "left" pushes the pair right, one into or out
// of "right" pushes it left.
bool CPlayer::RotateCritterInHand(int32_t direction) {
    sHand &hand = _critterInHand;
    if (hand.sineSpeed != 0) return false; // the previous quarter turn is still drawn
    if (TurnInPlace(direction)) return true;
    if (!_handling.wallKick) return false;
    const int16_t next = NextRotation(hand.rotation, direction);
    const int16_t across = hand.rotation == 2 || hand.rotation == 4 ? hand.rotation : next;
    const float away = across == 2 ? CELL_WIDTH : -CELL_WIDTH;
    const float oldX = hand.x;
    hand.x += away;
    CalculateCritter2Position();
    if (InsideWalls(hand.x) && !HitOtherCritter(Trunc(hand.x), Trunc(hand.y)) && TurnInPlace(direction)) return true;
    hand.x = oldX;
    CalculateCritter2Position();
    return false;
}

bool CPlayer::TurnInPlace(int32_t direction) {
    sHand &hand = _critterInHand;
    if (!willBeAbleToRotate(direction)) return false;
    const int16_t oldRotation = hand.rotation;
    hand.rotation = NextRotation(hand.rotation, direction);
    const bool turned = CanRotate();
    if (!turned) {
        hand.rotation = oldRotation;
        hand.sineSpeed = 0;
    } else {
        hand.sineSpeed = direction == kTurnBack ? -1 : 1;
        Match().Hear(SOUND_ROTATE, 2);
    }
    CalculateCritter2Position();
    return turned;
}

// The second critter goes over to the other side of the first; where that does not
// fit (a pair upright in a one-column gap, resting on the stack) the two critters
// change places instead, which the pair's own two cells always hold. The turn shows
// at once.
bool CPlayer::HalfTurn() {
    sHand &hand = _critterInHand;
    const sHand before = hand;
    hand.rotation = NextRotation(NextRotation(hand.rotation, kTurnOn), kTurnOn);
    CalculateCritter2Position();
    if (!InsideWalls(hand.x2) || hand.y2 > kBottomY || HitOtherCritter(Trunc(hand.x2), Trunc(hand.y2))) {
        hand.x = before.x2;
        hand.y = before.y2;
        CalculateCritter2Position();
    }
    if (!CanRotate()) {
        hand = before;
        return false;
    }
    Match().Hear(SOUND_ROTATE, 2);
    hand.sineAround = AngleOf(hand.rotation);
    hand.sineSpeed = 0;
    return true;
}

// A step lands at once where the pair fits, walls and settled critters alike.
bool CPlayer::StepSideways(int32_t direction) {
    sHand &hand = _critterInHand;
    const float dx = static_cast<float>(direction * CELL_WIDTH);
    if (!InsideWalls(hand.x + dx) || !InsideWalls(hand.x2 + dx)) return false;
    if (HitOtherCritter(Trunc(hand.x + dx), Trunc(hand.y)) || HitOtherCritter(Trunc(hand.x2 + dx), Trunc(hand.y2)))
        return false;
    hand.x += dx;
    CalculateCritter2Position();
    return true;
}

// A press steps at once; a held key steps again once it is held longer than the
// repeat delay (and never sooner than the step's own repeat), then every stepFrames.
// The count is folded back so that a key held for minutes still steps.
bool CPlayer::StepDue(int32_t &held) {
    const int32_t every = _handling.stepFrames;
    const int32_t first = std::max(_handling.repeatDelay + 1, 1 + every);
    if (held == first + every) held = first;
    return held == 1 || held == first;
}

// The second critter sweeps through the cell diagonally below on its way down
// and then up the other side: below-left then below-right for the turn of old,
// below-right then below-left for the turn back.
bool CPlayer::willBeAbleToRotate(int32_t direction) {
    const sHand &hand = _critterInHand;
    const int16_t goingDown = direction == kTurnBack ? 4 : 2;
    const float across = direction == kTurnBack ? -CELL_WIDTH : CELL_WIDTH;
    if (hand.rotation == goingDown) return !HitOtherCritter(Trunc(hand.x2), Trunc(hand.y2 + CELL_HEIGHT));
    if (hand.rotation == 3) return !HitOtherCritter(Trunc(hand.x2 + across), Trunc(hand.y2));
    return true;
}

void CPlayer::SetRepeatDelay(int32_t frames) { _handling.repeatDelay = frames > 0 ? frames : 0; }

void CPlayer::SetHandling(const sHandling &handling) {
    _handling = handling.Bounded();
    _halfTurnWindow = 0;
}

// The second critter may stand above the well.
bool CPlayer::CanRotate() {
    const sHand &hand = _critterInHand;
    CalculateCritter2Position();
    if (hand.x2 < 0.0f || hand.x2 > kRightmostX || hand.y2 > kBottomY) return false;
    if (HitOtherCritter(Trunc(hand.x2), Trunc(hand.y2))) return false;
    if (HitOtherCritter(Trunc(hand.x), Trunc(hand.y))) return false;
    Match().Hear(SOUND_ROTATE, 7);
    return true;
}

void CPlayer::CalculateCritter2Position() {
    sHand &hand = _critterInHand;
    hand.x2 = hand.x;
    hand.y2 = hand.y;
    switch (hand.rotation) {
    case 1: hand.y2 = hand.y - CELL_HEIGHT; break;
    case 2: hand.x2 = hand.x - CELL_WIDTH; break;
    case 3: hand.y2 = hand.y + CELL_HEIGHT; break;
    case 4: hand.x2 = hand.x + CELL_WIDTH; break;
    default: break;
    }
}

void CPlayer::CalculatePosition1From2() {
    sHand &hand = _critterInHand;
    switch (hand.rotation) {
    case 1: hand.y = hand.y2 + CELL_HEIGHT; break;
    case 2: hand.x = hand.x2 + CELL_WIDTH; break;
    case 3: hand.y = hand.y2 - CELL_HEIGHT; break;
    case 4: hand.x = hand.x2 - CELL_WIDTH; break;
    default: break;
    }
}

void CPlayer::adjustCritterInHand() {
    sHand &hand = _critterInHand;
    hand.x = static_cast<float>(Trunc(hand.x) / CELL_WIDTH * CELL_WIDTH);
    hand.y = static_cast<float>(Trunc(hand.y) / CELL_HEIGHT * CELL_HEIGHT);
    CalculateCritter2Position();
}

bool CPlayer::IsKeyDown(int32_t binding) { return (_input >> binding) & 1u; }
