// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioTestWorld.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using test::AudioTestWorld;

namespace {

// Checks the audio system from reading its two XML lists to mixing the tracks and telling the
// music time. The constructor fills the music and effect lists by name; Initialize creates the
// sounds and starts the playable tracks, or leaves that to finish later if the options say so;
// Update then renders and sets the layers' volumes from the registered components. The music time
// follows the track named by the AudioComponent on the CAMERA entity, so tests that need it add
// the camera before Initialize or call SetMusicSource afterwards. Loudness is checked through a
// channel's volume, which is the value last set, or through the peak of the last render, which can
// still be fading.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names come out in the list's own order, not the file's: b.ogg written before a.ogg is expected
// back as a.ogg, b.ogg.
std::vector<std::string> Keys(const AudioSystem::SoundList& list) {
    std::vector<std::string> keys;
    for (const auto& [name, sound] : list) {
        keys.push_back(name);
    }
    return keys;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    // The search resumes one character after the start of a match, so overlapping matches count
    // too: "aa" in "aaa" is found at 0 and at 1, which gives 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Three layers at 0.0001 of half scale add up to well below this.
constexpr float kQuietPeak = 0.001f;

// The mixer fades a gain change in over the next two renders to avoid clicks.
void Settle(AudioSystem& audio) {
    // By the third update the fade over two renders is finished, so a peak read afterwards belongs
    // to the new gain alone.
    for (int i = 0; i < 3; ++i) {
        audio.Update(kFixedStep);
    }
}

// For tests that build an AudioSystem on a bare folder, without a whole AudioTestWorld.
AudioOptions OptionsFor(const std::string& folder) {
    return AudioTestWorld::OptionsFor(folder);
}

// The loudest layer (c.ogg), played once from the start.
void PlayLoud(AudioSystem& audio, AudioComponent& loud) {
    // The fields are set by hand in place of the component's Initialize and Update, so active
    // stays true until the test changes it. The volume itself rises only at the next audio Update.
    // The system keeps just the pointer, so the caller's component has to stay alive while it is
    // registered.
    loud.sound = audio.FindMusic("c.ogg");
    loud.OneShot = true;
    loud.active = true;
    audio.RegisterMusic(&loud);
}

} // namespace

TEST(AudioListTest, EveryTopLevelElementCountsAndTheFirstOfTwoNamesStays) {
    const std::string folder = test::TempDir() + "/";
    // The list has several top-level elements and no single root, and the element's tag does not
    // matter: Track counts like Audio. Four elements give two entries, as one name is repeated and
    // one element has no AudioName.
    test::WriteTempFile("AudioList.xml", "<Audio AudioName=\"b.ogg\"/>\n"
                                         "<Track AudioName=\"a.ogg\"/>\n"
                                         "<Audio AudioName=\"b.ogg\"/>\n"
                                         "<Audio Other=\"x\"/>\n");
    test::WriteTempFile("SFXList.xml", "<Audio AudioName=\"jump.wav\"/>\n");
    testing::internal::CaptureStderr();
    // The lists are read in the constructor, so the capture has to be open before the object is
    // made.
    AudioSystem audio(OptionsFor(folder));
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Keys(audio.musicList), (std::vector<std::string>{"a.ogg", "b.ogg"}));
    EXPECT_EQ(Keys(audio.effectList), (std::vector<std::string>{"jump.wav"}));
    EXPECT_NE(err.find("has no AudioName"), std::string::npos) << err;
    EXPECT_EQ(audio.musicList.at("a.ogg")->sound, nullptr) << "no sound before Initialize";
    EXPECT_EQ(audio.GetName(), "AudioSystem");
}

