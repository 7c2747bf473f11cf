// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelManager.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"

#include <cassert>
#include <iostream>

std::function<void()> LevelManager::clearEditorSelection;
LevelManager* LevelManager::instance = nullptr;

namespace {

// Both Gold rows name the same file: 7 initialises its entities and hides the cursor, while 8 only
// parses it, sets the tempo of 118 afterwards and leaves the cursor alone.
constexpr LevelInfo kLevels[] = {
    {level::kSplashScreen, "Resources/Levels/SplashScreen.xml", false, 0, false, false, {}, 0},
    {level::kTeamLogo, "Resources/Levels/TeamLogo.xml", true, 0, false, false, {}, 0},
    {level::kEndScreen, "Resources/Levels/EndScreen.xml", true, 0, false, false, {}, 0},
    {level::kCity, "Resources/Levels/TOLVEN - City.xml", true, 96, false, true, {150.0f, 0.0f, 0.0f}, -1},
    {level::kCarnival,
     "Resources/Levels/TOLVEN - Carnival.xml",
     true,
     134,
     false,
     true,
     {150.0f, 250.0f, 0.0f},
     -1},
    {level::kGold, "Resources/Levels/TOLVEN-Gold.xml", true, 118, false, true, {150.0f, 100.0f, 0.0f}, -1},
    {level::kGoldParsed,
     "Resources/Levels/TOLVEN-Gold.xml",
     false,
     118,
     true,
     true,
     {150.0f, 100.0f, 0.0f},
     0},
    {level::kMainMenu, "Resources/Levels/MainMenu.xml", true, 0, false, false, {}, 1},
    {level::kLevelSelection, "Resources/Levels/LevelSelection.xml", true, 0, false, false, {}, 0},
};

} // namespace

const LevelInfo* FindLevelInfo(int level) {
    for (const auto& info : kLevels) {
        if (info.level == level) {
            return &info;
        }
    }
    return nullptr;
}

LevelManager::LevelManager() {
    assert(instance == nullptr && "only one LevelManager may exist");
    instance = this;
}

LevelManager::~LevelManager() {
    std::cout << "ENDING LEVEL MANAGER" << std::endl;
    if (instance == this) {
        instance = nullptr;
    }
}

void LevelManager::Initialize() {
    levelNumber = level::kSplashScreen;
    LevelMessage message(level::kSplashScreen);
    BroadcastMessage(message);
}

// The number changes at once but the level only at the next Update, so of two requests made before
// it the later one wins. Clearing startUpRequest keeps EndStartUp from withdrawing a request that
// did not come from the team logo.
void LevelManager::RequestLevel(int level) {
    levelNumber = level;
    changeRequest = true;
    startUpRequest = false;
    // Every requester also clears the editor's selected entity.
    if (clearEditorSelection) {
        clearEditorSelection();
    }
}

void LevelManager::RequestReload(const std::string& levelFile) {
    const LevelInfo* info = FindLevelInfo(levelNumber);
    // A parse-only row does not qualify, as going through it would leave the entities
    // uninitialised: the Gold file is reloaded by number under 7, but from the file itself under
    // 8.
    if (info && info->initialise && levelFile == info->file) {
        RequestLevel(levelNumber);
        return;
    }
    reloadFile = levelFile;
    if (clearEditorSelection) {
        clearEditorSelection();
    }
}

void LevelManager::EndStartUp() {
    // The logo's request has already set the number to the main menu's, so the test for 1 or 2
    // below would miss it.
    if (startUpRequest) {
        changeRequest = false;
        startUpRequest = false;
        levelNumber = 0;
    }
    // A number without a level: the timers stand still and nothing is loaded for it.
    if (levelNumber == 1 || levelNumber == 2) {
        levelNumber = 0;
    }
    timer = 0.0f;
}

void LevelManager::Update(float dt) {
    if (!reloadFile.empty()) {
        // Taken out before loading, so a reload asked for during the load waits for the next
        // Update instead of being wiped. A pending level request is carried out after this one.
        const std::string file = std::move(reloadFile);
        reloadFile.clear();
        if (EntityManager::instance) {
            EntityManager::instance->LoadLevel(file);
        }
    }
    if (changeRequest) {
        // Cleared first: loading the level may itself ask for another one.
        changeRequest = false;
        startUpRequest = false;
        LevelMessage message(levelNumber);
        BroadcastMessage(message);
    }
    if (levelNumber == level::kSplashScreen) {
        timer += dt;
        // The test is strict: with a splashTime of 3 and steps of 0.5, the sixth frame reaches 3.0
        // and waits, and the seventh switches.
        if (timer > splashTime) {
            std::cout << "CHANGE LEVEL" << std::endl;
            levelNumber = level::kTeamLogo;
            LevelMessage message(level::kTeamLogo);
            BroadcastMessage(message);
            timer = 0.0f;
        }
    } else if (levelNumber == level::kTeamLogo) {
        timer += dt;
        if (timer > logoTime) {
            std::cout << "CHANGE LEVEL" << std::endl;
            RequestLevel(level::kMainMenu);
            // Set after RequestLevel, which clears it. The number is already the main menu's, so
            // this branch does not run again before the request is carried out.
            startUpRequest = true;
            timer = 0.0f;
        }
    }
}
