// SPDX-License-Identifier: GPL-3.0-or-later
// The Options screen in the whole game: settings changed through the real menus by keyboard
// focus are kept over a restart, broken settings and progress files give their line and the
// defaults, and the calibration proposes the lag of presses made on its clicks.
#include "Game.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "engine/Progress.h"
#include "engine/Settings.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "menus/BeatPulse.h"
#include "menus/LevelSelect.h"
#include "menus/OptionsMenu.h"
#include "menus/PauseComponent.h"
#include "platform/InputManager.h"
#include "platform/WindowsSystem.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

class OptionsSystemTest : public ::testing::Test {
protected:
    OptionsSystemTest()
        : folder(test::TempDir()), config("XDG_CONFIG_HOME", folder + "/config"),
          data("XDG_DATA_HOME", folder + "/data") {}

    void TearDown() override { Stop(); }

    // The game as the player starts it, with its settings and progress files, at the main menu.
    void Start() {
        testing::internal::CaptureStdout();
        engine = CreateGame(GameOptions{.hiddenWindow = true,
                                        .frameSteppedAudio = true,
                                        .drawWidth = 480,
                                        .drawHeight = 270,
                                        .playerFiles = true});
        LevelManager::instance->RequestLevel(10);
        // The board slides in.
        engine->RunFrames(46);
        testing::internal::GetCapturedStdout();
    }
    void Stop() {
        if (engine) {
            engine->DestroySystems();
            engine.reset();
        }
    }

