#ifndef ZIMBREL_BOARD_CPLAYER_H
#define ZIMBREL_BOARD_CPLAYER_H

// One player's well: the grid, the pair in hand, the staged garbage, the water,
// the score and the controls. Every rule acting on a board is a method of CPlayer;
// the methods are split over the match/rules/ sources by topic:
//   model.cpp      construction, reset, scores, victories, key sets, speeds
//   piece.cpp      the pair in hand: hand-out, keys, slides, falls, rotations, lock delay
//   cycle.cpp      the per-frame cycle, gravity, locking into the grid, losing, the drain
//   matching.cpp   the three matching rules and the chain step
//   sponges.cpp    sponge shapes (the sponge table)
//   animation.cpp  idle animations and spins of the grid (the update half of the renderer)
//   effects.cpp    spark bursts and the star fill (the update half of the effects)
//   garbage.cpp    garbage and the scissors and lightning specials
//   water.cpp      the water level
//   computer.cpp   the computer opponent
//   board/render*.cpp, board/effects_draw.cpp   drawing (library zimbrel_board_render)
// Nothing here needs a window: sounds are asked for (match/rules/sounds.h), never
// played; the steering reads the frame's input mask (match/rules/input.h), never the keys.
// All time is counted in frames; positions of the pair are pixels inside the well.

#include <cstdint>

#include "match/rules/handling.h"
#include "match/rules/input.h"
#include "match/rules/link.h"
#include "match/rules/setup.h"

class KGraphic;

// Well geometry: 6 columns by 11 rows of 40 by 38 pixel cells, index = row * 6 + column.
constexpr int32_t GRID_COLUMNS = 6;
constexpr int32_t GRID_ROWS = 11;
constexpr int32_t GRID_CELLS = GRID_COLUMNS * GRID_ROWS;
constexpr int32_t CELL_WIDTH = 40;
constexpr int32_t CELL_HEIGHT = 38;

// Critter type codes.
constexpr int8_t CRITTER_EMPTY = 0;
constexpr int8_t CRITTER_ANIMAL = 1;
constexpr int8_t CRITTER_FOOD = 2;
constexpr int8_t CRITTER_BLOB = 3;
constexpr int8_t CRITTER_SPONGE = 4;
constexpr int8_t CRITTER_DROP = 5;
// A black critter (garbage) is a blob of this colour; it never matches.
constexpr int32_t COLOR_BLACK = 5;

// Board game modes (_gameMode); the front end numbers its modes differently.
constexpr int8_t GAMEMODE_ANIMALS = 0;
constexpr int8_t GAMEMODE_WATER = 1;
constexpr int8_t GAMEMODE_BLOB = 2;

// One cell of the grid, one half of the pair in hand or one staged garbage item.
struct sCritter {
    int8_t type;       // critter type code, 0 = empty
    int32_t color;     // 0 to 4, 5 = black
    bool animInAction; // the sprite animation runs from minAnim to maxAnim
    int32_t timer;     // frames spent on the current animation step
    int32_t maxtimer;  // frames per animation step
    int32_t anim;      // current sprite number
    int32_t minAnim;
    int32_t maxAnim;
    int32_t spongeValue;   // sponge junction shape 0 to 15, added to anim when drawn
    bool rotationInAction; // a blob's spin runs
    float angle;           // spin angle, radians
    int32_t yFall;         // pixels dropped towards the cell below, 0 at rest
    bool willDisappear;    // marked by the animals-and-food rule
    bool willMoxel;        // marked as a group member by the blob and water rules
};

// The falling pair; also the element of the distributor's queue.
struct sHand {
    int32_t speedfactor; // fall multiplier: 1, 12 with the down key, or the computer's speed
    sCritter critter[2]; // [0] the pivot, [1] turns around it; critter[0].type 0 = empty hand
    int16_t rotation;    // second critter: 1 above, 2 left, 3 below, 4 right
    float speedx;        // 0, -4 or +4 pixels per frame
    float speedy;        // base fall speed; 0 while resting
    float x, y;          // first critter's cell, pixels inside the well
    float x2, y2;        // second critter's cell
    int32_t sineAround;  // drawn angle of the second critter, hundredths of a radian
    int32_t sineSpeed;   // 1 while the drawn angle still turns
};

enum ENUMMODE : uint8_t { MODE_COMPUTER = 0, MODE_PLAYER = 1, MODE_NETWORK = 2 };

// One combo banner's fade.
struct sCombo {
    float alpha;
    float speed; // change of alpha per frame; 0 = banner off
};

// A running scissors or lightning animation over a blackened cell.
struct sMalusAnimation {
    bool alive;
    float x, y;    // the blackened cell, pixels inside the well
    int32_t timer; // frames on the current sprite
    int32_t frame; // current sprite
    int32_t maxFrame;
    int32_t toBlack; // cell turned black again when the animation ends
    bool flipx;
    int32_t speed;       // frames per sprite
    int32_t sourceMoxel; // the sprite the critter showed before
};

