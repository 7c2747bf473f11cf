// SPDX-License-Identifier: GPL-3.0-or-later
// A quit asked for while the lists load: the loaders finish the file at hand and skip the rest.
#include "audio/AudioSystem.h"
#include "audio/SoundLibrary.h"
#include "engine/QuitRequest.h"
#include "graphics/TextureManager.h"
#include "platform/WindowsSystem.h"
#include "support/AudioFixtures.h"
#include "support/GlTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <string>

namespace {

// A probe that answers "quit" from its nth call on.
int probeCalls = 0;
int quitFromCall = 0;
bool CountingProbe() {
    ++probeCalls;
    return probeCalls >= quitFromCall;
}

class QuitWhileLoading : public ::testing::Test {
protected:
    void TearDown() override { quit::SetProbe(nullptr); }
    void QuitFromCall(int call) {
        probeCalls = 0;
        quitFromCall = call;
        quit::SetProbe(CountingProbe);
    }
};

std::string ThreeTextures() {
    return test::WriteTempFile("TextureList.xml", "<Texture TextureName=\"a.png\" Filename=\"a.png\"/>\n"
                                                  "<Texture TextureName=\"b.png\" Filename=\"b.png\"/>\n"
                                                  "<Texture TextureName=\"c.png\" Filename=\"c.png\"/>\n");
}

TEST_F(QuitWhileLoading, TheTextureListStopsAfterTheFileAtHand) {
    QuitFromCall(2);
    TextureManager manager(ThreeTextures());
    testing::internal::CaptureStderr();
    manager.LoadTextureList();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.listed, (std::set<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(manager.textures.count("c.png"), 0u);
    EXPECT_NE(printed.find("Graphics: quit requested, the rest of the texture list is not loaded\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("\"c.png\""), std::string::npos) << printed;
}

TEST_F(QuitWhileLoading, WithoutAQuitTheWholeListLoads) {
    TextureManager manager(ThreeTextures());
    testing::internal::CaptureStderr();
    manager.LoadTextureList();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.listed, (std::set<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(printed.find("quit requested"), std::string::npos);
}

TEST_F(QuitWhileLoading, SoundsAfterTheOneAtHandAreNotDecoded) {
    const std::string folder =
        test::MakeAudioFolder(test::TempDir() + "/audio", {{"a.wav", 0.2, 220.0}, {"b.wav", 0.2, 330.0}},
                              {{"hit.wav", 0.1, 880.0}});
    AudioOptions options;
    options.output = AudioOutput::FrameStepped;
    options.soundFolder = folder;
    options.musicListPath = folder + "AudioList.xml";
    options.effectListPath = folder + "SFXList.xml";
    AudioSystem audio(options);
    QuitFromCall(1);
    audio.Initialize();
    // The lists are in name order: a.wav decodes, then the quit is seen.
    ASSERT_NE(audio.musicList["a.wav"]->sound, nullptr);
    EXPECT_TRUE(audio.musicList["a.wav"]->sound->IsPlayable());
    EXPECT_EQ(audio.musicList["b.wav"]->sound, nullptr);
    EXPECT_EQ(audio.effectList["hit.wav"]->sound, nullptr);
    EXPECT_EQ(probeCalls, 1);
    // The game goes on to quit in its main loop; updating meanwhile is safe.
    audio.Update(0.01666f);
}

// The real probe: SDL turns SIGTERM into its quit event once the window's events are pumped.
TEST_F(QuitWhileLoading, SigtermIsSeenBetweenFilesAndLeftForTheMainLoop) {
    WindowsSystem windows;
    BRISKA_REQUIRE_DISPLAY(windows.IsCreated(), "no window: " << SDL_GetError());
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_FALSE(quit::Requested());
    std::raise(SIGTERM);
    EXPECT_TRUE(quit::Requested());
    // Only looked at: still queued for the main loop, and asked again it still says so.
    EXPECT_TRUE(quit::Requested());
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
    SDL_FlushEvent(SDL_QUIT);
}

// Closing the window is a quit too; other window events are not.
TEST_F(QuitWhileLoading, AClosedWindowIsSeenAndOtherWindowEventsAreNot) {
    WindowsSystem windows;
    BRISKA_REQUIRE_DISPLAY(windows.IsCreated(), "no window: " << SDL_GetError());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MOVED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_FALSE(quit::Requested());
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_TRUE(quit::Requested());
    EXPECT_TRUE(SDL_HasEvent(SDL_WINDOWEVENT));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace
