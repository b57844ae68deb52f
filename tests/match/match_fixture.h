#ifndef ZIMBREL_TESTS_MATCH_MATCH_FIXTURE_H
#define ZIMBREL_TESTS_MATCH_MATCH_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/render.h"
#include "frontend/settings.h"
#include "kit/KMiscTools.h"
#include "match/game.h"
#include "match/rules/CDistributor.h"
#include "match/rules/CPlayer.h"
#include "tests/match/fake_kit.h"

// Reaches the board's private drawing helpers.
struct CPlayerTestAccess {
    static void DisplayNextHand(CPlayer &p, int32_t left) { p.DisplayNextHand(left); }
    static int32_t GetBlocLeft(CPlayer &p, int32_t bid) { return p.GetBlocLeft(bid); }
    static int32_t GetBlocTop(CPlayer &p, int32_t bid) { return p.GetBlocTop(bid); }
    static void Drawsparks(CPlayer &p, int32_t left) { p.Drawsparks(left); }
    static void DisplayMaluses(CPlayer &p, int32_t left) { p.DisplayMaluses(left); }
    static void AddSpark(CPlayer &p, int32_t x, int32_t y, int32_t anim) { p.AddSpark(x, y, CRITTER_BLOB, 1, anim); }
    static void Animatesparks(CPlayer &p) { p.Animatesparks(); }
    static void AnimateBoules(CPlayer &p) { p.AnimateBoules(); }
};

// Message boxes of the code under test, recorded instead of shown.
inline std::vector<std::string> &MessageBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

// Both boards reset for a blob-mode round, the match pictures "loaded" on the fake kit.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        MessageBoxes().clear();
        KMiscTools::setMessageBoxHook([](const char *caption, const char *) { MessageBoxes().push_back(caption); });
        completeSettings = {7, 9, 2, 4, 0, 1, 0};
        gCurrentLevel = 1;
        gnbPlayers = 1;
        gFinished = false;
        realSkinNumber = 0;
        surf_sprites = Load("data\\gfx\\megaplanche.tga");
        surf_bitmapMain = Load("data\\gfx\\panel1.tga");
        surf_tileDefond = Load("data\\gfx\\tile1.tga");
        for (CPlayer &board : player) {
            board.ResetGame();
            board.setGameMode(GAMEMODE_BLOB);
            board.SetWaterLevel(0.0f);
            board.InitVictories();
            board.ResetScore();
        }
        player[1].setMode(MODE_COMPUTER);
        // The pair the preview shows, made as the match makes it before drawing.
        critterDistributor.Reset();
        critterDistributor.AddCritters(GAMEMODE_BLOB);
        fake::loadedPictures.clear();
    }

    void TearDown() override {
        FreePictures();
        KMiscTools::setMessageBoxHook(nullptr);
    }

    static void FreePictures() {
        for (KGraphic **p : {&surf_sprites, &surf_bitmapMain, &surf_tileDefond, &surf_renderedBackground,
                             &surf_player[0], &surf_player[1]}) {
            delete *p;
            *p = nullptr;
        }
    }

    static KGraphic *Load(const char *name) {
        KGraphic *g = new KGraphic;
        g->loadPicture(name, true, false, true);
        return g;
    }

    // Puts a critter of the given type and colour, at rest, in a cell.
    static sCritter &Place(CPlayer &board, int32_t column, int32_t row, int8_t type, int32_t color, int32_t anim) {
        sCritter &cell = board._critters[row * GRID_COLUMNS + column];
        cell = {};
        cell.type = type;
        cell.color = color;
        cell.anim = cell.minAnim = cell.maxAnim = anim;
        cell.maxtimer = 8;
        return cell;
    }
};

// The tile corner of sprite b on the 1024-wide sheet: 24 tiles a row.
inline float TileLeft(int32_t b) { return static_cast<float>((b % 24) * 42); }
inline float TileTop(int32_t b) { return static_cast<float>((b / 24) * 39); }

#endif
