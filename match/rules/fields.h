#ifndef ZIMBREL_MATCH_RULES_FIELDS_H
#define ZIMBREL_MATCH_RULES_FIELDS_H

// Every field of a board, each named once as rule state (what a rule reads, or the
// rules' own count: two machines playing the same keys keep it equal, and the
// whole-state hash takes it) or as what only shows (sparks, wobbles, banners, the
// glow, the star: drawn from the effects stream or moved by the drawing, so the hash
// leaves it out). A visitor has Rule(field) for a number or an array of numbers, and
// Shown(field) for anything else (the board's link to its match too). The layout test holds this list to CPlayer: a
// field added to the board and named here neither way fails it.

#include "match/rules/CPlayer.h"

template <class Critter, class V>
void VisitCritterFields(Critter &c, V &v) {
    v.Rule(c.type);
    v.Rule(c.color);
    v.Shown(c.animInAction);
    v.Shown(c.timer);
    v.Shown(c.maxtimer);
    v.Shown(c.anim);
    v.Shown(c.minAnim);
    v.Shown(c.maxAnim);
    v.Shown(c.spongeValue);
    v.Shown(c.rotationInAction);
    v.Shown(c.angle);
    v.Rule(c.yFall);
    v.Rule(c.willDisappear);
    v.Rule(c.willMoxel);
}

template <class Hand, class V>
void VisitHandFields(Hand &h, V &v) {
    v.Rule(h.speedfactor);
    for (auto &critter : h.critter) VisitCritterFields(critter, v);
    v.Rule(h.rotation);
    v.Rule(h.speedx);
    v.Rule(h.speedy);
    v.Rule(h.x);
    v.Rule(h.y);
    v.Rule(h.x2);
    v.Rule(h.y2);
    v.Rule(h.sineAround);
    v.Rule(h.sineSpeed);
}

template <class Malus, class V>
void VisitMalusFields(Malus &m, V &v) {
    v.Rule(m.alive);
    v.Rule(m.x);
    v.Rule(m.y);
    v.Rule(m.timer);
    v.Rule(m.frame);
    v.Rule(m.maxFrame);
    v.Rule(m.toBlack);
    v.Shown(m.flipx);
    v.Rule(m.speed);
    v.Shown(m.sourceMoxel);
}

template <class Handling, class V>
void VisitHandlingFields(Handling &h, V &v) {
    v.Rule(h.wallKick);
    v.Rule(h.halfTurnFrames);
    v.Rule(h.quickStep);
    v.Rule(h.stepFrames);
    v.Rule(h.repeatDelay);
}

template <class Cell, class V>
void VisitPlanCellFields(Cell &c, V &v) {
    v.Rule(c.type);
    v.Rule(c.color);
}

template <class Search, class V>
void VisitPlanSearchFields(Search &s, V &v) {
    for (auto &cell : s.start.cells) VisitPlanCellFields(cell, v);
    for (auto &cell : s.next) VisitPlanCellFields(cell, v);
    for (auto &cell : s.pair) VisitPlanCellFields(cell, v);
    v.Rule(s.comfort);
    v.Rule(s.ceiling);
    v.Rule(s.fall);
    v.Rule(s.danger);
    v.Rule(s.beamSize);
    v.Rule(s.tried);
    for (auto &place : s.beam) {
        v.Rule(place.column);
        v.Rule(place.rotation);
    }
    v.Rule(s.fired);
    v.Rule(s.score);
}

template <class Board, class V>
void VisitBoardFields(Board &b, V &v) {
    v.Rule(b._computerSpeed);
    v.Rule(b._lose);
    v.Rule(b._victory);
    v.Shown(b._starCompletion);
    v.Rule(b._score);
    v.Rule(b._thisRoundScore);
    v.Rule(b._blacksToSend);
    v.Rule(b._waterToSend);
    v.Rule(b._playerMode);
    v.Rule(b._sndBlackPlayed);
    v.Rule(b.oldSpaceBarState);
    v.Rule(b._currentPieceInPot);
    v.Rule(b._comboValue);
    v.Rule(b._gameMode);
    for (auto &malus : b._maluses) VisitMalusFields(malus, v);
    for (auto &cell : b._critters) VisitCritterFields(cell, v);
    v.Shown(b._sparkLife);
    VisitHandFields(b._critterInHand, v);
    v.Rule(b._correctionTimer);
    v.Rule(b._difficulty);
    v.Rule(b._computerDifficulty);
    v.Rule(b._groupBlob);
    v.Rule(b._groupWater);
    v.Rule(b._waterLevel);
    v.Rule(b._sineScroll);
    v.Rule(b._sineMultiplier);
    v.Rule(b._destWaterLevel);
    v.Rule(b._waterSine);
    v.Rule(b._speedLevel);
    v.Rule(b._waveIntensity);
    v.Rule(b._waveSpeed);
    v.Rule(b._fallingtimer);
    for (auto &staged : b._blackcritters) VisitCritterFields(staged, v);
    v.Rule(b._input);
    v.Rule(b._keySet);
    VisitHandlingFields(b._handling, v);
    v.Rule(b._halfTurnWindow);
    v.Rule(b._leftHeld);
    v.Rule(b._rightHeld);
    v.Rule(b._plans);
    v.Rule(b._plannedPair);
    v.Rule(b._plan.column);
    v.Rule(b._plan.rotation);
    VisitPlanSearchFields(b._planSearch, v);
    v.Shown(b._match); // no state: which match the board plays in
}

#endif