// A burst of six particles where a critter was destroyed.
struct sSpark {
    bool alive;
    float x[6];
    float y[6];
    float speedx[6];
    float speedy[6];
    float alpha;
    int32_t type;
    int32_t color;
    int32_t anim; // tile drawn for every particle
};

// What a board shows beside its rules, kept by its match beside the rule state
// (sMatch::show) and moved only by what the rules give out (match/boardshow.h) and by the
// drawing: the spark bursts, the two combo banners and the glow of the pair in hand.
struct sBoardShow {
    sSpark sparks[GRID_CELLS];
    sCombo banners[2]; // [0] the short chain's, [1] the long chain's
    float glow = 0.0f;
    float glowSpeed = 0.02f;
};

// A frame of play moves what a board shows on: every live burst one step (effects.cpp).
void StepSparks(sBoardShow &show);

// A burst the rules started: the board, its place in the board's pool, and the burst.
struct sSparkBurst {
    uint8_t side;
    int32_t slot;
    sSpark spark;
};

// A sponge shape: which sides join a same-coloured neighbour.
struct spongeMatrix {
    int16_t value;
    int16_t top;
    int16_t right;
    int16_t bottom;
    int16_t left;
};

// What DisplayMaluses draws for one running special: the scissors' overlay sprite
// (never mirrored) then the special's own sprite, both at one screen position.
struct sMalusSprite {
    int32_t x, y;    // screen position of both sprites' top-left corner
    int32_t overlay; // -1 for none
    int32_t sprite;
    bool flipx; // the special's sprite is mirrored left to right
};

// A computer target: a column, and which critter of the pair matches its top.
struct sPossibility {
    int32_t column;
    int32_t whichCritterInHand;
};

// A place for the pair: the first critter's column and the rotation (second critter
// 1 above, 2 left, 3 below, 4 right).
struct sPlacement {
    int32_t column;
    int16_t rotation;
};

// The planning computer's view of a cell: kind and colour only.
struct sPlanCell {
    int8_t type;
    int8_t color;
};

struct sPlanWell {
    sPlanCell cells[GRID_CELLS];
};

// The planning computer's search for one pair, spread over the pair's first frames
// (match/rules/planner.cpp): what it started from and how far it got, so that a copy
// of the board carries it and the plan depends on the match alone.
constexpr int32_t PLAN_BEAM = 8; // places of the pair in hand the next pair is tried on
struct sPlanSearch {
    sPlanWell start;   // the well as it rests once the pair's landing has resolved
    sPlanCell next[2]; // the next pair, type 0 when none is known
    sPlanCell pair[2]; // the pair in hand
    int32_t comfort;   // height a column holds at ease
    int32_t ceiling;   // tallest stack the well keeps
    float fall;        // pixels a frame the pairs fall
    bool danger;       // any chain is worth firing
    int32_t beamSize;  // places kept, best first
    int32_t tried;     // of them, those the next pair was tried on
    sPlacement beam[PLAN_BEAM];
    int32_t fired[PLAN_BEAM]; // what the pair in hand's own chain is worth there
    int32_t score[PLAN_BEAM]; // the place's worth, with the next pair's best once tried
};

// One row (colour) of a critter sprite table.
struct ssprite {
    int32_t id;
    int32_t anim;
    int32_t minAnim;
    int32_t maxAnim;
};

class CPlayer {
public:
    CPlayer();
    // A copy is the board's whole state and loads or frees nothing.
    CPlayer(const CPlayer &) = default;
    CPlayer &operator=(const CPlayer &) = default;

    // The match it plays in: its random streams, its queue, its sounds and events.
    sMatch &Match() const { return *_match; }
    // Which of its match's boards it is: 1 the right one, 0 the left one (or none).
    int Side() const;
    // What it shows (its match's show of its side).
    sBoardShow &Show() const;

    // model.cpp
    // Seeds the random streams for a new round, then ResetGame.
    void InitPlayer(uint32_t seed);
    // This frame's moves for the steering: ENUM_INPUT bits.
    void SetInput(uint8_t mask);
    void ResetGame();
    void InitVictories();
    int32_t IncreaseVictory(int32_t n);
    void ResetScore();
    int32_t AddScore(int32_t points);
    int32_t GetRoundScore();
    void ResetRoundScore();
    void setGameMode(int8_t mode);
    void setMode(ENUMMODE mode);
    void SetPlayerInput(int32_t id, int32_t nbPlayers);
    void SetComputerSpeed(int32_t speed);
    // The match's rules, for the whole match (its handling is SetHandling's).
    void SetRules(const sMatchSetup &match);
    int32_t GetCritterLeft(int32_t index);
    int32_t GetCritterTop(int32_t index);