TEST(AudioListTest, MissingBrokenAndEmptyListsReportAndStayEmpty) {
    struct Case {
        const char* text; // null: no file at all
        // Null where the XML itself is well formed: a file holding only a comment parses without
        // error but has no element to list.
        const char* readerError;
    };
    const Case cases[] = {{nullptr, "XML_ERROR_FILE_NOT_FOUND"},
                          {"<Audio AudioName=\"a.ogg\"", "XML_ERROR_PARSING"},
                          {"<!-- nothing listed -->", nullptr}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // Every case gets a folder of its own, so the first one really finds no file and no case
        // sees another's lists.
        const std::string folder = test::TempDir() + "/case" + std::to_string(index++) + "/";
        std::filesystem::create_directories(folder);
        if (c.text) {
            std::ofstream(folder + "AudioList.xml") << c.text;
            std::ofstream(folder + "SFXList.xml") << c.text;
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            // The inner scope destroys the system before the captured text is collected, so
            // whatever it prints while shutting down is captured as well.
            AudioSystem audio(OptionsFor(folder));
            EXPECT_TRUE(audio.musicList.empty());
            EXPECT_TRUE(audio.effectList.empty());
            // Empty lists must not stop the system from running: Initialize and Update still work,
            // and the clock stays at 0.
            audio.Initialize();
            audio.Update(kFixedStep);
            EXPECT_FLOAT_EQ(audio.GetMusicTime(), 0.0f);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        // The same text for both lists.
        EXPECT_EQ(Count(err, "Failed to load Audio List. Objects Not Found\n"), 2u) << err;
        if (c.readerError) {
            EXPECT_EQ(Count(err, c.readerError), 2u) << err;
        }
    }
}

TEST(AudioListTest, AddFileAppendsAnElementButNoSecondEntry) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    const std::string list = world.folder + "AudioList.xml";

    testing::internal::CaptureStderr();
    // Only the part after the last separator becomes the name, with either kind of slash, so this
    // call and the next both mean new.ogg.
    audio.AddMusicFile("Resources/Audio/new.ogg");
    audio.AddMusicFile("Resources\\Audio\\new.ogg");
    audio.AddMusicFile("a.wav");
    audio.AddEffectFile("some/where/boom.wav");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");

    EXPECT_EQ(Keys(audio.musicList), (std::vector<std::string>{"a.wav", "b.wav", "c.ogg", "new.ogg"}));
    EXPECT_EQ(audio.FindMusic("new.ogg")->sound, nullptr) << "created only by the next Initialize";
    EXPECT_NE(audio.FindEffect("boom.wav"), nullptr);
    const std::string text = ReadFile(list);
    // The file grows by one element per call even if the name is already listed: new.ogg was added
    // twice, and a.wav has its original element plus one. Three original elements and three calls
    // make the six counted below. The effect went to the other file.
    EXPECT_EQ(Count(text, "AudioName=\"new.ogg\""), 2u) << text;
    EXPECT_EQ(Count(text, "AudioName=\"a.wav\""), 2u) << text;
    EXPECT_EQ(Count(text, "<Audio "), 6u) << text;
    // The file still reads back as the same list.
    world.audio.reset();
    // Reading the file back folds the repeated names into single entries again.
    AudioSystem again(world.Options());
    EXPECT_EQ(Keys(again.musicList), (std::vector<std::string>{"a.wav", "b.wav", "c.ogg", "new.ogg"}));
    EXPECT_EQ(Keys(again.effectList), (std::vector<std::string>{"boom.wav", "hit.wav"}));
}

TEST(AudioListTest, AddFileToAMissingListStartsItAndKeepsABrokenOne) {
    const std::string folder = test::TempDir() + "/";
    testing::internal::CaptureStderr();
    // With no list files yet, the constructor reports both as missing. That text is captured and
    // dropped, so the next capture holds only what AddMusicFile says.
    AudioSystem audio(OptionsFor(folder));
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    audio.AddMusicFile("Resources/Audio/first.ogg");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to load file. Objects Not Found\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("Failed to load Audio List"), std::string::npos) << err;
    // After the message a new list is started, holding just the added file.
    EXPECT_EQ(Count(ReadFile(folder + "AudioList.xml"), "AudioName=\"first.ogg\""), 1u);

    // A list a hand edit broke is not replaced by a one-entry list.
    const std::string broken = "<Audio AudioName=\"x.ogg\"/>\n<Audio AudioName=\"y.ogg\"";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // AddEffectFile reads it.
    std::ofstream(folder + "SFXList.xml") << broken;
    testing::internal::CaptureStderr();
    audio.AddEffectFile("z.wav");
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to load file. Objects Not Found\n"), std::string::npos) << err;
    EXPECT_NE(err.find("not rewritten"), std::string::npos) << err;
    // The damaged file keeps its text unchanged, while the effect is still added to the list in
    // memory. The entry would therefore be gone after a restart.
    EXPECT_EQ(ReadFile(folder + "SFXList.xml"), broken);
    EXPECT_NE(audio.FindEffect("z.wav"), nullptr);
}

