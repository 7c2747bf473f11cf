// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowsSystem.h"
#include "Game.h"
#include "XGeometry.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "graphics/Graphics.h"
#include "platform/Cursor.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using test::RecordingSystem;

namespace {

// The window system and input manager, noting when they are destroyed.
class LoggedWindows : public WindowsSystem {
public:
    explicit LoggedWindows(std::vector<std::string>* sharedLog) : log(sharedLog) {}
    ~LoggedWindows() override { log->push_back("destroy Windows"); }
    std::vector<std::string>* log;
};

class LoggedInput : public InputManager {
public:
    explicit LoggedInput(std::vector<std::string>* sharedLog)
        : InputManager(std::make_unique<test::NoControllers>()), log(sharedLog) {}
    ~LoggedInput() override { log->push_back("destroy InputManager"); }
    std::vector<std::string>* log;
};

// One message as the recording system saw it.
struct Seen {
    int id;
    std::string text;
};

std::string Describe(Message& message) {
    switch (message.id) {
    case MSG_KEY: {
        auto& key = static_cast<MessageCharacterKey&>(message);
        return "key " + std::to_string(key.key) + (key.down ? " down" : " up");
    }
    case MSG_MOUSE_BUTTON: {
        auto& mouse = static_cast<MessageMouse&>(message);
        return "button " + std::to_string(mouse.button) + (mouse.down ? " down" : " up") + " flags " +
               std::to_string(mouse.flags) + " at " + std::to_string(static_cast<int>(mouse.x)) + "," +
               std::to_string(static_cast<int>(mouse.y));
    }
    case MSG_MOUSE_MOVE: {
        auto& move = static_cast<MessageMouseMove&>(message);
        return "move " + std::to_string(static_cast<int>(move.x)) + "," +
               std::to_string(static_cast<int>(move.y));
    }
    case MSG_SCROLL:
        return "scroll " + std::to_string(static_cast<int>(static_cast<MessageScroll&>(message).delta));
    case MSG_PAUSE: {
        auto& pause = static_cast<MessagePause&>(message);
        return std::string("pause ") + (pause.paused ? "true" : "false") + (pause.lost ? " lost" : "");
    }
    case MSG_QUIT:
        return "quit";
    default:
        return "id " + std::to_string(message.id);
    }
}

class WindowsSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        windows = new LoggedWindows(&log);
        ASSERT_TRUE(windows->IsCreated());
        engine.AddSystem(windows);
        input = new LoggedInput(&log);
        engine.AddSystem(input);
        recorder = new RecordingSystem("recorder", &log);
        recorder->onMessage = [this](Message& message) { seen.push_back(Describe(message)); };
        engine.AddSystem(recorder);
        engine.InitializeSystems();
        // Whatever creating the window queued is not part of the test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        log.clear();
    }

    void TearDown() override { engine.DestroySystems(); }

    void Push(SDL_Event event) {
        if (event.type == SDL_WINDOWEVENT) {
            event.window.windowID = windows->WindowId();
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void PushKey(Uint32 type, SDL_Keycode keycode, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                 Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windows->WindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        Push(event);
    }

    void PushWindowEvent(Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        Push(event);
    }

    // One pump, as the first step of a frame.
    void Pump() { windows->Update(kFixedStep); }

    // The X window's real rectangle on the root window, as the X server has it.
    SDL_Rect XGeometry() { return XWindowGeometry(SDL_GetWindowFromID(windows->WindowId())); }

    SDL_Rect Desktop() {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(0, &bounds);
        return bounds;
    }

    std::vector<std::string> log;
    std::vector<std::string> seen;
    Engine engine;
    LoggedWindows* windows = nullptr;
    LoggedInput* input = nullptr;
    RecordingSystem* recorder = nullptr;
};

TEST_F(WindowsSystemTest, TheWindowStartsHiddenWithADrawableOfTheDesktopsSize) {
    const SDL_Rect desktop = Desktop();
    EXPECT_FALSE(windows->IsVisible());
    EXPECT_TRUE(windows->fullScreen);
    EXPECT_EQ(windows->width, desktop.w);
    EXPECT_EQ(windows->height, desktop.h);
    EXPECT_EQ(windows->GetName(), "Windows");
    SDL_Window* window = SDL_GetWindowFromID(windows->WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "BRISKA - Title");
    // A 3.3 core context, double-buffered with a depth buffer, current on this thread. Version
    // and profile are asked of the context itself: SDL only repeats what was requested.
    EXPECT_EQ(SDL_GL_GetCurrentContext() != nullptr, true);
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_EQ(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    int doubleBuffer = 0, depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    EXPECT_EQ(doubleBuffer, 1);
    EXPECT_GE(depth, 24);
}

TEST_F(WindowsSystemTest, EventsQueuedInOneFrameAllBecomeMessagesInThatFramesPump) {
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 1); // key repeat
    PushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 100;
    event.motion.y = 50;
    Push(event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    Push(event);
    event.button.button = SDL_BUTTON_RIGHT;
    Push(event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    Push(event);
    event.button.button = SDL_BUTTON_RIGHT;
    Push(event);
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 1;
    Push(event);
    event.wheel.y = -2;
    Push(event);
    event.wheel.y = 0; // sideways only: no message
    event.wheel.x = 1;
    Push(event);
    // System keys produce nothing: Alt, F10, and a key pressed with Alt held.
    PushKey(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
    PushKey(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10);
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);

    Pump();

    const std::vector<std::string> expected = {
        "key 39 down",
        "key 39 down",
        "key 39 up",
        "move 100,50",
        "button 0 down flags 1 at 10,20",
        "button 1 down flags 3 at 10,20",
        "button 0 up flags 2 at 10,20",
        "button 1 up flags 0 at 10,20",
        "scroll 120",
        "scroll -240",
        "key 16 down",
    };
    EXPECT_EQ(seen, expected);
    // The input manager took the same messages in the same pump.
    EXPECT_TRUE(input->IsActionReleased(1));
    EXPECT_EQ(input->mouseX, 10.0f);
    EXPECT_EQ(input->mouseY, 20.0f);
    EXPECT_FALSE(input->mouseButtons[0]);
    EXPECT_EQ(input->scroll, 0);
    EXPECT_TRUE(input->currentKeys[InputManager::KeyIndex(VK_SHIFT)]);
    EXPECT_FALSE(input->currentKeys[InputManager::KeyIndex('A')]);
    EXPECT_FALSE(input->currentKeys[InputManager::KeyIndex(VK_MENU)]);
}

TEST_F(WindowsSystemTest, F12SwitchesToA1280By720WindowAtTheTopLeftAndBack) {
    const SDL_Rect desktop = Desktop();
    windows->ShowFullScreen();
    EXPECT_TRUE(windows->IsVisible());
    EXPECT_LT(CursorDisplayCount(), 0) << "showing the window hides the cursor";
    SDL_Rect geometry = XGeometry();
    EXPECT_EQ(geometry.x, desktop.x);
    EXPECT_EQ(geometry.y, desktop.y);
    EXPECT_EQ(geometry.w, desktop.w);
    EXPECT_EQ(geometry.h, desktop.h);
    const int cursor = CursorDisplayCount();

    PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    Pump();
    EXPECT_FALSE(windows->fullScreen);
    geometry = XGeometry();
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    EXPECT_EQ(geometry.w, 1280);
    EXPECT_EQ(geometry.h, 720);
    // A held key's repeats do not switch back and forth.
    PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 1);
    PushKey(SDL_KEYUP, SDLK_F12, SDL_SCANCODE_F12);
    Pump();
    EXPECT_FALSE(windows->fullScreen);

    PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    Pump();
    EXPECT_TRUE(windows->fullScreen);
    geometry = XGeometry();
    EXPECT_EQ(geometry.x, desktop.x);
    EXPECT_EQ(geometry.y, desktop.y);
    EXPECT_EQ(geometry.w, desktop.w);
    EXPECT_EQ(geometry.h, desktop.h);
    // Neither the cursor nor the start-up size moves with the switch.
    EXPECT_EQ(CursorDisplayCount(), cursor);
    EXPECT_EQ(windows->width, desktop.w);
    EXPECT_EQ(windows->height, desktop.h);
    SDL_Window* window = SDL_GetWindowFromID(windows->WindowId());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "BRISKA - Title");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "key 123 down"), 3);
    while (ShowCursor(true) < 0) {
    }
}