    // piece.cpp
    void DoInputCritterInHand();
    void MoveCritterInHand();
    // direction +1 turns the second critter above, left, below, right (the turn of
    // old); -1 the other way round, above, right, below, left. False when the turn
    // was refused or the last one is still drawn.
    bool RotateCritterInHand(int32_t direction = 1);
    void CalculateCritter2Position();
    // Frames a sideways key must be held before the pair slides on past its
    // first column; 0 slides on at once (one column every 10 frames).
    void SetRepeatDelay(int32_t frames);
    // How this board's pair answers its keys (the repeat delay included).
    void SetHandling(const sHandling &handling);

    // cycle.cpp
    bool Animate(CPlayer *other);
    void FlattenSingleCritter(const sCritter &critter, int32_t cx, int32_t cy);
    bool IsLoser();
    bool IsGameFinished(CPlayer *other);
    bool IsThereSomeMoxelLeft(CPlayer *other);

    // garbage.cpp
    void AddBlackCritter(int32_t qty, bool net_addToCounter);
    // The sprites of the special in _maluses[slot] for a well drawn at left; false
    // when that slot runs none.
    bool GetMalusSprite(int32_t slot, int32_t left, sMalusSprite *out);

    // water.cpp
    void InitWater();
    void SetWaterLevel(float level);
    void AnimateWater();
    void AddWater(int32_t amount);
    void DrawWater(KGraphic *picture, int32_t left);
    // Water mode: a critter the grid's drawing would show floating at the top of the
    // screen or above loses the round. The match applies it once a frame after both
    // boards' cycles; the drawing itself only reads the floating positions.
    void CheckFloatingLoss();
    bool IsFloatingOut() const;
    // Water mode: a cell's floating top on screen.
    float FloatingTop(int32_t column, int32_t row, int32_t yFall) const;

    // effects.cpp
    void AnimateStar(CPlayer *otherPlayer);

    // zimbrel_board_render
    void AfficheBoules(int32_t leftIndex);
    void DisplayCritterInHand(float leftIndex);
    void DisplayWinLose(CPlayer *otherPlayer, int32_t leftIndex);
    void DisplayYeah(int32_t leftIndex);
    void DisplayYippee(int32_t leftIndex);
    void DisplayPause(int32_t leftIndex);
    void DisplayNumber(int32_t compteArebour, int32_t leftIndex, int32_t timer);

    // Every field starts zeroed, the group sizes at the game's defaults; InitPlayer and
    // ResetGame run before the first frame.
    int32_t _computerSpeed{};
    bool _lose{};
    int32_t _victory{};
    float _starCompletion{};
    int32_t _score{};
    int32_t _thisRoundScore{};
    int32_t _blacksToSend{};
    int32_t _waterToSend{};
    ENUMMODE _playerMode{};
    bool _sndBlackPlayed{};
    bool oldSpaceBarState{};
    int32_t _currentPieceInPot{}; // 1-based queue position of the next pair to take
    int32_t _comboValue{};        // chain step of the current pair
    int8_t _gameMode{};
    sMalusAnimation _maluses[GRID_CELLS]{};
    sCritter _critters[GRID_CELLS]{};
    // The fade of each burst in the pool, to know a free place; the bursts themselves
    // are what the board shows (Show().sparks).
    float _sparkLife[GRID_CELLS]{};
    sHand _critterInHand{};
    int32_t _correctionTimer{};    // lock delay, 120 frames when full
    int32_t _difficulty{};         // the match's, 0 to 3: animals and foods get garbage from 2 on
    int32_t _computerDifficulty{}; // what this board's computer plays: the match's, or its own
    int32_t _groupBlob{4};         // the smallest group that vanishes in blob mode
    int32_t _groupWater{2};        // and in water mode
    float _waterLevel{};
    float _sineScroll{};
    float _sineMultiplier{};
    float _destWaterLevel{};
    float _waterSine[GRID_COLUMNS * CELL_WIDTH]{};
    float _speedLevel{}; // base fall speed, 0.5 to 5.0 pixels per frame
    float _waveIntensity{};
    float _waveSpeed{};
    int16_t _fallingtimer{}; // frames of the end-of-round drain
    sCritter _blackcritters[GRID_CELLS]{};
    uint8_t _input{};          // this frame's moves, ENUM_INPUT bits
    int32_t _keySet{};         // whose keys steer it: 1 the right-hand set A, 0 set B
    sHandling _handling{};     // how the pair answers the keys
    int32_t _halfTurnWindow{}; // frames left in which a turn press turns the pair half round
    int32_t _leftHeld{};       // frames the left move has been held, this one included
    int32_t _rightHeld{};
    // The planning computer (the difficulty above HARD): whether this board plans, the
    // pair its plan is for (its queue position), the plan and the search behind it.
    bool _plans{};
    int32_t _plannedPair{};
    sPlacement _plan{};
    sPlanSearch _planSearch{};
    CMatchLink _match; // no part of the board's state

private:
    friend struct CPlayerTestAccess;