TEST(AudioSystemTest, InitializeStartsEveryTrackQuietLoopingInBgm) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    ASSERT_NE(audio.GetLibrary(), nullptr);
    EXPECT_EQ(audio.GetLibrary()->GetChannelCount(), 50);
    for (const auto& [name, sound] : audio.musicList) {
        SCOPED_TRACE(name);
        ASSERT_NE(sound->sound, nullptr);
        EXPECT_TRUE(sound->sound->IsPlayable());
        EXPECT_EQ(sound->sound->GetFrames(), 88200) << "decoded whole";
        ASSERT_NE(sound->channel, nullptr);
        EXPECT_TRUE(sound->channel->IsPlaying());
        EXPECT_TRUE(sound->channel->GetLoop());
        EXPECT_EQ(sound->channel->GetChannelGroup(), audio.bgmGroup);
        // This is the starting volume. It is lower than the 0.0001 that Update gives an unused
        // layer, so the two values show whether an Update has run since the track was started.
        EXPECT_FLOAT_EQ(sound->channel->GetVolume(), 0.00001f);
    }
    const auto hit = audio.FindEffect("hit.wav");
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->sound, nullptr);
    EXPECT_TRUE(hit->sound->IsPlayable());
    EXPECT_EQ(hit->channel, nullptr) << "effects are created, not played";
    // The two lists are searched separately: a name from one is not found through the other.
    EXPECT_EQ(audio.FindMusic("hit.wav"), nullptr);
    EXPECT_EQ(audio.FindEffect("a.wav"), nullptr);
}

TEST(AudioSystemTest, AFileThatCannotBeDecodedLeavesASoundThatNeverPlays) {
    AudioTestWorld world;
    // Append mode keeps the entries already in the list. The world's system read the file before
    // this line was added, which is why it is replaced below.
    std::ofstream(world.folder + "AudioList.xml", std::ios::app) << "<Audio AudioName=\"gone.ogg\"/>\n";
    world.audio.reset();
    // The reset above matters: assigning alone would construct the new system while the old one
    // still existed.
    world.audio = std::make_unique<AudioSystem>(world.Options());
    testing::internal::CaptureStderr();
    world.audio->Initialize();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Audio: cannot decode \"" + world.folder + "gone.ogg\""), std::string::npos) << err;
    const auto gone = world.audio->FindMusic("gone.ogg");
    ASSERT_NE(gone, nullptr);
    // A failed decode still leaves a sound object, so code that uses one has to ask IsPlayable
    // rather than only test for null. Restarting it gets no channel either.
    EXPECT_FALSE(gone->sound->IsPlayable());
    EXPECT_EQ(gone->channel, nullptr);
    world.audio->RestartMusic(gone);
    EXPECT_EQ(gone->channel, nullptr);
    world.audio->Update(kFixedStep);
    EXPECT_TRUE(world.audio->FindMusic("a.wav")->channel->IsPlaying()) << "the others play on";
}