    void Key(SDL_Keycode code, SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = WindowsSystem::instance->WindowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Tap(SDL_Keycode code, SDL_Scancode scancode) {
        Key(code, scancode, true);
        engine->RunFrames(1);
        Key(code, scancode, false);
        engine->RunFrames(1);
    }
    void Down(int times) {
        for (int i = 0; i < times; ++i) {
            Tap(SDLK_DOWN, SDL_SCANCODE_DOWN);
        }
    }
    void Enter() {
        Tap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        engine->RunFrames(1);
    }
    OptionsMenu* Options() {
        Entity* entity = EntityManager::instance->FindByName("UI_Options");
        return entity ? entity->GetComponent<OptionsMenu>() : nullptr;
    }
    // From the board's top: Start, Levels, Options.
    void OpenOptions() {
        Down(3);
        Enter();
        ASSERT_NE(Options(), nullptr);
        ASSERT_TRUE(Options()->IsOpen());
    }
    // The n-th button of the screen in reading order, pressed by keyboard focus from nothing.
    void PressNth(int n) {
        Options()->focus.focused = nullptr;
        Down(n);
        Enter();
    }
    std::string SettingsFile() const { return folder + "/config/briska/settings.xml"; }
    std::string ProgressFile() const { return folder + "/data/briska/progress.xml"; }

    std::string folder;
    test::ScopedEnv config;
    test::ScopedEnv data;
    std::unique_ptr<Engine> engine;
};

TEST_F(OptionsSystemTest, EverySettingChangedByKeyboardIsKeptOverARestart) {
    Start();
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "nothing is written before a change";
    OpenOptions();
    // Reading order: music less, more; effects less, more; display less, more; offset less, more.
    PressNth(1);
    PressNth(1);
    PressNth(3);
    PressNth(5);
    PressNth(8);
    PressNth(8);
    PressNth(8);
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
    AudioSystem* audio = AudioSystem::instance;
    EXPECT_FLOAT_EQ(audio->GetGroupVolume("BGM"), 0.8f);
    EXPECT_FLOAT_EQ(audio->GetGroupVolume("SFX"), 0.9f);
    EXPECT_EQ(audio->audioOffsetMs, 15);
    // Back, by keyboard, under the seven rows and Calibrate.
    PressNth(16);
    EXPECT_FALSE(Options()->IsOpen());
    Stop();

    Start();
    ASSERT_NE(Settings::instance, nullptr);
    EXPECT_EQ(Settings::instance->Get(setting::kMusicVolume), 80);
    EXPECT_EQ(Settings::instance->Get(setting::kEffectsVolume), 90);
    EXPECT_EQ(Settings::instance->Get(setting::kFullScreen), 0);
    EXPECT_EQ(Settings::instance->Get(setting::kAudioOffset), 15);
    audio = AudioSystem::instance;
    EXPECT_FLOAT_EQ(audio->GetGroupVolume("BGM"), 0.8f);
    EXPECT_FLOAT_EQ(audio->GetGroupVolume("SFX"), 0.9f);
    EXPECT_EQ(audio->audioOffsetMs, 15);
    // The music layers play at 80 % of their own volume.
    const Channel* menuMusic = audio->FindMusic("Menu_Loop_100bpm.ogg")->channel;
    ASSERT_NE(menuMusic, nullptr);
    EXPECT_FLOAT_EQ(menuMusic->GetAudibleGain(), menuMusic->GetVolume() * 0.8f);
    OpenOptions();
    engine->RunFrames(1);
    EXPECT_EQ(Options()->values[0].Text(), "80%");
    EXPECT_EQ(Options()->values[1].Text(), "90%");
    EXPECT_EQ(Options()->values[2].Text(), "WINDOW");
    EXPECT_EQ(Options()->values[3].Text(), "+15 MS");
}

TEST_F(OptionsSystemTest, ABrokenSettingsFileGivesItsLineAndTheDefaults) {
    std::filesystem::create_directories(folder + "/config/briska");
    const std::string broken = "<Settings><Setting Name=\"MusicVolume\" Value=\"loud\"/>"
                               "<Setting Name=\"AudioOffset\" Value=\"40\"/></Settings>";
    { std::ofstream(SettingsFile()) << broken; }
    testing::internal::CaptureStderr();
    Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Settings: \"" + SettingsFile() +
                       "\": cannot read MusicVolume=\"loud\"; using the defaults "
                       "for them\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Settings::instance->Get(setting::kMusicVolume), 100);
    EXPECT_EQ(Settings::instance->Get(setting::kAudioOffset), 40);
    EXPECT_FLOAT_EQ(AudioSystem::instance->GetGroupVolume("BGM"), 1.0f);
    EXPECT_EQ(test::ReadFile(SettingsFile()), broken) << "kept until the player changes a setting";
}

// The renderer's and the limiter's settings for weak machines come from the file too; the
// defaults are the scene at the window's size and the exact limiter.
TEST_F(OptionsSystemTest, TheRenderScaleAndFramePacingSettingsReachTheRendererAndTheLimiter) {
    struct Case {
        const char* file; // the settings file's text, or nullptr for none
        RenderScale scale;
        FramePacing pacing;
    };
    const Case cases[] = {
        {nullptr, RenderScale::Full, FramePacing::Exact},
        {"<Settings><Setting Name=\"RenderScale\" Value=\"50\"/><Setting Name=\"FramePacing\" "
         "Value=\"1\"/></Settings>",
         RenderScale::Half, FramePacing::PowerSaving},
        {"<Settings><Setting Name=\"RenderScale\" Value=\"0\"/></Settings>", RenderScale::Auto,
         FramePacing::Exact},
        {"<Settings><Setting Name=\"RenderScale\" Value=\"75\"/></Settings>", RenderScale::ThreeQuarters,
         FramePacing::Exact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        std::filesystem::remove_all(folder + "/config");
        if (c.file) {
            std::filesystem::create_directories(folder + "/config/briska");
            std::ofstream(SettingsFile()) << c.file;
        }
        Start();
        EXPECT_EQ(Graphics::instance->GetRenderScale(), c.scale);
        EXPECT_EQ(Engine::instance->GetFramePacing(), c.pacing);
        Stop();
    }
}

// The rows under the audio offset: render scale, power saving and the beat pulse, each changed by
// keyboard focus, applied at once and read back from the file at the next start.
TEST_F(OptionsSystemTest, TheRenderScalePowerSavingAndBeatPulseRowsApplyAtOnceAndAreKept) {
    Start();
    ASSERT_EQ(Graphics::instance->GetRenderScale(), RenderScale::Full);
    ASSERT_EQ(BeatPulse::mode, setting::kBeatPulseAuto);
    OpenOptions();
    engine->RunFrames(1);
    EXPECT_EQ(Options()->values[4].Text(), "100%");
    EXPECT_EQ(Options()->values[5].Text(), "OFF");
    EXPECT_EQ(Options()->values[6].Text(), "AUTO");
    // Reading order after the offset's two: scale less, more; pacing less, more; pulse less, more.
    PressNth(10);
    EXPECT_EQ(Graphics::instance->GetRenderScale(), RenderScale::ThreeQuarters);
    PressNth(10);
    EXPECT_EQ(Graphics::instance->GetRenderScale(), RenderScale::Half);
    PressNth(12);
    EXPECT_EQ(Engine::instance->GetFramePacing(), FramePacing::PowerSaving);
    PressNth(13);
    EXPECT_EQ(BeatPulse::mode, setting::kBeatPulseOn);
    engine->RunFrames(1);
    EXPECT_EQ(Options()->values[4].Text(), "50%");
    EXPECT_EQ(Options()->values[5].Text(), "ON");
    EXPECT_EQ(Options()->values[6].Text(), "ON");
    const std::string file = test::ReadFile(SettingsFile());
    EXPECT_NE(file.find("<Setting Name=\"RenderScale\" Value=\"50\"/>"), std::string::npos) << file;
    EXPECT_NE(file.find("<Setting Name=\"FramePacing\" Value=\"1\"/>"), std::string::npos) << file;
    EXPECT_NE(file.find("<Setting Name=\"BeatPulse\" Value=\"1\"/>"), std::string::npos) << file;
    // One more press down the scale reaches automatic, the last choice.
    PressNth(10);
    EXPECT_EQ(Graphics::instance->GetRenderScale(), RenderScale::Auto);
    engine->RunFrames(1);
    EXPECT_EQ(Options()->values[4].Text(), "AUTO");
    Stop();

    BeatPulse::mode = setting::kBeatPulseAuto;
    Start();
    EXPECT_EQ(Graphics::instance->GetRenderScale(), RenderScale::Auto);
    EXPECT_EQ(Engine::instance->GetFramePacing(), FramePacing::PowerSaving);
    EXPECT_EQ(BeatPulse::mode, setting::kBeatPulseOn);
}

// How to play opens over the paused level the first time a level is started, Back resumes the
// game, and the progress file remembers it: a file from before the field existed reads as not
// seen, and keeps its levels when the field is added.
TEST_F(OptionsSystemTest, HowToPlayOpensByItselfOnTheFirstStartOnly) {
    std::filesystem::create_directories(folder + "/data/briska");
    {
        std::ofstream(ProgressFile()) << "<Progress><Level Number=\"6\" Finished=\"true\" BestTime=\"81000\" "
                                         "FewestRespawns=\"3\"/></Progress>";
    }
    const auto startCity = [&] {
        Start();
        testing::internal::CaptureStdout();
        LevelManager::instance->RequestLevel(5);
        engine->RunFrames(3);
        testing::internal::GetCapturedStdout();
        Entity* menus = EntityManager::instance->FindByName("InGameMenus");
        return menus ? menus->GetComponent<PauseComponent>() : nullptr;
    };
    PauseComponent* pause = startCity();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->active);
    EXPECT_EQ(pause->state, PauseComponent::kHowToPlayShown);
    ASSERT_NE(pause->howToPlayScreen, nullptr);
    EXPECT_TRUE(pause->howToPlayScreen->visible);
    EXPECT_TRUE(InputManager::instance->paused) << "the level waits under the help";
    const std::string written = test::ReadFile(ProgressFile());
    EXPECT_NE(written.find("HowToPlaySeen=\"true\""), std::string::npos) << written;
    EXPECT_NE(written.find("BestTime=\"81000\""), std::string::npos) << written;
    // Back, the only button shown, by keyboard: the game goes on without the pause menu.
    pause->focus.focused = nullptr;
    Down(1);
    Enter();
    EXPECT_FALSE(pause->active);
    EXPECT_FALSE(pause->howToPlayScreen->visible);
    EXPECT_FALSE(pause->panel->visible);
    EXPECT_FALSE(InputManager::instance->paused);
    Stop();

    pause = startCity();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->active) << "seen once: not again";
    EXPECT_FALSE(InputManager::instance->paused);
}