    // model.cpp
    void increaseDifficulty();

    // piece.cpp
    void GiveMeARandomCritter(CPlayer *other);
    bool anticipateMove();
    bool CanMoveX();
    bool CanMoveY();
    bool HitOtherCritter(int32_t sx, int32_t sy);
    bool HitOtherCritterY();
    bool willBeAbleToRotate(int32_t direction);
    bool CanRotate();
    bool TurnInPlace(int32_t direction);
    bool HalfTurn();
    bool StepSideways(int32_t direction);
    bool StepDue(int32_t &held);
    void CalculatePosition1From2();
    void adjustCritterInHand();
    bool IsKeyDown(int32_t binding);

    // cycle.cpp
    void AnimateField(CPlayer *other);
    void LaunchAnimation(int32_t x, int32_t y);
    void LaunchNeighbourhood(int32_t x, int32_t y);
    bool isStillFalling();
    bool AnyCanStillFall();
    bool canFall(int32_t index);
    void PlayerLoseGame();

    // matching.cpp
    void FindMatches(CPlayer *other);
    void FindMoxelMatches(CPlayer *other);
    void FindWaterMatches(CPlayer *other);
    bool isCompatible(int8_t type, int32_t color, int32_t x, int32_t y);
    void isBlackDestroy(int32_t x, int32_t y);
    bool GoRecurseTheMoxels(int32_t x, int32_t y, int32_t color);
    bool isMoxelCompatible(int32_t x, int32_t y, int32_t color);
    int32_t GoRecurseTheWaterMoxels(int32_t x, int32_t y, int32_t color);
    bool isSame(int32_t x, int32_t y, int32_t color, int8_t type);
    void AbsorbDrops();
    void AbsorbSingleGoutte(int32_t x, int32_t y, int32_t color);
    void CleanWillMoxelGrid();
    bool MoxelCombinaison();
    bool WaterMoxelCombinaison();
    int32_t ChainStep();
    void DestroyBlackNeighbours(int32_t x, int32_t y);

    // sponges.cpp
    void SetSpongeDeform(sCritter *critter, int32_t x, int32_t y);
    void FillSpongeMatrix(spongeMatrix *matrix, int32_t color, int8_t type, int32_t x, int32_t y);

    // animation.cpp
    void AnimateBoules();

    // effects.cpp
    void AddSpark(int32_t x, int32_t y, int8_t type, int32_t color, int32_t animation);
    void Animatesparks();

    // garbage.cpp
    bool addScisors();
    bool addEclair();
    void TurnToBlack(int32_t index);
    void AnimateMaluses();
    void DisplayMaluses(int32_t left);
    bool CanStillFallBlackCritter();
    void TransferBlackCritter();
    bool StartMalus(int32_t firstFrame, int32_t lastFrame, int32_t speed, bool thunder);

    // water.cpp
    void MakeWave();
    void RemoveWater(int32_t amount);
    // FloatingTop; 0 or less loses the round.
    float FloatingTopOrLose(int32_t column, int32_t row, int32_t yFall);

    // computer.cpp
    void ComputerPlays();
    bool FindTopMatch(sPossibility *possibility);
    void PlaceForMatch(sPossibility *possibility);
    void PlaceForSpace();
    int32_t GetTopColorOfColumn(int32_t column);
    int8_t GetTopTypeOfColumn(int32_t column);
    int32_t GetLowerColumn();
    int32_t GetColumnAltitude(int32_t column);
    bool CpuHasCritterUnderHim();
    bool isCritter(int32_t x, int32_t y);
    void SlideTowards(int32_t targetX);
    void PlannerPlays();
    bool SlideEndsAloft(int32_t targetX);

    // zimbrel_board_render
    void DisplayNextHand(int32_t leftIndex);
    int32_t GetBlocLeft(int32_t bid);
    int32_t GetBlocTop(int32_t bid);
    void Drawsparks(int32_t leftIndex);
};

// The two boards of the match the game plays (gMatch.boards): [0] the left well
// (always a human), [1] the right well.
extern CPlayer (&player)[2];

// Critter sprite tables, one row per colour (sprites.cpp).
extern const ssprite spriteAnimo[5];
extern const ssprite spriteFood[5];
extern const ssprite spriteTableBoules[6];
extern const ssprite spriteTableEponges[5];
extern const ssprite spriteTableGouttes[5];

// The sponge shapes, one entry per combination of joined sides (sponges.cpp).
extern const spongeMatrix spMatrix[16];

#endif