TEST(AudioSystemTest, UpdateKeepsLayersQuietUnlessAnActiveComponentNamesThem) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    // Both probes are declared after the world, so they are destroyed before it and the audio
    // system still exists then.
    AudioComponent probeA;
    AudioComponent probeB;
    probeA.sound = audio.FindMusic("a.wav");
    probeB.sound = audio.FindMusic("a.wav");
    // Two components name the same track, to show that the layer's volume depends on whether at
    // least one of them is active.
    audio.RegisterMusic(&probeA);
    audio.RegisterMusic(&probeB);

    struct Step {
        bool activeA;
        bool activeB;
        float expected;
    };
    // Runs through neither, one, the other, both and neither again. Two active components still
    // give 1.0, not a sum, and the last step shows that the layer drops back. The volume can be
    // read after a single Update because it is the value set, not the faded gain.
    for (const Step& step : {Step{false, false, 0.0001f}, Step{true, false, 1.0f}, Step{false, true, 1.0f},
                             Step{true, true, 1.0f}, Step{false, false, 0.0001f}}) {
        probeA.active = step.activeA;
        probeB.active = step.activeB;
        audio.Update(kFixedStep);
        EXPECT_FLOAT_EQ(audio.FindMusic("a.wav")->channel->GetVolume(), step.expected);
        EXPECT_FLOAT_EQ(audio.FindMusic("b.wav")->channel->GetVolume(), 0.0001f);
        EXPECT_FLOAT_EQ(audio.FindMusic("c.ogg")->channel->GetVolume(), 0.0001f);
    }
    // A full-volume layer is what the mix hears; the mixer fades gain changes over two updates.
    probeA.active = true;
    Settle(audio);
    EXPECT_GT(audio.GetLibrary()->GetLastPeak(), 0.4f);
    probeA.active = false;
    Settle(audio);
    EXPECT_LT(audio.GetLibrary()->GetLastPeak(), kQuietPeak);
    audio.ClearActiveMusic();
    EXPECT_TRUE(audio.activeMusicList.empty());
}

TEST(AudioSystemTest, IsMusicAtIncludesBothEndsOfTheWindow) {
    AudioTestWorld world;
    Entity* camera = world.AddEntity("CAMERA");
    world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    // Thirty steps bring the clock to about half a second, so that now - w and now + w both stay
    // clear of the loop's ends.
    for (int i = 0; i < 30; ++i) {
        audio.Update(kFixedStep);
    }
    const float now = audio.GetMusicTime();
    ASSERT_GT(now, 0.4f);
    for (float w : {0.04f, 0.05f}) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(audio.IsMusicAt(now, w));
        // The window is closed at both ends: at a music time of 0.5 with w = 0.04, times from 0.46
        // to 0.54 count.
        EXPECT_TRUE(audio.IsMusicAt(now - w, w)) << "music time exactly t + w";
        EXPECT_TRUE(audio.IsMusicAt(now + w, w)) << "music time exactly t - w";
        // nextafter gives the neighbouring float, the smallest possible step outside the window,
        // and that must already fail.
        EXPECT_FALSE(audio.IsMusicAt(std::nextafter(now - w, -1.0f), w));
        EXPECT_FALSE(audio.IsMusicAt(std::nextafter(now + w, 10.0f), w));
    }
}

TEST(AudioSystemTest, MusicTimeIsZeroWithoutASourceOrWithAnEffectOnTheCamera) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    EXPECT_EQ(audio.GetMusicSource(), nullptr) << "no CAMERA";
    audio.Update(kFixedStep);
    EXPECT_FLOAT_EQ(audio.GetMusicTime(), 0.0f);

    Entity* camera = world.AddEntity("CAMERA");
    // Initialize ran before the camera existed, so the source has to be looked up again by hand.
    audio.SetMusicSource();
    EXPECT_EQ(audio.GetMusicSource(), nullptr) << "a CAMERA without an AudioComponent";

    AudioComponent* effect = world.AddAudio(camera, "hit.wav");
    camera->InitializeComponents();
    audio.SetMusicSource();
    EXPECT_EQ(audio.GetMusicSource(), effect);
    for (int i = 0; i < 10; ++i) {
        audio.Update(kFixedStep);
    }
    // The source is set, but its sound is an effect, which Initialize creates without playing.
    // With no channel to follow, the clock stays at 0 however many updates pass.
    EXPECT_FLOAT_EQ(audio.GetMusicTime(), 0.0f);
    // A clock standing at 0 is inside the window of a beat at 0, so that beat matches for as long
    // as there is no running music.
    EXPECT_TRUE(audio.IsMusicAt(0.0f, 0.04f));
}

