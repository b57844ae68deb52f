#include "match/rules/CPlayer.h"

#include "match/rules/match.h"

CPlayer::CPlayer() {
    _sndBlackPlayed = false;
    _gameMode = GAMEMODE_ANIMALS;
    _playerMode = MODE_PLAYER;
    oldSpaceBarState = false;
}

// The effects' stream starts from the same seed, turned, so that a round's sparks and
// wobbles come back with its seed and yet do not echo the rules' draws.
void CPlayer::InitPlayer(uint32_t seed) {
    Match().random = {seed, seed ^ 0x5A17C0DEu};
    ResetGame();
}

int CPlayer::Side() const { return this == &Match().boards[1] ? 1 : 0; }

sBoardShow &CPlayer::Show() const { return Match().show[Side()]; }

void CPlayer::SetInput(uint8_t mask) { _input = mask & INPUT_ALL; }

void CPlayer::ResetGame() {
    _leftHeld = 0;
    _halfTurnWindow = 0;
    _rightHeld = 0;
    _blacksToSend = 0;
    _waterToSend = 0;
    _thisRoundScore = 0;
    _waveIntensity = 0.0f;
    _waveSpeed = 0.0f;
    _computerSpeed = 1;
    _starCompletion = 0.0f;
    _lose = false;
    _fallingtimer = 0;
    _speedLevel = 0.5f;
    _currentPieceInPot = 1;
    _plannedPair = 0; // a new round's first pair is planned afresh
    _planSearch = sPlanSearch{};
    _comboValue = 0;

    // A new round shows no burst or banner of the last one.
    for (float &life : _sparkLife) life = 0.0f;
    sBoardShow &show = Show();
    for (sSpark &spark : show.sparks) spark.alive = false;
    for (sCombo &banner : show.banners) banner = sCombo{0.0f, 0.0f};

    // Two draws per cell although every cell is empty: they advance the generator.
    for (int32_t i = 0; i < GRID_CELLS; ++i) {
        _maluses[i].alive = false;
        _blackcritters[i].type = CRITTER_EMPTY;
        sCritter &cell = _critters[i];
        cell.type = CRITTER_EMPTY;
        cell.timer = Match().RandomBelow(5);
        cell.maxtimer = 8;
        cell.anim = 0;
        cell.color = Match().RandomBelow(5);
        cell.animInAction = false;
        cell.rotationInAction = false;
        cell.willMoxel = false;
        cell.willDisappear = false;
        cell.angle = 0.0f;
        cell.yFall = 0;
    }

    sHand &hand = _critterInHand;
    hand.speedx = 0.0f;
    hand.speedy = _speedLevel;
    hand.x = 120.0f;
    hand.y = 0.0f;
    hand.rotation = 1;
    hand.speedfactor = 1;

    InitWater();

    // An empty hand: the next frame hands out the first pair.
    hand.critter[0].type = CRITTER_EMPTY;
}

void CPlayer::InitVictories() { _victory = 0; }

int32_t CPlayer::IncreaseVictory(int32_t n) {
    _victory += n;
    if (_victory < 0) _victory = 0;
    return _victory;
}

void CPlayer::ResetScore() {
    _score = 0;
    _thisRoundScore = 0;
}

// The round's points are not clamped: the round's loser hands all of them over.
int32_t CPlayer::AddScore(int32_t points) {
    _thisRoundScore += points;
    _score += points;
    if (_score <= 0) _score = 0;
    return _score;
}

int32_t CPlayer::GetRoundScore() { return _thisRoundScore; }

void CPlayer::ResetRoundScore() { _thisRoundScore = 0; }

void CPlayer::setGameMode(int8_t mode) { _gameMode = mode; }

void CPlayer::setMode(ENUMMODE mode) { _playerMode = mode; }

// Alone against the computer the human plays with the cursor keys (set A); with two
// humans the left player takes the letter keys (set B) and the right player the cursor
// keys. Which keys a set holds is the controls' (controls.ini), not the board's.
void CPlayer::SetPlayerInput(int32_t id, int32_t nbPlayers) {
    const bool setA = nbPlayers == 2 ? id == 1 : id != 1;
    _keySet = setA ? 1 : 0;
}

void CPlayer::SetComputerSpeed(int32_t speed) {
    _computerSpeed = speed;
    if (_computerSpeed > 12) _computerSpeed = 12;
    if (_computerSpeed <= 0) _computerSpeed = 1;
}

void CPlayer::SetRules(const sMatchSetup &match) {
    _difficulty = match.difficulty;
    _groupBlob = match.groupBlob;
    _groupWater = match.groupWater;
}

// Each pair handed out makes the next fall a little faster.
void CPlayer::increaseDifficulty() {
    _speedLevel += 0.01f;
    if (_speedLevel > 5.0f) _speedLevel = 5.0f;
}

int32_t CPlayer::GetCritterLeft(int32_t index) { return (index % GRID_COLUMNS) * CELL_WIDTH; }

int32_t CPlayer::GetCritterTop(int32_t index) { return (index / GRID_COLUMNS) * CELL_HEIGHT; }
