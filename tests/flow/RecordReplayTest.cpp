// SPDX-License-Identifier: GPL-3.0-or-later
// Recording and replaying through the real window pump: a recorded run plays back the same key
// messages on the same frames, and a replay ends with status 0 only when the level asked for its
// exit before the recording ended.
#include "Game.h"
#include "GameFlow.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "editor/Editor.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/CameraComponent.h"
#include "platform/InputRun.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowsSystem.h"
#include "support/ProbeComponent.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr const char* kLevel = "tests/data/levels/three_objects.xml";

// The defaulted comparison covers all three fields, so comparing two logs checks the frame, key
// and direction of each entry as well as their order.
struct KeyAt {
    int frame;
    int virtualKey;
    bool down;
    bool operator==(const KeyAt& other) const = default;
};

// Logs every key message with the frame it arrived in.
class KeyLog : public System {
public:
    // Binds to the test's own loop counter instead of copying it, so each message is stamped with
    // the frame being run when it arrives. The counter must outlive the log.
    explicit KeyLog(const int& frameCounter) : frame(frameCounter) {}
    void SendMessage(Message& message) override {
        if (message.id == MSG_KEY) {
            const auto& key = static_cast<MessageCharacterKey&>(message);
            keys.push_back({frame, key.key, key.down});
        }
    }
    void Update(float) override {}
    std::string GetName() override { return "KeyLog"; }
    const int& frame;
    std::vector<KeyAt> keys;
};