TEST(AudioSystemTest, RestartMusicStartsTheTrackAgainAloneAndQuiet) {
    AudioTestWorld world;
    Entity* camera = world.AddEntity("CAMERA");
    AudioComponent* source = world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    for (int i = 0; i < 40; ++i) {
        audio.Update(kFixedStep);
    }
    const auto b = audio.FindMusic("b.wav");
    const int64_t before = audio.FindMusic("a.wav")->channel->GetSampleOffset();
    // Shows that a.wav is well into its track, so the later checks can tell a restart of b.wav
    // from a restart of everything.
    ASSERT_GT(before, 20000);

    // The camera's component switches to b.wav, started from its beginning.
    source->SetSound(b);
    audio.RestartMusic(b);
    ASSERT_NE(b->channel, nullptr);
    EXPECT_TRUE(b->channel->IsPlaying());
    EXPECT_TRUE(b->channel->GetLoop());
    EXPECT_EQ(b->channel->GetChannelGroup(), audio.bgmGroup);
    // The restarted track has the starting volume again. The next Update decides from the active
    // components how loud it becomes.
    EXPECT_FLOAT_EQ(b->channel->GetVolume(), 0.00001f);
    EXPECT_FLOAT_EQ(audio.GetMusicTime(), 0.0f);
    audio.Update(kFixedStep);
    EXPECT_NEAR(audio.GetMusicTime(), 0.0166f, 0.0011f);
    EXPECT_GT(audio.FindMusic("a.wav")->channel->GetSampleOffset(), before) << "the other layers go on";
}

TEST(AudioSystemTest, PlayEffectPlaysOnceInTheEffectsGroupAndIgnoresWhatIsMissing) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    // Lets the layers fall to their quiet level first, so that the peaks measured below come from
    // the effect.
    Settle(audio);
    ASSERT_LT(audio.GetLibrary()->GetLastPeak(), kQuietPeak);
    // A mono tone at half scale, centred: about 0.35 in each ear.
    audio.PlayEffect(audio.FindEffect("hit.wav"));
    audio.Update(kFixedStep);
    EXPECT_GT(audio.GetLibrary()->GetLastPeak(), 0.25f) << "the effect is heard at full volume";
    // Muting the music does not touch effects.
    audio.SetGroupMute("BGM", true);
    audio.PlayEffect("hit.wav");
    audio.Update(kFixedStep);
    EXPECT_GT(audio.GetLibrary()->GetLastPeak(), 0.25f);
    // 0.2 s later both copies have ended and stay ended: nothing loops.
    for (int i = 0; i < 20; ++i) {
        audio.Update(kFixedStep);
    }
    EXPECT_LT(audio.GetLibrary()->GetLastPeak(), kQuietPeak);

    testing::internal::CaptureStderr();
    // A null sound is ignored without a message, while an unknown name is reported. Asking for the
    // same unknown name twice gives a single report, so a repeated request cannot flood the log.
    audio.PlayEffect(std::shared_ptr<Sound>());
    audio.PlayEffect("nope.wav");
    audio.PlayEffect("nope.wav");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "Audio: no effect \"nope.wav\" in the effect list\n"), 1u) << err;
}

TEST(AudioSystemTest, MutingBgmSilencesEveryLayerAndUnmutingBringsItBack) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    AudioComponent loud;
    PlayLoud(audio, loud);

    audio.Update(kFixedStep);
    EXPECT_GT(audio.GetLibrary()->GetLastPeak(), 0.4f);

    // The result tells whether a group of that name exists, not whether its state changed. The
    // unknown group at the end returns false.
    EXPECT_TRUE(audio.SetGroupMute("BGM", true));
    EXPECT_TRUE(audio.IsGroupMuted("BGM"));
    EXPECT_FALSE(audio.IsGroupMuted("SFX"));
    Settle(audio);
    for (int i = 0; i < 3; ++i) {
        audio.Update(kFixedStep);
        EXPECT_LT(audio.GetLibrary()->GetLastPeak(), 0.0001f);
        for (const auto& [name, sound] : audio.musicList) {
            // The audible gain takes the group's mute into account, while GetVolume gives the
            // channel's own volume. That is why one is 0 while the other stays at 1.
            EXPECT_FLOAT_EQ(sound->channel->GetAudibleGain(), 0.0f) << name;
        }
    }
    EXPECT_FLOAT_EQ(loud.sound->channel->GetVolume(), 1.0f) << "the volume is kept under the mute";

    EXPECT_TRUE(audio.SetGroupMute("BGM", false));
    Settle(audio);
    EXPECT_GT(audio.GetLibrary()->GetLastPeak(), 0.4f);
    EXPECT_FALSE(audio.SetGroupMute("Nope", true));
    EXPECT_FALSE(audio.IsGroupMuted("Nope"));
}

