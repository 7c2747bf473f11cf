// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/LevelManager.h"

#include "engine/Engine.h"
#include "engine/Message.h"

#include <cassert>
#include <iostream>

std::function<void()> LevelManager::clearEditorSelection;
LevelManager* LevelManager::instance = nullptr;

namespace {

constexpr LevelInfo kLevels[] = {
    {1, "Resources/Levels/SplashScreen.xml", false, 0, false, false, {}, 0},
    {2, "Resources/Levels/TeamLogo.xml", true, 0, false, false, {}, 0},
    {3, "Resources/Levels/EndScreen.xml", true, 0, false, false, {}, 0},
    {5, "Resources/Levels/TOLVEN - City.xml", true, 96, false, true, {150.0f, 0.0f, 0.0f}, -1},
    {6, "Resources/Levels/TOLVEN - Carnival.xml", true, 134, false, true, {150.0f, 250.0f, 0.0f}, -1},
    {7, "Resources/Levels/TOLVEN-Gold.xml", true, 118, false, true, {150.0f, 100.0f, 0.0f}, -1},
    {8, "Resources/Levels/TOLVEN-Gold.xml", false, 118, true, true, {150.0f, 100.0f, 0.0f}, 0},
    {10, "Resources/Levels/MainMenu.xml", true, 0, false, false, {}, 1},
    {11, "Resources/Levels/LevelSelection.xml", true, 0, false, false, {}, 0},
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
    levelNumber = 1;
    LevelMessage message(1);
    BroadcastMessage(message);
}

void LevelManager::RequestLevel(int level) {
    levelNumber = level;
    changeRequest = true;
    startUpRequest = false;
    // Every requester also clears the editor's selected entity.
    if (clearEditorSelection) {
        clearEditorSelection();
    }
}

void LevelManager::EndStartUp() {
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
    if (changeRequest) {
        // Cleared first: loading the level may itself ask for another one.
        changeRequest = false;
        startUpRequest = false;
        LevelMessage message(levelNumber);
        BroadcastMessage(message);
    }
    if (levelNumber == 1) {
        timer += dt;
        if (timer > splashTime) {
            std::cout << "CHANGE LEVEL" << std::endl;
            levelNumber = 2;
            LevelMessage message(2);
            BroadcastMessage(message);
            timer = 0.0f;
        }
    } else if (levelNumber == 2) {
        timer += dt;
        if (timer > logoTime) {
            std::cout << "CHANGE LEVEL" << std::endl;
            RequestLevel(10);
            startUpRequest = true;
            timer = 0.0f;
        }
    }
}
