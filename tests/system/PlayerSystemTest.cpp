// SPDX-License-Identifier: GPL-3.0-or-later
#include "Game.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/Sprite.h"
#include "hazards/MovingPlatform.h"
#include "hazards/TransitionMusic.h"
#include "physics/RigidBody.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Box half heights of the fixtures: the player's 48, the ground's 32 around y -100.
constexpr float kPlayerHalfHeight = 48.0f;
constexpr float kGroundTop = -68.0f;
// A resting box sits within about a unit of the surface: pushed apart a little, sunk by the slop.
constexpr float kCushion = 1.5f;

// The whole game, hidden, with frame-stepped audio over generated two-second tracks at tempo
// 960 (TotalBeat 4: slots of 0.0625 s, 8 bars to the track), playing one fixture level.
class PlayerGame {
public:
    // A fixture under tests/data/gameplay, or a file by its absolute path.
    explicit PlayerGame(const std::string& fixture) {
        const std::string folder =
            test::MakeAudioFolder(test::TempDir() + "/audio",
                                  {{"base.wav", 2.0, 220.0, test::AudioFormat::Wav},
                                   {"next.wav", 2.0, 330.0, test::AudioFormat::Wav}},
                                  {{"placeholder_JUMP.ogg", 0.2, 880.0, test::AudioFormat::Ogg},
                                   {"placeholder_damaged.ogg", 0.2, 880.0, test::AudioFormat::Ogg},
                                   {"playerReflect.ogg", 0.2, 880.0, test::AudioFormat::Ogg},
                                   {"riser.wav", 0.2, 880.0, test::AudioFormat::Wav}});
        testing::internal::CaptureStdout();
        engine =
            CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true, .audioFolder = folder});
        // Opened as the editor opens a file: the start-up screens must not replace it.
        LevelManager::instance->levelNumber = 0;
        EntityManager::instance->tempo = 960;
        EntityManager::instance->LoadLevel(fixture.front() == '/' ? fixture
                                                                  : test::DataPath("gameplay/" + fixture));
        testing::internal::GetCapturedStdout();
        player = EntityManager::instance->FindByName("PLAYER");
    }
    ~PlayerGame() {
        testing::internal::CaptureStdout();
        engine->DestroySystems();
        testing::internal::GetCapturedStdout();
    }
    void Run(int frames) {
        testing::internal::CaptureStdout();
        engine->RunFrames(frames);
        testing::internal::GetCapturedStdout();
    }
    void Key(int virtualKey, bool down) {
        MessageCharacterKey message(virtualKey, down);
        BroadcastMessage(message);
    }
    Vector3 Position() const { return player->transform->position; }
    PlayerController* Controller() const { return player->GetComponent<PlayerController>(); }
    Entity* Find(const std::string& name) const { return EntityManager::instance->FindByName(name); }

    std::unique_ptr<Engine> engine;
    Entity* player = nullptr;
};

TEST(PlayerSystemTest, APlayerDroppedAboveTheGroundLandsAndStays) {
    PlayerGame game("player_ground.xml");
    ASSERT_NE(game.player, nullptr);
    ASSERT_NE(game.Controller(), nullptr);
    game.Run(90);
    EXPECT_TRUE(game.Controller()->grounded);
    std::vector<float> feet;
    for (int i = 0; i < 60; ++i) {
        game.Run(1);
        feet.push_back(game.Position().y - kPlayerHalfHeight);
    }
    const auto [low, high] = std::minmax_element(feet.begin(), feet.end());
    EXPECT_GT(*low, kGroundTop - 1.0f) << "never sinks into the ground";
    EXPECT_LT(*high, kGroundTop + kCushion) << "and never floats above it";
    EXPECT_LT(*high - *low, 0.5f) << "no bouncing";
    EXPECT_EQ(game.Position().x, 0.0f);
}

TEST(PlayerSystemTest, RunningRightIntoTheExitLoadsLevelSix) {
    PlayerGame game("player_ground.xml");
    game.Run(60);
    ASSERT_TRUE(game.Controller()->grounded);
    game.Key(VK_RIGHT, true);
    const std::string start = EntityManager::instance->currentLevelFile;
    int frames = 0;
    float lastX = 0.0f;
    while (EntityManager::instance->currentLevelFile == start && frames < 120) {
        lastX = game.Position().x;
        game.Run(1);
        ++frames;
    }
    EXPECT_EQ(EntityManager::instance->currentLevelFile, "Resources/Levels/TOLVEN - Carnival.xml");
    EXPECT_EQ(LevelManager::instance->levelNumber, 6);
    // The boxes meet once the player has run 200 - 32 - 24 = 144 units: just under a second.
    EXPECT_GT(lastX, 140.0f);
    EXPECT_LT(lastX, 150.0f);
}