// Recorded runs and the tests play with the defaults: no help opens, no progress is written.
TEST_F(OptionsSystemTest, WithoutThePlayersFilesHowToPlayStaysClosed) {
    testing::internal::CaptureStdout();
    engine = CreateGame(
        GameOptions{.hiddenWindow = true, .frameSteppedAudio = true, .drawWidth = 480, .drawHeight = 270});
    LevelManager::instance->RequestLevel(5);
    engine->RunFrames(3);
    testing::internal::GetCapturedStdout();
    Entity* menus = EntityManager::instance->FindByName("InGameMenus");
    ASSERT_NE(menus, nullptr);
    EXPECT_FALSE(menus->GetComponent<PauseComponent>()->active);
    EXPECT_FALSE(InputManager::instance->paused);
    EXPECT_FALSE(std::filesystem::exists(ProgressFile()));
    // Nor is the automatic beat marker drawn: the levels' pictures stay as they were.
    Entity* marker = EntityManager::instance->FindByName("UI_BeatPulse");
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->GetComponent<Sprite>()->visible);
}

TEST_F(OptionsSystemTest, ADamagedProgressFileGivesItsLineIsKeptAsideAndTheCardsShowNothingFinished) {
    std::filesystem::create_directories(folder + "/data/briska");
    const std::string damaged = "<Progress><Level Number=\"5\" Finished=\"true\" BestTime=";
    { std::ofstream(ProgressFile()) << damaged; }
    testing::internal::CaptureStderr();
    Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Progress: \"" + ProgressFile() + "\" is damaged ("), std::string::npos) << err;
    EXPECT_NE(err.find("kept as \"" + ProgressFile() + ".bad\", starting a new record\n"), std::string::npos)
        << err;
    EXPECT_EQ(test::ReadFile(ProgressFile() + ".bad"), damaged);
    EXPECT_FALSE(Progress::instance->Of(5).finished);
    LevelManager::instance->RequestLevel(11);
    engine->RunFrames(50);
    auto* select = EntityManager::instance->FindByName("LevelSelect")->GetComponent<LevelSelect>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->cardLines[0].Text(), "NOT FINISHED YET");
}