// On this machine and on CI there is no sound card: the game's own output falls back to the
// silent loopback that follows the wall clock. On a machine with sound the device is used.
TEST(AudioSystemTest, WithoutASoundCardTheMusicFollowsWallTime) {
    AudioTestWorld world;
    world.audio.reset();
    AudioOptions options = world.Options();
    // Only the output differs from the world's own system, which was destroyed above before this
    // one is made.
    options.output = AudioOutput::Device;
    testing::internal::CaptureStdout();
    AudioSystem audio(options);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(audio.GetLibrary(), nullptr);
    // With a real device the timing checks below would not test the fallback, so the test is
    // skipped there.
    if (audio.GetLibrary()->GetNumDrivers() != 0) {
        GTEST_SKIP() << "a sound card is present";
    }
    EXPECT_NE(out.find("FMOD driverCount is 0. \n"), std::string::npos) << out;
    EXPECT_TRUE(audio.GetLibrary()->IsLoopback());
    Entity* camera = world.AddEntity("CAMERA");
    world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    audio.Initialize();
    ASSERT_FALSE(audio.musicList.empty()) << "the lists are read on the fallback output";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    audio.Update(kFixedStep);
    // The update is passed a single fixed step, yet the clock has to show about the 60 ms slept.
    // Only a lower limit is checked, since a sleep may last longer than asked; 0.05 leaves 10 ms
    // of slack.
    EXPECT_GE(audio.GetMusicTime(), 0.05f) << "one update renders all the time that passed";
}

// Start-up takes a while between opening the output and starting the music (textures, levels):
// that time is not music. The layers start from 0 when they start, not from where the wall clock
// has got to since the output opened.
TEST(AudioSystemTest, WithoutASoundCardTheMusicStartsWhenItIsStarted) {
    AudioTestWorld world;
    world.audio.reset();
    AudioOptions options = world.Options();
    options.output = AudioOutput::Device;
    testing::internal::CaptureStdout();
    AudioSystem audio(options);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(audio.GetLibrary(), nullptr);
    if (audio.GetLibrary()->GetNumDrivers() != 0) {
        GTEST_SKIP() << "a sound card is present";
    }
    Entity* camera = world.AddEntity("CAMERA");
    world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    std::this_thread::sleep_for(std::chrono::milliseconds(250)); // the other systems start up
    audio.Initialize();
    audio.Update(kFixedStep);
    // Had the 250 ms before Initialize counted, the clock would show at least 0.25 here.
    EXPECT_LT(audio.GetMusicTime(), 0.1f) << "the start-up time was rendered into the music";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    audio.Update(kFixedStep);
    EXPECT_GE(audio.GetMusicTime(), 0.04f) << "and from then on it follows the wall clock";
}