// Shown, the window covers the display at once, but SDL's full-screen state (which waits for a
// window manager on a mapped window) is asked for only at the first pump after a frame was
// presented, so the first frame does not wait for it. F12 before that leaves it windowed.
TEST_F(WindowsSystemTest, TheFullScreenStateFollowsTheFirstPresentedFrame) {
    const SDL_Rect desktop = Desktop();
    SDL_Window* window = SDL_GetWindowFromID(windows->WindowId());
    const auto fullScreenState = [&]() {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    windows->ShowFullScreen();
    EXPECT_TRUE(windows->IsVisible());
    EXPECT_TRUE(windows->fullScreen);
    const SDL_Rect geometry = XGeometry();
    EXPECT_EQ(geometry.w, desktop.w);
    EXPECT_EQ(geometry.h, desktop.h);
    EXPECT_FALSE(fullScreenState());
    Pump();
    EXPECT_FALSE(fullScreenState()) << "no frame was presented yet";
    windows->SwapBuffers();
    Pump();
    EXPECT_TRUE(fullScreenState());

    // Shown again and switched to the window before any frame: the state is never asked for.
    PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
    Pump();
    ASSERT_FALSE(windows->fullScreen);
    windows->ShowFullScreen();
    windows->ToggleFullScreen();
    windows->SwapBuffers();
    Pump();
    EXPECT_FALSE(windows->fullScreen);
    EXPECT_FALSE(fullScreenState());
    while (ShowCursor(true) < 0) {
    }
}

// A key held before Alt goes down is let go of while Alt is held (Alt+Tab away from a run):
// the release still reaches the game, or the player would run on with nothing held. Keys
// pressed with Alt held stay system keys on the way up.
TEST_F(WindowsSystemTest, AKeyPressedBeforeAltIsReleasedWhileAltIsHeld) {
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
    PushKey(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LALT, 1); // a repeat: system key
    PushKey(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LALT);
    PushKey(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT);
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"key 39 down", "key 39 up"}));
    EXPECT_FALSE(input->IsActionDown(1));
    EXPECT_TRUE(input->IsActionReleased(1));
}

