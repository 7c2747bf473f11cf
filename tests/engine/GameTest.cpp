// SPDX-License-Identifier: GPL-3.0-or-later
// The game as the entry point builds it: the seven systems in their order, the splash screen
// parsed and initialised by the time the loop could start, and the goodbye lines at shutdown.
#include "Game.h"
#include "audio/AudioSystem.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "physics/CollisionManager.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(GameTest, SevenSystemsInOrderWithTheSplashScreenReadyThenTornDownLastToFirst) {
    testing::internal::CaptureStdout();
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    const std::string startUp = testing::internal::GetCapturedStdout();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Engine::instance, engine.get());

    std::vector<std::string> names;
    for (const auto& system : engine->GetSystems()) {
        names.push_back(system->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Windows", "InputManager", "CollisionManager", "LevelManager",
                                               "Factory", "Graphics", "AudioSystem"}));
    ASSERT_EQ(engine->GetSystems().size(), 7u);
    const std::vector<System*> instances = {
        WindowsSystem::instance, InputManager::instance, CollisionManager::instance, LevelManager::instance,
        EntityManager::instance, Graphics::instance,     AudioSystem::instance};
    for (size_t i = 0; i < instances.size(); ++i) {
        EXPECT_EQ(engine->GetSystems()[i].get(), instances[i]) << names[i];
    }

    // The level manager asked for the splash screen; the entity manager's own Initialize, which
    // comes later, initialised it, and the renderer's found its camera.
    EXPECT_EQ(LevelManager::instance->levelNumber, 1);
    EXPECT_EQ(EntityManager::instance->currentLevelFile, "Resources/Levels/SplashScreen.xml");
    EXPECT_NE(startUp.find("Name: CAMERA\nID: 1\nParent: None\n"), std::string::npos) << startUp;
    Entity* camera = EntityManager::instance->FindByName("CAMERA");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->transform, nullptr);
    EXPECT_EQ(Graphics::instance->camera, camera->GetComponent<CameraComponent>());

    testing::internal::CaptureStdout();
    engine->DestroySystems();
    const std::string shutdown = testing::internal::GetCapturedStdout();
    // The entity manager goes before the level manager, and nothing after them says anything.
    const std::string goodbye = "ENDING ENTITYMANAGER\nENDING LEVEL MANAGER\n";
    ASSERT_GE(shutdown.size(), goodbye.size()) << shutdown;
    EXPECT_EQ(shutdown.substr(shutdown.size() - goodbye.size()), goodbye) << shutdown;
    EXPECT_EQ(WindowsSystem::instance, nullptr);
    EXPECT_EQ(InputManager::instance, nullptr);
    EXPECT_EQ(CollisionManager::instance, nullptr);
    EXPECT_EQ(LevelManager::instance, nullptr);
    EXPECT_EQ(EntityManager::instance, nullptr);
    EXPECT_EQ(Graphics::instance, nullptr);
    EXPECT_EQ(AudioSystem::instance, nullptr);
}

} // namespace