// The player's volumes: a group's volume scales what its channels send to the mixer, their own
// volumes untouched, and a mute still silences it; effects play in the effects' group.
TEST(AudioSystemTest, GroupVolumesScaleTheirChannelsAndAMuteStillSilences) {
    AudioTestWorld world;
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    AudioComponent loud;
    PlayLoud(audio, loud);
    Settle(audio);
    // The full peak is measured instead of assumed, so the group volume is judged as a ratio and
    // does not depend on the fixture's exact level.
    const float full = audio.GetLibrary()->GetLastPeak();
    ASSERT_GT(full, 0.4f);

    EXPECT_TRUE(audio.SetGroupVolume("BGM", 0.5f));
    EXPECT_FLOAT_EQ(audio.GetGroupVolume("BGM"), 0.5f);
    Settle(audio);
    EXPECT_NEAR(audio.GetLibrary()->GetLastPeak(), full * 0.5f, full * 0.05f);
    EXPECT_FLOAT_EQ(loud.sound->channel->GetVolume(), 1.0f);
    // The audible gain is the channel's volume times the group's: 1.0 x 0.5 = 0.5. A mute makes it
    // 0 without changing either factor.
    EXPECT_FLOAT_EQ(loud.sound->channel->GetAudibleGain(), 0.5f);
    audio.SetGroupMute("BGM", true);
    EXPECT_FLOAT_EQ(loud.sound->channel->GetAudibleGain(), 0.0f);
    Settle(audio);
    EXPECT_LT(audio.GetLibrary()->GetLastPeak(), 0.0001f);

    // With the music muted, an effect alone: at a quarter of its volume.
    audio.PlayEffect("hit.wav");
    audio.Update(kFixedStep);
    const float effect = audio.GetLibrary()->GetLastPeak();
    ASSERT_GT(effect, 0.25f);
    // Lets the first effect end, as a second copy on top of it would add to the peak and spoil the
    // comparison.
    for (int i = 0; i < 20; ++i) {
        audio.Update(kFixedStep);
    }
    EXPECT_TRUE(audio.SetGroupVolume("SFX", 0.25f));
    audio.PlayEffect("hit.wav");
    audio.Update(kFixedStep);
    EXPECT_NEAR(audio.GetLibrary()->GetLastPeak(), effect * 0.25f, effect * 0.05f);

    audio.SetGroupMute("BGM", false);
    // The mute and the group's volume are kept apart, so unmuting returns to 0.5 and not to 1.0.
    EXPECT_FLOAT_EQ(loud.sound->channel->GetAudibleGain(), 0.5f) << "the volume comes back with the sound";
    EXPECT_FALSE(audio.SetGroupVolume("Nope", 0.5f));
    // An unknown group reads as 1.0, the volume that changes nothing, and setting it fails.
    EXPECT_FLOAT_EQ(audio.GetGroupVolume("Nope"), 1.0f);
    // The system holds a bare pointer to this local component, so it is taken off the list before
    // it goes out of scope.
    audio.UnregisterMusic(&loud);
}

// The offset holds the obstacles' clock that many milliseconds behind (or ahead of) the heard
// position, round the loop; 0 leaves it the heard position.
TEST(AudioSystemTest, TheAudioOffsetShiftsTheMusicTimeRoundTheLoop) {
    AudioTestWorld world;
    Entity* camera = world.AddEntity("CAMERA");
    world.AddAudio(camera, "a.wav");
    camera->InitializeComponents();
    AudioSystem& audio = *world.audio;
    audio.Initialize();
    const auto track = audio.FindMusic("a.wav");
    for (int i = 0; i < 30; ++i) {
        audio.Update(kFixedStep);
    }
    const float heard = audio.GetHeardTime(track);
    // Far enough into the track that subtracting 0.120 does not pass the start of the loop; that
    // case is tested separately below.
    ASSERT_GT(heard, 0.4f);
    EXPECT_FLOAT_EQ(audio.GetMusicTime(), heard);
    audio.audioOffsetMs = 120;
    // A positive offset puts the clock behind the heard position: heard at 0.500 reads 0.380. With
    // -45 it would read 0.545.
    EXPECT_NEAR(audio.GetMusicTime(), heard - 0.120f, 0.0011f);
    // IsMusicAt works with the shifted clock too: the heard position itself, 0.120 away, is
    // outside a window of 0.05.
    EXPECT_TRUE(audio.IsMusicAt(heard - 0.120f, 0.002f));
    EXPECT_FALSE(audio.IsMusicAt(heard, 0.05f));
    audio.audioOffsetMs = -45;
    EXPECT_NEAR(audio.GetMusicTime(), heard + 0.045f, 0.0011f);
    EXPECT_FLOAT_EQ(audio.GetHeardTime(track), heard) << "the heard position itself is not moved";

    // Just after the track's start, a late sound puts the obstacles at the end of the loop.
    audio.RestartMusic(track);
    audio.Update(kFixedStep);
    const float length = static_cast<float>(track->channel->GetSound()->GetLengthSeconds());
    audio.audioOffsetMs = 120;
    // One step after the restart the heard time is about 0.0166, and 0.0166 - 0.120 = -0.1034
    // would lie before the track. Adding the length brings it round to about 0.1034 s before the
    // end.
    EXPECT_NEAR(audio.GetMusicTime(), length - 0.120f + audio.GetHeardTime(track), 0.0011f);
    audio.audioOffsetMs = 0;
    EXPECT_NEAR(audio.GetMusicTime(), 0.0166f, 0.0011f);
}