TEST(PlayerSystemTest, APlayerHurtFarFromItsCheckpointLandsOnTheGroundThere) {
    // Two grounds 4000 units apart: far more than the collision region around the camera.
    PlayerGame game("far_respawn.xml");
    game.Run(60);
    ASSERT_TRUE(game.Controller()->grounded);
    game.Controller()->respawnPoint = Vector3(4000.0f, 60.0f, 0.0f);
    game.Controller()->Hurt();
    game.Run(120);
    EXPECT_NEAR(game.Position().x, 4000.0f, 1.0f);
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, kGroundTop, kCushion) << "landed on the far ground";
    game.Run(60);
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, kGroundTop, kCushion) << "and stays on it";
    EXPECT_TRUE(game.Controller()->grounded);
}

TEST(PlayerSystemTest, AOneWayPlatformLetsThePlayerJumpThroughFromBelowAndLandOnIt) {
    PlayerGame game("one_way.xml");
    game.Run(60);
    ASSERT_TRUE(game.Controller()->grounded);
    const float standing = game.Position().y;
    EXPECT_NEAR(standing - kPlayerHalfHeight, kGroundTop, kCushion);
    game.Key(VK_SPACE, true);
    game.Run(2);
    game.Key(VK_SPACE, false);
    float highest = standing;
    for (int i = 0; i < 150; ++i) {
        game.Run(1);
        highest = std::max(highest, game.Position().y);
    }
    // It rose with its lower edge above the platform's centre (80), so it came through from below...
    EXPECT_GT(highest - kPlayerHalfHeight, 80.0f);
    // ...and now stands on the platform's top (90) instead of the ground.
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, 90.0f, kCushion);
    game.Run(30);
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, 90.0f, kCushion);
}

TEST(PlayerSystemTest, APlayerOnAMovingPlatformRidesAlong) {
    PlayerGame game("moving_platform.xml");
    Entity* platform = game.Find("MovingPlatform");
    ASSERT_NE(platform, nullptr);
    // The platform's beat is slot 16: one second in.
    game.Run(50);
    EXPECT_EQ(platform->transform->position.x, 0.0f);
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, 10.0f, kCushion) << "landed on the platform";
    EXPECT_TRUE(game.Controller()->grounded);
    game.Run(70);
    EXPECT_GT(platform->transform->position.x, 190.0f) << "the platform went right";
    EXPECT_NEAR(game.Position().x, platform->transform->position.x, 15.0f) << "and the player with it";
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, 10.0f, kCushion);
}

// The moving-platform fixture with the player's rigid body after its controller instead of
// before it, written to a temporary file.
std::string ControllerFirstPlatformFixture() {
    std::ifstream in(test::DataPath("gameplay/moving_platform.xml"));
    std::stringstream text;
    text << in.rdbuf();
    std::string level = text.str();
    const size_t player = level.find("<Object Name=\"PLAYER\">");
    const size_t body = level.find("    <Component Name=\"RigidBodyID\"", player);
    const size_t bodyEnd = level.find('\n', body) + 1;
    const size_t controller = level.find("    <Component Name=\"PlayerControllerID\"", player);
    const size_t controllerEnd = level.find('\n', controller) + 1;
    if (player == std::string::npos || body == std::string::npos || controller == std::string::npos ||
        !(body < controller)) {
        return std::string();
    }
    const std::string bodyLine = level.substr(body, bodyEnd - body);
    level.insert(controllerEnd, bodyLine);
    level.erase(body, bodyEnd - body);
    const std::string path = test::TempDir() + "/moving_platform_controller_first.xml";
    std::ofstream(path) << level;
    return path;
}

