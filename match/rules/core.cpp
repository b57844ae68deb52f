#include "match/rules/core.h"

#include <utility>

#include "match/rules/planner.h"

namespace {

uint32_t NextRoundSeed(sMatch &match) { return match.roundSeed ? match.roundSeed() : 1u; }

// The two reads the preview makes; the first makes the pair when it is new.
void MakePreviewPair(CPlayer &board) {
    for (int32_t critter = 0; critter < 2; ++critter)
        board.Match().queue.GetCritterAnim(board._gameMode, critter, board._currentPieceInPot);
}

} // namespace

void MakePreviewPairs(sMatch &match) {
    for (CPlayer &board : match.boards) MakePreviewPair(board);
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

void SetRoundSeedSource(std::function<uint32_t()> source, sMatch &match) { match.roundSeed = std::move(source); }

sHandling BoardHandling(const sMatchSetup &setup, int32_t side) {
    const bool computer = side == 0 ? setup.computerOnLeft : setup.nbPlayers == 1;
    return computer ? sHandling{} : setup.handling[side].Bounded();
}

// The order of these calls is the game's: each board's reset draws from the seed the
// one before it left.
void StartMatchBoards(const sMatchSetup &setup, sMatch &match) {
    match.nbPlayers = setup.nbPlayers;
    match.level = setup.level;
    match.roundsWon[0] = match.roundsWon[1] = 0;
    match.queue.Reset();
    // Every field of both boards, and what they show, starts as in a game just started:
    // nothing the last match left (a key held as it ended, a timer, the hand, the
    // staged garbage, dead sparks) carries over, so that every match starts from the same
    // state and a replay, or the other machine of an online match, plays it again exactly.
    for (CPlayer &board : match.boards) board = CPlayer{};
    for (sBoardShow &show : match.show) show = sBoardShow{};
    CPlayer &left = match.boards[0];
    CPlayer &right = match.boards[1];
    left.InitPlayer(NextRoundSeed(match));
    left.ResetGame();
    left.SetWaterLevel(0.0f);
    left.setGameMode(setup.boardMode);
    left.SetPlayerInput(2, setup.nbPlayers);
    right.setGameMode(setup.boardMode);
    right.ResetGame();
    right.InitPlayer(NextRoundSeed(match));
    right.SetWaterLevel(0.0f);
    right.SetPlayerInput(1, setup.nbPlayers);
    for (int side = 0; side < 2; ++side) {
        CPlayer &board = match.boards[side];
        board.SetRules(setup);
        board._computerDifficulty =
            setup.computerDifficulty[side] >= 0 ? setup.computerDifficulty[side] : setup.difficulty;
        board.SetHandling(BoardHandling(setup, side));
        board.InitVictories();
        board.ResetScore();
    }
    left.setMode(setup.computerOnLeft ? MODE_COMPUTER : MODE_PLAYER);
    right.setMode(setup.nbPlayers == 1 ? MODE_COMPUTER : MODE_PLAYER);
    SetComputerSpeeds(match);
}

void GlassOpeningFrame(sMatch &match) {
    match.boards[1].AnimateWater();
    match.boards[0].AnimateWater();
    // The preview shows behind the glass too.
    MakePreviewPairs(match);
}

void GlassClosingFrame(sMatch &match) {
    CPlayer *board = match.boards;
    board[0].AnimateStar(&board[1]);
    board[1].AnimateStar(&board[0]);
    GlassOpeningFrame(match);
}

void SetComputerSpeeds(sMatch &match) {
    for (CPlayer &board : match.boards) {
        board.SetComputerSpeed(ComputerSpeedFor(board._computerDifficulty, match.level));
        board._plans = board._computerDifficulty == DIFFICULTY_PLANNER;
    }
}

void MatchFrame(const uint8_t input[2], sMatch &match) {
    match.DropFrameOut();
    // Every frame, so that a new level speeds the computer up at once.
    SetComputerSpeeds(match);
    CPlayer *board = match.boards;
    board[0].SetInput(input[0]);
    board[1].SetInput(input[1]);
    board[0].DoInputCritterInHand();
    board[1].DoInputCritterInHand();
    board[0].Animate(&board[1]);
    board[1].Animate(&board[0]);
    for (CPlayer &each : match.boards) {
        MakePreviewPair(each);
        each.CheckFloatingLoss();
    }
}

// The left board's drain takes one more step here each frame, so after a loss the left
// well empties twice as fast as the right one.
bool RoundIsOver(sMatch &match) {
    CPlayer *board = match.boards;
    return board[0].IsGameFinished(&board[1]) && board[0].IsThereSomeMoxelLeft(&board[1]) &&
           board[1].IsThereSomeMoxelLeft(&board[0]);
}

// Only the left board is asked whether it lost. The loser's total never drops below 0.
void AwardRound(sMatch &match) {
    CPlayer *board = match.boards;
    const int winnerSide = board[0].IsLoser() ? 1 : 0;
    CPlayer &winner = board[winnerSide];
    CPlayer &loser = board[1 - winnerSide];
    match.roundsWon[winnerSide] += 1;
    winner.IncreaseVictory(1);
    winner.AddScore(loser.GetRoundScore());
    loser.AddScore(-loser.GetRoundScore());
    board[0].ResetRoundScore();
    board[1].ResetRoundScore();
}

ENUM_SETEND SetEnd(sMatch &match) {
    CPlayer *board = match.boards;
    if (match.nbPlayers == 1 && board[0].IncreaseVictory(0) >= 2) return SET_LEVEL_UP;
    if (board[0].IncreaseVictory(0) >= 2 || board[1].IncreaseVictory(0) >= 2) return SET_WON;
    return SET_GOES_ON;
}

void ClearVictories(sMatch &match) {
    for (CPlayer &board : match.boards) board.IncreaseVictory(-99);
}

void LevelUpBoards(sMatch &match) {
    ClearVictories(match);
    match.level += 1;
    match.boards[1].ResetScore();
    match.boards[1].ResetRoundScore();
}

void ContinueBoards(sMatch &match) {
    for (CPlayer &board : match.boards) board.ResetScore();
    ClearVictories(match);
}

void StartNextRound(sMatch &match) {
    match.queue.Reset();
    for (CPlayer &board : match.boards) {
        board.InitPlayer(NextRoundSeed(match));
        board.ResetGame();
        board.SetWaterLevel(0.0f);
    }
}

bool PlayRoundEnd(const sRoundEndRules &rules, sMatch &match) {
    AwardRound(match);
    if (rules.closeGlass) {
        rules.closeGlass();
    } else {
        for (int32_t step = 0; step < GLASS_CLOSING_STEPS; ++step) {
            GlassClosingFrame(match);
            if (step < GLASS_CLOSING_FRAMES && rules.onGlassFrame) rules.onGlassFrame();
        }
    }
    const ENUM_SETEND end = SetEnd(match);
    if (rules.holdLevel) {
        if (end != SET_GOES_ON) ClearVictories(match);
    } else if (end == SET_LEVEL_UP) {
        LevelUpBoards(match);
        if (rules.onLevelUp) rules.onLevelUp();
    } else if (end == SET_WON) {
        if (!rules.goOnAfterSet || !rules.goOnAfterSet()) return false;
        ContinueBoards(match);
    }
    StartNextRound(match);
    if (rules.openGlass) {
        rules.openGlass();
    } else {
        for (int32_t frame = 0; frame < GLASS_OPENING_FRAMES; ++frame) {
            GlassOpeningFrame(match);
            if (rules.onGlassFrame) rules.onGlassFrame();
        }
    }
    return true;
}
