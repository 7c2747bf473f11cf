// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up decoding on worker threads gives what decoding one file at a time gives.
#include "AudioTestWorld.h"
#include "audio/AudioSystem.h"
#include "audio/SoundLibrary.h"
#include "engine/Engine.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using test::AudioFormat;

TEST(SoundDecoderTest, WorkersGiveEachFileWhatDecodingItAloneGives) {
    const std::string folder = test::TempDir() + "/decoder";
    std::vector<std::string> paths = {
        test::WriteTone(folder, {"mono.wav", 0.5, 300.0, AudioFormat::Wav, 1, 22050}),
        test::WriteTone(folder, {"stereo.ogg", 1.5, 500.0, AudioFormat::Ogg, 2, 44100}),
        test::WriteTone(folder, {"short.wav", 0.01, 700.0, AudioFormat::Wav, 2, 44100}),
        folder + "/missing.ogg",
        test::WriteTempFile("decoder/notsound.wav", "not a sound file"),
    };
    SoundDecoder decoder(paths, 3);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const DecodedSound alone = SoundLibrary::Decode(path);
        DecodedSound threaded;
        ASSERT_TRUE(decoder.Take(path, threaded));
        EXPECT_EQ(threaded.error, alone.error);
        EXPECT_EQ(threaded.channels, alone.channels);
        EXPECT_EQ(threaded.sampleRate, alone.sampleRate);
        EXPECT_TRUE(threaded.samples == alone.samples);
        EXPECT_FALSE(decoder.Take(path, threaded)) << "a result is handed out once";
    }
    DecodedSound none;
    EXPECT_FALSE(decoder.Take(folder + "/other.wav", none));

    // The table's files really are what it says: two decode, the last two do not.
    EXPECT_EQ(SoundLibrary::Decode(paths[0]).samples.size(), 11025u);
    EXPECT_EQ(SoundLibrary::Decode(paths[1]).channels, 2);
    EXPECT_FALSE(SoundLibrary::Decode(paths[3]).error.empty());
    EXPECT_FALSE(SoundLibrary::Decode(paths[4]).error.empty());
}

// The layers decoded on worker threads still start together: every music channel is at the same
// sample after the start and after frames of mixing.
TEST(SoundDecoderTest, LayersDecodedOnWorkersStartOnTheSameSample) {
    test::AudioTestWorld world(1.0);
    world.audio->Initialize();
    for (int frame = 0; frame < 5; ++frame) {
        std::set<int64_t> offsets;
        for (const auto& [name, sound] : world.audio->musicList) {
            ASSERT_NE(sound->channel, nullptr) << name;
            offsets.insert(sound->channel->GetSampleOffset());
        }
        EXPECT_EQ(offsets.size(), 1u) << "frame " << frame;
        world.audio->Update(kFixedStep);
    }
    EXPECT_GT(world.audio->FindMusic("a.wav")->channel->GetSampleOffset(), 0);
}

} // namespace