TEST(PlayerSystemTest, AWalkOnAMovingPlatformAddsToTheRideWhicheverComponentComesFirst) {
    struct Case {
        const char* order;
        std::string fixture;
    };
    const std::vector<Case> cases = {{"body before controller", "moving_platform.xml"},
                                     {"controller before body", ControllerFirstPlatformFixture()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_FALSE(c.fixture.empty());
        PlayerGame game(c.fixture);
        Entity* platform = game.Find("MovingPlatform");
        ASSERT_NE(platform, nullptr);
        // The platform leaves at one second; a few frames later it is under way at 300 units/s.
        game.Run(66);
        ASSERT_EQ(platform->GetComponent<RigidBody>()->velocity.x, 300.0f);
        ASSERT_TRUE(game.Controller()->grounded);
        const float before = game.Position().x - platform->transform->position.x;
        game.Key(VK_RIGHT, true);
        game.Run(15);
        const float walked = game.Position().x - platform->transform->position.x - before;
        // A quarter second at 150 units/s on top of the ride: about 37 units along the platform.
        EXPECT_NEAR(walked, 150.0f * 15.0f * kFixedStep, 8.0f);
        EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, 10.0f, kCushion) << "still on the platform";
        game.Key(VK_RIGHT, false);
        game.Run(1);
        const float stopped = game.Position().x - platform->transform->position.x;
        game.Run(5);
        EXPECT_NEAR(game.Position().x - platform->transform->position.x, stopped, 1.0f)
            << "letting go rides along again";
    }
}

TEST(PlayerSystemTest, ADeadlyLanternSendsThePlayerBackToTheLastCheckpoint) {
    PlayerGame game("lantern_checkpoint.xml");
    game.Run(20);
    game.Key(VK_RIGHT, true);
    bool respawned = false;
    float furthest = 0.0f;
    for (int i = 0; i < 150 && !respawned; ++i) {
        game.Run(1);
        furthest = std::max(furthest, game.Position().x);
        respawned = game.Controller()->hurt;
    }
    ASSERT_TRUE(respawned);
    EXPECT_GT(furthest, 190.0f) << "it reached the lantern (260 - 32 - 24 = 204)";
    EXPECT_EQ(game.Controller()->respawnPoint, Vector3(100.0f, 0.0f, 0.0f));
    // The lantern's contact is still resolved in that pass and nudges it by the overlap's share.
    EXPECT_NEAR(game.Position().x, 100.0f, 2.0f);
    EXPECT_NEAR(game.Position().y, 0.0f, 2.0f);
    EXPECT_EQ(game.Find("CheckPoint")->GetComponent<Sprite>()->currentAnimation, 1);
}

TEST(PlayerSystemTest, ATransitionSwitchesTheCameraMusicFromTheStartAndRewindsThePlatforms) {
    PlayerGame game("transition.xml");
    auto* transition = game.Find("TransitionSave")->GetComponent<TransitionMusic>();
    Entity* platformEntity = game.Find("MovingPlatform");
    auto* platform = platformEntity->GetComponent<MovingPlatform>();
    AudioComponent* music = game.Find("CAMERA")->GetComponent<AudioComponent>();
    ASSERT_NE(music, nullptr);
    // Standing in the trigger arms it; its beat (slot 20, 1.25 s) fires it.
    int frames = 0;
    while (!transition->done && frames < 120) {
        game.Run(1);
        ++frames;
    }
    ASSERT_TRUE(transition->done);
    EXPECT_NEAR(frames * kFixedStep, 1.25f, 0.1f);
    EXPECT_EQ(music->sound->name, "next.wav");
    EXPECT_EQ(AudioSystem::instance->GetMusicSource(), music);
    EXPECT_LT(AudioSystem::instance->GetMusicTime(), 0.02f);
    EXPECT_EQ(LevelManager::instance->currentSection, 1);
    // Before the switch it had gone to the first two waypoints; it heads for the first again.
    EXPECT_EQ(platform->waypointIndex, 0);
    EXPECT_LT(platformEntity->transform->position.x, -90.0f);
    float vx = 0.0f;
    for (int i = 0; i < 10 && vx == 0.0f; ++i) {
        game.Run(1);
        vx = platformEntity->GetComponent<RigidBody>()->velocity.x;
    }
    EXPECT_EQ(vx, 300.0f) << "towards (100, 300), not on to (-300, 300)";
}

} // namespace

// Landed on from above, a one-way platform is a floor: the player is grounded there, runs and
// stands with their animations and jumps off it again.
TEST(PlayerSystemTest, AOneWayPlatformGroundsThePlayerWhoLandsOnIt) {
    PlayerGame game("one_way.xml");
    game.Run(60);
    game.Key(VK_SPACE, true);
    game.Run(2);
    game.Key(VK_SPACE, false);
    game.Run(150);
    ASSERT_NEAR(game.Position().y - kPlayerHalfHeight, 90.0f, kCushion) << "on the platform";
    EXPECT_TRUE(game.Controller()->grounded);
    Sprite* sprite = game.player->GetComponent<Sprite>();
    EXPECT_EQ(sprite->currentAnimation, 0) << "idle, not the jump pose";
    game.Key(VK_RIGHT, true);
    game.Run(10);
    EXPECT_EQ(sprite->currentAnimation, 1) << "running on it";
    game.Key(VK_RIGHT, false);
    game.Run(5);
    const float standing = game.Position().y;
    game.Key(VK_SPACE, true);
    game.Run(2);
    game.Key(VK_SPACE, false);
    float highest = standing;
    for (int i = 0; i < 30; ++i) {
        game.Run(1);
        highest = std::max(highest, game.Position().y);
    }
    EXPECT_GT(highest, standing + 100.0f) << "a jump from the platform";
}