// Played live, Initialize leaves the sounds decoding: nothing plays yet, and whoever reads the
// music clock first waits for the music, which then starts from its beginning. The sounds, their
// messages and the clock's steps are those of a load that waited in Initialize.
TEST(AudioSystemTest, ALaterLoadGivesTheSameSoundsAndAClockThatStartsAtZeroAndNeverJumps) {
    // What one run leaves for comparison: its messages, the clock readings and the length of each
    // decoded sound.
    struct Run {
        std::string err;
        std::vector<float> times;
        std::vector<int64_t> frames;
    };
    // The flag later leaves the load unfinished by Initialize, and readEarly reads the clock
    // straight afterwards instead of letting updates finish the load.
    const auto play = [](bool later, bool readEarly) {
        AudioTestWorld world;
        // One file that cannot be decoded gives every run an error message, so the messages can be
        // compared as well.
        std::ofstream(world.folder + "AudioList.xml", std::ios::app) << "<Audio AudioName=\"gone.ogg\"/>\n";
        AudioOptions options = world.Options();
        options.finishLoadingLater = later;
        world.audio.reset();
        world.audio = std::make_unique<AudioSystem>(options);
        AudioSystem& audio = *world.audio;
        Entity* camera = world.AddEntity("CAMERA");
        world.AddAudio(camera, "b.wav");
        camera->InitializeComponents();
        Run run;
        testing::internal::CaptureStderr();
        audio.Initialize();
        EXPECT_EQ(audio.LoadingPending(), later);
        if (later) {
            for (const auto& [name, sound] : audio.musicList) {
                EXPECT_EQ(sound->channel, nullptr) << name << " plays before it was loaded";
            }
        }
        if (!readEarly) {
            // Left to the updates, the music starts once the workers are done.
            for (int i = 0; i < 500 && audio.LoadingPending(); ++i) {
                // Gives the workers real time between updates. The loop stops after 500 rounds, so
                // a load that never finishes fails the check below instead of hanging the test.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                audio.Update(kFixedStep);
            }
            EXPECT_FALSE(audio.LoadingPending());
        }
        for (int i = 0; i < 20; ++i) {
            // The reading comes before the Update, so the first value is the clock before any of
            // these steps. In the run that reads early, this first call is also the one that waits
            // for the load.
            run.times.push_back(audio.GetMusicTime());
            audio.Update(kFixedStep);
        }
        // The capture stays open until here because a late load reports its failures only while it
        // is being finished, after Initialize has returned.
        run.err = testing::internal::GetCapturedStderr();
        for (const auto& [name, sound] : audio.musicList) {
            // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not
            // compile in a lambda that returns a Run. For the same reason a missing sound is
            // recorded as -1 below instead of being dereferenced.
            EXPECT_NE(sound->sound, nullptr) << name;
            run.frames.push_back(sound->sound ? sound->sound->GetFrames() : -1);
        }
        const auto hit = audio.FindEffect("hit.wav");
        EXPECT_TRUE(hit && hit->sound && hit->sound->IsPlayable());
        return run;
    };
    // The first run is the reference, with the load finished inside Initialize. The other two load
    // late and differ in what completes the load: the first clock reading or the updates.
    const Run waited = play(false, true);
    const Run read = play(true, true);
    const Run updated = play(true, false);
    EXPECT_EQ(read.err, waited.err);
    EXPECT_NE(read.err.find("gone.ogg"), std::string::npos) << read.err;
    EXPECT_EQ(read.frames, waited.frames);
    EXPECT_EQ(updated.frames, waited.frames);
    // Read first thing after Initialize, the clock gives what it gave when the load waited there.
    EXPECT_EQ(read.times, waited.times);
    EXPECT_FLOAT_EQ(read.times.front(), 0.0f);
    for (const Run* run : {&read, &updated}) {
        for (size_t i = 1; i < run->times.size(); ++i) {
            // Twenty readings cover about a third of a second, so the track does not loop and each
            // step has to be positive. The upper limit of 0.02 is a little above one fixed step,
            // so a clock that skipped ahead by two would fail.
            const float step = run->times[i] - run->times[i - 1];
            EXPECT_GT(step, 0.0f) << i;
            EXPECT_LT(step, 0.02f) << i << ": the clock jumped";
        }
    }
}