// Puts the key into SDL's own queue, where the next engine update finds it. Only a return of 1
// means it was queued: SDL gives 0 for a filtered event and a negative number for an error. The
// assertion ends this helper alone, not the test that called it.
void PushKey(SDL_Scancode scancode, SDL_Keycode keycode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = WindowsSystem::instance->WindowId();
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// CreateGame comes first because the level is loaded into the systems it sets up. The caller owns
// the engine and calls DestroySystems before letting it go.
std::unique_ptr<Engine> StartGame() {
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    StartAtLevelFile(kLevel);
    return engine;
}

TEST(RecordReplayTest, ARecordedRunPlaysBackTheSameKeysOnTheSameFrames) {
    RunFile recorded;
    // Both results are declared outside the block so that they outlive the first game. The block
    // ends that game and its recorder before the second one starts, which matters because systems
    // are reached through static instance pointers.
    std::vector<KeyAt> live;
    {
        std::unique_ptr<Engine> engine = StartGame();
        int frame = 0;
        auto* log = new KeyLog(frame);
        engine->AddSystem(log);
        InputRun recorder(InputRun::Mode::Record);
        for (; frame < 40; ++frame) {
            // Keys are pushed before the update, so the same frame's update picks them up. Frame
            // 17 holds both a press and a release, which checks that the order within a frame is
            // kept too.
            if (frame == 4) {
                PushKey(SDL_SCANCODE_RIGHT, SDLK_RIGHT, true);
            } else if (frame == 17) {
                PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
                PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
            } else if (frame == 30) {
                PushKey(SDL_SCANCODE_RIGHT, SDLK_RIGHT, false);
            }
            engine->UpdateSystems();
        }
        live = log->keys;
        recorded = recorder.run;
        // The loop runs frames 0 to 39, so 39 is the last frame recorded.
        recorded.endFrame = 39;
        engine->DestroySystems();
    }
    const std::vector<KeyAt> expected = {
        {4, VK_RIGHT, true}, {17, VK_SPACE, true}, {17, VK_SPACE, false}, {30, VK_RIGHT, false}};
    ASSERT_EQ(live, expected);
    ASSERT_EQ(recorded.events.size(), 4u);
    EXPECT_EQ(recorded.events[0].frame, 4);
    // The recording holds SDL's scancode, while the log compared above holds the virtual key.
    EXPECT_EQ(recorded.events[0].values[0], SDL_SCANCODE_RIGHT);
    EXPECT_EQ(recorded.events[3].frame, 30);
    EXPECT_EQ(recorded.events[3].kind, RunEvent::Kind::KeyUp);

    // Through the file and back, into a fresh game; a key pressed on the real device meanwhile
    // does not reach a replay.
    RunFile read;
    std::string error;
    ASSERT_TRUE(ParseRunFile(FormatRunFile(recorded), read, error)) << error;
    std::unique_ptr<Engine> engine = StartGame();
    int frame = 0;
    auto* log = new KeyLog(frame);
    engine->AddSystem(log);
    InputRun replay(InputRun::Mode::Replay, read);
    for (; frame < 40; ++frame) {
        // The expected list has no VK_LEFT, so if this press got through, the log would hold a
        // fifth entry at frame 10 and the comparison would fail.
        if (frame == 10) {
            PushKey(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
        }
        engine->UpdateSystems();
    }
    EXPECT_EQ(log->keys, expected);
    engine->DestroySystems();
}

// A component of the played level that asks for a level when Space goes down.
void AskOnSpace(int level) {
    // Needs a loaded level with at least one entity, since front() of an empty list is undefined.
    Entity* entity = EntityManager::instance->entities.front().get();
    auto* probe = new test::ProbeComponent(CT_BUTTON);
    // The lambda keeps its own copy of level because it runs after this function has returned.
    probe->onMessage = [level](test::ProbeComponent&, Message& message) {
        if (message.id == MSG_KEY && static_cast<MessageCharacterKey&>(message).key == VK_SPACE &&
            static_cast<MessageCharacterKey&>(message).down) {
            LevelManager::instance->RequestLevel(level);
        }
    };
    entity->AddComponent(probe);
}

// A negative frame gives a run without events that still has its end frame.
RunFile SpaceAt(int frame, int endFrame) {
    RunFile run;
    run.levelFile = kLevel;
    run.endFrame = endFrame;
    if (frame >= 0) {
        RunEvent press;
        press.frame = frame;
        press.kind = RunEvent::Kind::KeyDown;
        press.values[0] = SDL_SCANCODE_SPACE;
        press.values[1] = SDLK_SPACE;
        run.events.push_back(press);
    }
    return run;
}

struct PlayBackCase {
    const char* label;
    int requested;  // the level the level asks for on Space
    int spaceFrame; // -1: never pressed
    int endFrame;
    int status;
    const char* line; // on standard error for a failed replay, on standard output for a finished one
};

// A request on the end frame itself still counts: 30 of 30 gives status 0. Levels 6 and 3 are
// taken as the exit, while level 10 ends the replay at frame 12 with status 1. Asking for the
// untabled number lets the replay run on to its end, here frame 20.
const PlayBackCase kPlayBacks[] = {
    {"exit before the end", 6, 12, 30, 0, "Replay: the level asked for its exit (level 6) at frame 12 of 30"},
    {"exit on the last frame", 3, 30, 30, 0, "at frame 30 of 30"},
    {"no exit", 6, -1, 25, 1, "Replay: the recording ended at frame 25 before the level asked for its exit"},
    {"quit to the menu", 10, 12, 30, 1, "Replay: the level was left for level 10 at frame 12"},
    {"a reload is no exit", kUntabledLevelNumber, 12, 20, 1, "the recording ended at frame 20"},
};

class PlayBackTest : public testing::TestWithParam<PlayBackCase> {};

TEST_P(PlayBackTest, EndsWithTheLevelsRequestOrTheRecording) {
    const PlayBackCase& c = GetParam();
    std::unique_ptr<Engine> engine = StartGame();
    ASSERT_EQ(EntityManager::instance->currentLevelFile, kLevel);
    ASSERT_EQ(EntityManager::instance->tempo, kUntabledLevelTempo);
    ASSERT_NE(Editor::instance, nullptr);
    EXPECT_EQ(Editor::instance->levelFolder, "tests/data/levels");
    AskOnSpace(c.requested);
    // Capture starts after the game is set up, so start-up output cannot be mistaken for what the
    // replay prints.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = PlayBack(*engine, SpaceAt(c.spaceFrame, c.endFrame), kUntabledLevelNumber, false);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    // The expected status picks the stream to search. Both streams are shown if the text is
    // missing.
    EXPECT_NE((c.status == 0 ? out : err).find(c.line), std::string::npos) << out << err;
    engine->DestroySystems();
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayBackTest, testing::ValuesIn(kPlayBacks),
                         [](const auto& param) { return test::ParamName(param.param.label); });

// A level file of the table starts as its level number does: its tempo and camera offset.
TEST(StartAtLevelFileTest, ATableFileTakesItsLevelsSettings) {
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
    EXPECT_EQ(StartAtLevelFile("./Resources/Levels/TOLVEN - Carnival.xml"), 6);
    EXPECT_EQ(LevelManager::instance->levelNumber, 6);
    EXPECT_EQ(EntityManager::instance->tempo, 134);
    ASSERT_NE(Editor::instance, nullptr);
    EXPECT_EQ(Editor::instance->levelFolder, "./Resources/Levels");
    // The leading ./ is dropped from the stored file path but kept in the folder checked above.
    EXPECT_EQ(EntityManager::instance->currentLevelFile, "Resources/Levels/TOLVEN - Carnival.xml");
    Entity* camera = EntityManager::instance->FindByName("CAMERA");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetComponent<CameraComponent>(), nullptr);
    EXPECT_EQ(camera->GetComponent<CameraComponent>()->offsetY, 250.0f);
    // No start-up timer runs on: many frames later it is still the same level.
    engine->RunFrames(200);
    EXPECT_EQ(LevelManager::instance->levelNumber, 6);
    EXPECT_FALSE(LevelManager::instance->changeRequest);
    engine->DestroySystems();
}

} // namespace