// The calibration on the frame-stepped clock: presses pushed 120 ms after each click the player
// hears, a few far off the beat among them; the proposal is 120 ms within one frame step (the
// press is read on the frame after it is pushed), and Keep makes it the setting.
TEST_F(OptionsSystemTest, TheCalibrationProposesTheLagOfThePresses) {
    Start();
    OpenOptions();
    PressNth(15); // Calibrate
    OptionsMenu* options = Options();
    ASSERT_EQ(options->page, OptionsMenu::Page::Tapping);
    AudioSystem* audio = AudioSystem::instance;
    const std::shared_ptr<Sound> clicks = audio->FindMusic(OptionsMenu::kClickTrack);
    ASSERT_NE(clicks, nullptr);
    ASSERT_EQ(audio->soloMusic, clicks) << "the clicks play alone";
    constexpr double kLag = 0.120;
    // Clicks whose press comes midway to the next click instead: left out by the rule.
    const auto outlier = [](int click) { return click == 7 || click == 12 || click == 15; };
    int click = 1;
    bool held = false;
    for (int frame = 0; frame < 2400 && options->page == OptionsMenu::Page::Tapping; ++frame) {
        const double heard = audio->GetHeardTime(clicks);
        const double due = click * OptionsMenu::kClickBeatSeconds + (outlier(click) ? 0.6 : kLag);
        if (held) {
            Key(SDLK_SPACE, SDL_SCANCODE_SPACE, false);
            held = false;
        } else if (heard >= due) {
            Key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
            held = true;
            ++click;
        }
        engine->RunFrames(1);
    }
    ASSERT_EQ(options->page, OptionsMenu::Page::Proposal) << options->presses.size() << " presses";
    EXPECT_EQ(options->presses.size(), 4u + 16u + 3u);
    ASSERT_TRUE(options->proposal.ready);
    EXPECT_NEAR(options->proposal.offsetMs, 120, 17) << "within one frame step of 16.66 ms";
    EXPECT_GE(options->proposal.offsetMs, 120);
    // Keep, by keyboard: the first of Keep and Discard.
    PressNth(1);
    EXPECT_EQ(options->page, OptionsMenu::Page::Seeing);
    EXPECT_EQ(Settings::instance->Get(setting::kAudioOffset), options->proposal.offsetMs);
    EXPECT_EQ(audio->audioOffsetMs, options->proposal.offsetMs);
    // Done leaves the clicks and gives the layers back.
    Down(3);
    Enter();
    EXPECT_EQ(options->page, OptionsMenu::Page::Options);
    EXPECT_EQ(audio->soloMusic, nullptr);
}

} // namespace
