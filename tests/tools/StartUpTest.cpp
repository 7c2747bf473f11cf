// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped data in the real game: the start-up screens show their art over the menu music,
// and every level's music layers play in step from the first frame.
#include "Game.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

namespace {

std::string MusicSourceName() {
    AudioComponent* source = AudioSystem::instance ? AudioSystem::instance->GetMusicSource() : nullptr;
    return source && source->sound ? source->sound->name : "";
}

// Runs the game's step without its debug lines; collects what went to stderr.
template <typename Fn> void Quietly(std::string& err, Fn fn) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    fn();
    testing::internal::GetCapturedStdout();
    err += testing::internal::GetCapturedStderr();
}

TEST(StartUpData, SplashThenLogoThenMenuOverOneUnbrokenTrack) {
    std::string err;
    std::unique_ptr<Engine> engine;
    Quietly(err, [&] { engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true}); });
    ASSERT_NE(EntityManager::instance, nullptr);
    ASSERT_NE(AudioSystem::instance, nullptr);

    EXPECT_NE(EntityManager::instance->FindByName("SplashArt"), nullptr);
    EXPECT_EQ(MusicSourceName(), "Menu_Loop_100bpm.ogg");
    Quietly(err, [&] { engine->RunFrames(60); });
    const float splashTime = AudioSystem::instance->GetMusicTime();
    // One frame of sound per frame: 60 frames are a second of music.
    EXPECT_NEAR(splashTime, 60 * kFixedStep, 0.05f);
    const auto& music = AudioSystem::instance->musicList;
    ASSERT_TRUE(music.count("Menu_Loop_100bpm.ogg"));
    EXPECT_FLOAT_EQ(music.at("Menu_Loop_100bpm.ogg")->channel->GetVolume(), 1.0f) << "the splash is heard";
    EXPECT_FLOAT_EQ(music.at("01.Base_Loop_96bpm.ogg")->channel->GetVolume(), 0.0001f)
        << "the levels are not";

    Quietly(err, [&] { engine->RunFrames(130); }); // past the splash's 181 frames
    EXPECT_EQ(LevelManager::instance->levelNumber, 2);
    EXPECT_NE(EntityManager::instance->FindByName("TeamLogoArt"), nullptr);
    EXPECT_EQ(MusicSourceName(), "Menu_Loop_100bpm.ogg");
    // The same track runs on: the logo does not restart the music.
    EXPECT_NEAR(AudioSystem::instance->GetMusicTime(), 190 * kFixedStep, 0.05f);

    Quietly(err, [&] { engine->RunFrames(190); }); // past the logo's 181 frames, then the menu loads
    EXPECT_EQ(LevelManager::instance->levelNumber, 10);
    EXPECT_NE(EntityManager::instance->FindByName("UI_mainMenuBg"), nullptr);
    EXPECT_EQ(MusicSourceName(), "Menu_Loop_100bpm.ogg");

    // Layers of one tempo have one length and started together, so they are at one offset.
    const std::regex tempo("_([0-9]+)bpm\\.");
    std::map<std::string, int64_t> offsetPerTempo;
    for (const auto& [name, sound] : music) {
        SCOPED_TRACE(name);
        ASSERT_NE(sound->channel, nullptr);
        EXPECT_TRUE(sound->channel->IsPlaying());
        std::smatch m;
        ASSERT_TRUE(std::regex_search(name, m, tempo));
        const int64_t offset = sound->channel->GetSampleOffset();
        auto [it, first] = offsetPerTempo.emplace(m[1], offset);
        if (!first) {
            EXPECT_EQ(offset, it->second) << "out of step with the other layers at " << m[1] << " bpm";
        }
    }
    EXPECT_GE(offsetPerTempo.size(), 4u);

    Quietly(err, [&] { engine.reset(); });
    EXPECT_EQ(err.find("CANNOT FIND"), std::string::npos) << err;
}

// The editor's new-level template is playable as it stands: the player falls onto the ground
// and stays there.
TEST(StartUpData, NewLevelPlayerRestsOnTheGround) {
    std::string err;
    std::unique_ptr<Engine> engine;
    Quietly(err, [&] { engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true}); });
    Quietly(err, [&] {
        EntityManager::instance->LoadLevel("Resources/Levels/New.xml");
        engine->RunFrames(120);
    });
    Entity* player = EntityManager::instance->FindByName("PLAYER");
    Entity* ground = EntityManager::instance->FindByName("Ground");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ground, nullptr);
    // Physics tests only the player's box against the ground: the player's controller marks it.
    const bool hasController = std::any_of(player->components.begin(), player->components.end(),
                                           [](const auto& c) { return c->GetID() == "PlayerControllerID"; });
    EXPECT_TRUE(hasController) << "the player template has no PlayerController";
    const Transform* p = player->GetComponent<Transform>();
    const Transform* g = ground->GetComponent<Transform>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    const float feet = p->position.y - p->scale.y / 2;
    const float top = g->position.y + g->scale.y / 2;
    EXPECT_NEAR(feet, top, 3.0f) << "the player fell through or floats";
    EXPECT_EQ(MusicSourceName(), "01.Base_Loop_96bpm.ogg");
    Quietly(err, [&] { engine.reset(); });
    EXPECT_EQ(err.find("CANNOT FIND"), std::string::npos) << err;
}

} // namespace