// A player who walks off a ledge can still jump just after (the coyote window), but not once it
// has been falling for a while.
TEST(PlayerSystemTest, WalkingOffALedgeLeavesAJumpForAMomentOnly) {
    for (int late : {3, 20}) {
        SCOPED_TRACE(testing::Message() << late << " frames after the last landing");
        PlayerGame game("ledge.xml");
        game.Run(60);
        ASSERT_TRUE(game.Controller()->grounded);
        game.Key(VK_LEFT, true);
        // Until the first frame without a landing: the player has left the ground's left end.
        int frames = 0;
        while (game.Controller()->sinceLanding < 1.5f * kFixedStep && frames < 300) {
            game.Run(1);
            ++frames;
        }
        ASSERT_LT(frames, 300);
        game.Run(late - 1);
        game.Key(VK_SPACE, true);
        game.Run(1);
        game.Key(VK_SPACE, false);
        const float pressed = game.Position().y;
        float highest = pressed;
        for (int i = 0; i < 20; ++i) {
            game.Run(1);
            highest = std::max(highest, game.Position().y);
        }
        if (late <= 6) {
            EXPECT_GT(highest, pressed + 50.0f) << "jumped";
        } else {
            EXPECT_LE(highest, pressed) << "no jump in mid-fall";
        }
    }
}

// Off the end of the ground, the player falls until it is more than a screen below the lowest
// floor, then comes back to its respawn point as from a dead zone.
TEST(PlayerSystemTest, APlayerFallingOutOfTheWorldComesBackToItsRespawnPoint) {
    PlayerGame game("ledge.xml");
    game.Run(60);
    game.Key(VK_LEFT, true);
    game.Run(240); // off the left end (x -536) at 150 units a second
    game.Key(VK_LEFT, false);
    float lowest = game.Position().y;
    int frames = 0;
    while (game.Position().y < 0.0f && frames < 600) {
        game.Run(1);
        lowest = std::min(lowest, game.Position().y);
        ++frames;
    }
    ASSERT_LT(frames, 600) << "still falling at " << game.Position().y << " below "
                           << game.Controller()->fallOutHeight;
    EXPECT_LT(lowest, kGroundTop - 1000.0f) << "it fell more than a screen first";
    EXPECT_GT(lowest, kGroundTop - 1400.0f) << "and not much more";
    EXPECT_NEAR(game.Position().x, 0.0f, 1.0f) << "back at the respawn point";
    game.Run(90);
    EXPECT_NEAR(game.Position().y - kPlayerHalfHeight, kGroundTop, kCushion) << "standing on the ground";
}

// After the pause the player stays where it was for a count-in to the first bar line at least a
// beat ahead (tempo 960: beats of 0.0625 s, bars of 0.25 s), its sprite flashing on the beats,
// and runs on from the bar line.
TEST(PlayerSystemTest, AfterThePauseThePlayerWaitsForTheCountInToTheNextBarLine) {
    PlayerGame game("player_ground.xml");
    game.Run(63);
    ASSERT_TRUE(game.Controller()->grounded);
    game.Key(VK_RIGHT, true);
    game.Run(5);
    MessagePause pause(true, false);
    BroadcastMessage(pause);
    game.Run(20);
    const float x = game.Position().x;
    MessagePause resume(false, false);
    BroadcastMessage(resume);
    const float resumed = AudioSystem::instance->GetMusicTime();
    const float bar = std::ceil((resumed + 0.0625f) / 0.25f) * 0.25f;
    Sprite* sprite = game.player->GetComponent<Sprite>();
    bool flashed = false;
    float movedAt = -1.0f;
    for (int i = 0; i < 40 && movedAt < 0.0f; ++i) {
        const float now = AudioSystem::instance->GetMusicTime();
        game.Run(1);
        flashed = flashed || sprite->color[3] < 1.0f;
        if (game.Position().x != x) {
            movedAt = now;
        }
    }
    ASSERT_GE(movedAt, 0.0f) << "it never ran on";
    EXPECT_TRUE(flashed) << "the count-in shows";
    EXPECT_GE(movedAt, bar - 0.001f) << "held until the bar line after " << resumed;
    EXPECT_LT(movedAt, bar + 3 * kFixedStep) << "the bodies move on the frames after it";
    EXPECT_EQ(sprite->color[3], 1.0f);
}