// The keypad with NumLock off gives the navigation keys, so its 4 and 6 move the player as the
// arrows do; with NumLock on they are the keypad digits.
TEST_F(WindowsSystemTest, TheKeypadWithoutNumLockSendsTheArrowKeys) {
    PushKey(SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4);
    Pump();
    EXPECT_TRUE(input->IsActionDown(0));
    PushKey(SDL_KEYUP, SDLK_KP_4, SDL_SCANCODE_KP_4);
    PushKey(SDL_KEYDOWN, SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NUM);
    PushKey(SDL_KEYUP, SDLK_KP_6, SDL_SCANCODE_KP_6, KMOD_NUM);
    Pump();
    EXPECT_FALSE(input->IsActionDown(0));
    const std::vector<std::string> expected = {"key 37 down", "key 37 up", "key 102 down", "key 102 up"};
    EXPECT_EQ(seen, expected);
}

// The window's size message reaches the renderer, in drawable pixels, when F12 changes the size.
TEST_F(WindowsSystemTest, TheRendererLearnsTheNewClientSizeAfterF12) {
    const SDL_Rect desktop = Desktop();
    testing::internal::CaptureStdout();
    {
        Graphics graphics; // not initialised: Resize only stores the size
        windows->ShowFullScreen();
        const auto pumpUntilSize = [&](int w, int h) {
            for (int attempt = 0; attempt < 200 && (graphics.width != w || graphics.height != h); ++attempt) {
                Pump();
                SDL_Delay(10);
            }
        };
        PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
        pumpUntilSize(1280, 720);
        int drawableWidth = 0;
        int drawableHeight = 0;
        windows->GetDrawableSize(drawableWidth, drawableHeight);
        EXPECT_EQ(graphics.width, drawableWidth);
        EXPECT_EQ(graphics.height, drawableHeight);
        EXPECT_EQ(graphics.width, 1280) << "no window manager: no frame to take off";
        EXPECT_EQ(graphics.height, 720);

        PushKey(SDL_KEYDOWN, SDLK_F12, SDL_SCANCODE_F12);
        pumpUntilSize(desktop.w, desktop.h);
        EXPECT_EQ(graphics.width, desktop.w);
        EXPECT_EQ(graphics.height, desktop.h);
    }
    testing::internal::GetCapturedStdout();
    while (ShowCursor(true) < 0) {
    }
}

