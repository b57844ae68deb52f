#include "match/rules/core.h"

#include <utility>

#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "match/rules/planner.h"
#include "match/rules/sounds.h"

int32_t gnbPlayers = 1;
int32_t gCurrentLevel = 1;
int32_t gRoundsWon[2] = {};

namespace {

std::function<uint32_t()> gRoundSeed;

uint32_t NextRoundSeed() { return gRoundSeed ? gRoundSeed() : 1u; }

// The two reads the preview makes; the first makes the pair when it is new.
void MakePreviewPair(CPlayer &board) {
    for (int32_t critter = 0; critter < 2; ++critter)
        critterDistributor.GetCritterAnim(board._gameMode, critter, board._currentPieceInPot);
}

} // namespace

void MakePreviewPairs() {
    for (CPlayer &board : player) MakePreviewPair(board);
}

int8_t BoardGameMode(int32_t gameType) {
    switch (gameType) {
    case 1: return GAMEMODE_ANIMALS;
    case 2: return GAMEMODE_WATER;
    default: return GAMEMODE_BLOB;
    }
}

int32_t MenuGameMode(int8_t boardMode) {
    switch (boardMode) {
    case GAMEMODE_ANIMALS: return 1;
    case GAMEMODE_WATER: return 2;
    default: return 0;
    }
}

void SetRoundSeedSource(std::function<uint32_t()> source) { gRoundSeed = std::move(source); }

sHandling BoardHandling(const sMatchSetup &setup, int32_t side) {
    const bool computer = side == 0 ? setup.computerOnLeft : setup.nbPlayers == 1;
    return computer ? sHandling{} : setup.handling[side].Bounded();
}

// The order of these calls is the game's: each board's reset draws from the seed the
// one before it left.
void StartMatchBoards(const sMatchSetup &setup) {
    gnbPlayers = setup.nbPlayers;
    gCurrentLevel = setup.level;
    gRoundsWon[0] = gRoundsWon[1] = 0;
    critterDistributor.Reset();
    // Every field of both boards, what only shows too, starts as in a game just started:
    // nothing the last match left (a key held as it ended, a timer, the hand, the
    // staged garbage, dead sparks) carries over, so that every match starts from the same
    // state and a replay, or the other machine of an online match, plays it again exactly.
    for (CPlayer &board : player) board = CPlayer{};
    CPlayer &left = player[0];
    CPlayer &right = player[1];
    left.InitPlayer(NextRoundSeed());
    left.ResetGame();
    left.SetWaterLevel(0.0f);
    left.setGameMode(setup.boardMode);
    left.SetPlayerInput(2, setup.nbPlayers);
    right.setGameMode(setup.boardMode);
    right.ResetGame();
    right.InitPlayer(NextRoundSeed());
    right.SetWaterLevel(0.0f);
    right.SetPlayerInput(1, setup.nbPlayers);
    for (int side = 0; side < 2; ++side) {
        CPlayer &board = player[side];
        board.SetRules(setup);
        board._computerDifficulty =
            setup.computerDifficulty[side] >= 0 ? setup.computerDifficulty[side] : setup.difficulty;
        board.SetHandling(BoardHandling(setup, side));
        board.InitVictories();
        board.ResetScore();
    }
    left.setMode(setup.computerOnLeft ? MODE_COMPUTER : MODE_PLAYER);
    right.setMode(setup.nbPlayers == 1 ? MODE_COMPUTER : MODE_PLAYER);
    SetComputerSpeeds();
}

void GlassOpeningFrame() {
    player[1].AnimateWater();
    player[0].AnimateWater();
    // The preview shows behind the glass too.
    MakePreviewPairs();
}

void GlassClosingFrame() {
    player[0].AnimateStar(&player[1]);
    player[1].AnimateStar(&player[0]);
    GlassOpeningFrame();
}

void SetComputerSpeeds() {
    for (CPlayer &board : player) {
        board.SetComputerSpeed(ComputerSpeedFor(board._computerDifficulty, gCurrentLevel));
        board._plans = board._computerDifficulty == DIFFICULTY_PLANNER;
    }
}

void MatchFrame(const uint8_t input[2]) {
    ClearBoardSounds();
    // Every frame, so that a new level speeds the computer up at once.
    SetComputerSpeeds();
    player[0].SetInput(input[0]);
    player[1].SetInput(input[1]);
    player[0].DoInputCritterInHand();
    player[1].DoInputCritterInHand();
    player[0].Animate(&player[1]);
    player[1].Animate(&player[0]);
    for (CPlayer &board : player) {
        MakePreviewPair(board);
        board.CheckFloatingLoss();
    }
}

// The left board's drain takes one more step here each frame, so after a loss the left
// well empties twice as fast as the right one.
bool RoundIsOver() {
    return player[0].IsGameFinished(&player[1]) && player[0].IsThereSomeMoxelLeft(&player[1]) &&
           player[1].IsThereSomeMoxelLeft(&player[0]);
}

// Only the left board is asked whether it lost. The loser's total never drops below 0.
void AwardRound() {
    CPlayer &winner = player[0].IsLoser() ? player[1] : player[0];
    CPlayer &loser = &winner == &player[0] ? player[1] : player[0];
    gRoundsWon[&winner == &player[0] ? 0 : 1] += 1;
    winner.IncreaseVictory(1);
    winner.AddScore(loser.GetRoundScore());
    loser.AddScore(-loser.GetRoundScore());
    player[0].ResetRoundScore();
    player[1].ResetRoundScore();
}

ENUM_SETEND SetEnd() {
    if (gnbPlayers == 1 && player[0].IncreaseVictory(0) >= 2) return SET_LEVEL_UP;
    if (player[0].IncreaseVictory(0) >= 2 || player[1].IncreaseVictory(0) >= 2) return SET_WON;
    return SET_GOES_ON;
}

void ClearVictories() {
    player[0].IncreaseVictory(-99);
    player[1].IncreaseVictory(-99);
}

void LevelUpBoards() {
    ClearVictories();
    gCurrentLevel += 1;
    player[1].ResetScore();
    player[1].ResetRoundScore();
}

void ContinueBoards() {
    player[0].ResetScore();
    player[1].ResetScore();
    ClearVictories();
}

void StartNextRound() {
    critterDistributor.Reset();
    for (CPlayer &board : player) {
        board.InitPlayer(NextRoundSeed());
        board.ResetGame();
        board.SetWaterLevel(0.0f);
    }
}

bool PlayRoundEnd(const sRoundEndRules &rules) {
    AwardRound();
    if (rules.closeGlass) {
        rules.closeGlass();
    } else {
        for (int32_t step = 0; step < GLASS_CLOSING_STEPS; ++step) {
            GlassClosingFrame();
            if (step < GLASS_CLOSING_FRAMES && rules.onGlassFrame) rules.onGlassFrame();
        }
    }
    const ENUM_SETEND end = SetEnd();
    if (rules.holdLevel) {
        if (end != SET_GOES_ON) ClearVictories();
    } else if (end == SET_LEVEL_UP) {
        LevelUpBoards();
        if (rules.onLevelUp) rules.onLevelUp();
    } else if (end == SET_WON) {
        if (!rules.goOnAfterSet || !rules.goOnAfterSet()) return false;
        ContinueBoards();
    }
    StartNextRound();
    if (rules.openGlass) {
        rules.openGlass();
    } else {
        for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) {
            GlassOpeningFrame();
            if (rules.onGlassFrame) rules.onGlassFrame();
        }
    }
    return true;
}