// The count-in shows the bar that ends it over the player, frame by frame from the music time the
// obstacles read (offset included: with the player's offset of 100 ms the heard clock is more
// than a beat away): beat marks lit from their beat on, the latest one as the current beat, the
// bar line after them, and all of them gone when the player runs on.
TEST(PlayerSystemTest, TheCountInShowsTheBeatsOfItsBarFromTheObstaclesMusicTime) {
    PlayerGame game("count_in.xml");
    AudioSystem::instance->audioOffsetMs = 100;
    game.Run(63);
    ASSERT_TRUE(game.Controller()->grounded);
    game.Key(VK_RIGHT, true);
    game.Run(5);
    MessagePause pause(true, false);
    BroadcastMessage(pause);
    game.Run(20);
    const float x = game.Position().x;
    MessagePause resume(false, false);
    BroadcastMessage(resume);
    const float resumed = AudioSystem::instance->GetMusicTime();
    constexpr float kBeat = 0.0625f;
    const float barLine = std::ceil((resumed + kBeat) / 0.25f) * 0.25f;
    PlayerController* controller = game.Controller();
    std::vector<int> currentSeen;
    int countInFrames = 0;
    bool ranOn = false;
    for (int i = 0; i < 40 && !ranOn; ++i) {
        const float now = AudioSystem::instance->GetMusicTime();
        game.Run(1);
        SCOPED_TRACE(testing::Message() << "music time " << now << ", bar line " << barLine);
        const std::vector<Sprite*>& marks = controller->countInMarks;
        ASSERT_EQ(marks.size(), 5u) << "four beats and the bar line";
        if (!controller->countingIn) {
            EXPECT_GE(now, barLine - 0.001f) << "the count-in ends on the bar line";
            for (const Sprite* mark : marks) {
                EXPECT_FALSE(mark->visible) << "gone once play resumes";
            }
            game.Run(2);
            ranOn = game.Position().x != x;
            break;
        }
        EXPECT_EQ(game.Position().x, x) << "held";
        ++countInFrames;
        // Beats lit so far in the bar that ends on the bar line; a frame within a millisecond of
        // a beat is left out, as float rounding may put it either side.
        int lit = 0;
        bool nearBeat = false;
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barLine - 0.25f + static_cast<float>(beat) * kBeat;
            nearBeat = nearBeat || std::fabs(now - at) < 0.001f;
            lit += now >= at ? 1 : 0;
        }
        for (int m = 0; m < 5; ++m) {
            ASSERT_TRUE(marks[m]->visible) << "mark " << m;
        }
        EXPECT_EQ(marks[4]->currentAnimation, PlayerController::kMarkBarLine);
        if (nearBeat) {
            continue;
        }
        for (int m = 0; m < 4; ++m) {
            const int expected = m + 1 < lit    ? PlayerController::kMarkLit
                                 : m + 1 == lit ? PlayerController::kMarkCurrent
                                                : PlayerController::kMarkDim;
            EXPECT_EQ(marks[m]->currentAnimation, expected) << "mark " << m << ", " << lit << " lit";
        }
        if (lit > 0 && (currentSeen.empty() || currentSeen.back() != lit)) {
            currentSeen.push_back(lit);
        }
        // Over the player's head, left to right, the bar line last.
        const Vector3 head = game.Position();
        for (int m = 0; m < 5; ++m) {
            const Vector3 at = marks[m]->owner->FindTransform()->position;
            EXPECT_GT(at.y, head.y + kPlayerHalfHeight);
            EXPECT_NEAR(at.x, head.x + static_cast<float>(m - 2) * PlayerController::kMarkSpacing, 0.01f);
        }
    }
    ASSERT_TRUE(ranOn) << "it never ran on";
    EXPECT_GE(countInFrames, 3) << "a count-in of at least a beat";
    // The bar line is at least a beat ahead of the resume: the last beat is still dim at first.
    ASSERT_GE(currentSeen.size(), 2u);
    EXPECT_EQ(currentSeen.back(), 4) << "the bar's last beat lit before the bar line";
    for (size_t k = 1; k < currentSeen.size(); ++k) {
        EXPECT_EQ(currentSeen[k], currentSeen[k - 1] + 1) << "each beat of the bar lit in turn";
    }
}