TEST_F(WindowsSystemTest, EscapeReleaseFlipsThePauseAndBroadcastsIt) {
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Pump();
    EXPECT_FALSE(input->paused) << "the press alone does nothing";
    EXPECT_EQ(seen, (std::vector<std::string>{"key 27 down"}));

    PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Pump();
    EXPECT_TRUE(input->paused);
    PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Pump();
    EXPECT_FALSE(input->paused) << "released while paused, it resumes";
    // With Alt held it is a system key and leaves the pause alone.
    PushKey(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT);
    Pump();
    EXPECT_FALSE(input->paused);
    const std::vector<std::string> expected = {"key 27 down", "key 27 up", "pause true", "key 27 up",
                                               "pause false"};
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowsSystemTest, FocusLossPausesAndFocusGainResumesWhateverThePauseWas) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_TRUE(input->paused);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_FALSE(input->paused);
    const std::vector<std::string> expected = {"pause true", "pause true", "pause false", "pause false"};
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowsSystemTest, FocusLossMutesTheMusicGroupAndFocusGainUnmutesIt) {
    AudioOptions options;
    options.output = AudioOutput::FrameStepped;
    options.musicListPath = test::TempDir() + "/NoMusicList.xml";
    options.effectListPath = test::TempDir() + "/NoEffectList.xml";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto* audio = new AudioSystem(options);
    engine.AddSystem(audio);
    audio->Initialize();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(audio->IsGroupMuted("BGM"));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_TRUE(audio->IsGroupMuted("BGM"));
    EXPECT_FALSE(audio->IsGroupMuted("SFX")); // effects still sound
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_FALSE(audio->IsGroupMuted("BGM"));
}

// The window's close request and the two signals SDL turns into its quit event end the loop the
// same way: the frame finishes, every system hears the quit, and they are destroyed last-to-first.
class QuitTest : public WindowsSystemTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuitTest, TheLoopEndsAfterTheFrameAndSystemsAreDestroyedInReverse) {
    auto* last = new RecordingSystem("last", &log);
    engine.AddSystem(last);
    int frames = 0;
    recorder->onUpdate = [&](float) {
        ++frames;
        if (frames == 2) {
            if (GetParam() == 0) {
                PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            } else {
                std::raise(GetParam());
            }
        }
    };
    engine.MainLoop();
    // Frame 2 queued the quit, frame 3's pump saw it and frame 3 ran to its end.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(last->updates.size(), 3u);
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(std::count(recorder->messages.begin(), recorder->messages.end(), MSG_QUIT), 1);
    EXPECT_EQ(std::count(last->messages.begin(), last->messages.end(), MSG_QUIT), 1);
    if (GetParam() == 0) {
        EXPECT_FALSE(windows->IsVisible());
    }

    log.clear();
    engine.DestroySystems();
    const std::vector<std::string> expected = {"destroy last", "destroy recorder", "destroy InputManager",
                                               "destroy Windows"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(WindowsSystem::instance, nullptr);
    EXPECT_EQ(InputManager::instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(CloseSigintSigterm, QuitTest, ::testing::Values(0, SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == 0        ? std::string("WindowClose")
                                    : param.param == SIGINT ? std::string("Sigint")
                                                            : std::string("Sigterm");
                         });

TEST(HiddenGameTest, AHiddenGameNeverShowsItsWindowAndStepsFrames) {
    GameOptions options;
    options.hiddenWindow = true;
    options.frameSteppedAudio = true;
    std::unique_ptr<Engine> engine = CreateGame(options);
    ASSERT_NE(WindowsSystem::instance, nullptr);
    ASSERT_EQ(engine->systems.front().get(), WindowsSystem::instance);
    ASSERT_EQ(engine->systems[1].get(), InputManager::instance);
    EXPECT_EQ(engine->RunFrames(5), 5);
    EXPECT_FALSE(WindowsSystem::instance->IsVisible());
    engine->DestroySystems();
    EXPECT_EQ(WindowsSystem::instance, nullptr);
}

} // namespace

// What the renderer's tests rely on: the hidden window's back buffer takes drawing and gives it
// back, before and after a buffer swap.
TEST_F(WindowsSystemTest, TheHiddenWindowsBackBufferCanBeDrawnAndReadBack) {
    windows->MakeContextCurrent();
    for (int frame = 0; frame < 2; ++frame) {
        const float red = frame == 0 ? 1.0f : 0.0f;
        glViewport(0, 0, windows->width, windows->height);
        glClearColor(red, 0.5f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(windows->width / 2, windows->height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel[0], frame == 0 ? 255 : 0) << "frame " << frame;
        EXPECT_NEAR(pixel[1], 128, 1);
        EXPECT_NEAR(pixel[2], 64, 1);
        windows->SwapBuffers();
    }
}
