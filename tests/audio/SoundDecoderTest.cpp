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

#include <fcntl.h>
#include <sys/stat.h>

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

// A program that keeps what it decoded hands out the same samples again, and decodes a file
// anew once it was written again: with another length, or with the same length and a new time.
TEST(SoundDecoderTest, KeptSoundsAreDecodedAgainOnceTheirFileChanges) {
    const std::string folder = test::TempDir() + "/kept";
    const std::string path = test::WriteTone(folder, {"tone.wav", 0.5, 300.0, AudioFormat::Wav, 1, 22050});
    SoundLibrary::keepDecoded = true;
    const DecodedSound first = SoundLibrary::Decode(path);
    ASSERT_EQ(first.samples.size(), 11025u);
    EXPECT_TRUE(SoundLibrary::Decode(path).samples == first.samples);

    test::WriteTone(folder, {"tone.wav", 0.25, 300.0, AudioFormat::Wav, 1, 22050});
    EXPECT_EQ(SoundLibrary::Decode(path).samples.size(), 5513u) << "a new length is a new file";

    test::WriteTone(folder, {"tone.wav", 0.25, 900.0, AudioFormat::Wav, 1, 22050});
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    const timespec later[2] = {info.st_atim, {info.st_mtim.tv_sec + 5, info.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    SoundLibrary::keepDecoded = false;
    const DecodedSound fresh = SoundLibrary::Decode(path);
    SoundLibrary::keepDecoded = true;
    const DecodedSound again = SoundLibrary::Decode(path);
    SoundLibrary::keepDecoded = false;
    ASSERT_EQ(fresh.samples.size(), 5513u);
    EXPECT_TRUE(again.samples == fresh.samples) << "the same length written at a new time is decoded again";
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

// A damaged Ogg file whose header gives no usable length (libsndfile says INT64_MAX frames):
// decoding must neither reserve that nor throw, on a worker thread or alone. It reads the
// frames that are there, in chunks, or refuses the file with a reason.
TEST(SoundDecoderTest, AFileOfUnknownLengthDecodesInChunksWithoutTakingItsClaimedLength) {
    const std::string path = "tests/data/bad/sound_unknown_length.ogg";
    const DecodedSound alone = SoundLibrary::Decode(path);
    const DecodedSound good = SoundLibrary::Decode("Resources/Audio/placeholder_JUMP.ogg");
    ASSERT_EQ(good.error, "");
    // The file is the jump sound with one flipped bit: what decodes is no longer than it.
    EXPECT_LE(alone.samples.size(), good.samples.size() + 16384u * 2u) << alone.error;
    EXPECT_TRUE(alone.error.empty() != alone.samples.empty()) << alone.error;
    SoundDecoder decoder({path, path + "x"}, 2);
    DecodedSound threaded;
    ASSERT_TRUE(decoder.Take(path, threaded));
    EXPECT_EQ(threaded.error, alone.error);
    EXPECT_TRUE(threaded.samples == alone.samples);
}

// Sounds are decoded up to ten minutes; a longer one is refused whole, with its length named.
TEST(SoundDecoderTest, SoundsLongerThanTenMinutesAreRefused) {
    const std::string folder = test::TempDir() + "/long";
    // At the lowest rate a sound may have, so the files stay small.
    const std::string under = test::WriteTone(folder, {"under.wav", 599.0, 100.0, AudioFormat::Wav, 1, 1000});
    const std::string over = test::WriteTone(folder, {"over.wav", 601.0, 100.0, AudioFormat::Wav, 1, 1000});
    const DecodedSound kept = SoundLibrary::Decode(under);
    EXPECT_EQ(kept.error, "");
    EXPECT_EQ(kept.samples.size(), 599000u);
    const DecodedSound refused = SoundLibrary::Decode(over);
    EXPECT_EQ(refused.error, "longer than 10 minutes, the longest sound the game plays");
    EXPECT_TRUE(refused.samples.empty());
    EXPECT_EQ(refused.channels, 0);
}

// Neither a pipe nor a device reaches libsndfile, whose open would wait for a writer or read
// without end.
TEST(SoundDecoderTest, PipesAndDevicesAreRefusedWithoutWaiting) {
    const std::string pipe = test::TempDir() + "/sound_pipe.ogg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        const DecodedSound decoded = SoundLibrary::Decode(path);
        EXPECT_EQ(decoded.error, "not a regular file (a pipe, a socket or a device)") << path;
        EXPECT_TRUE(decoded.samples.empty());
    }
}

} // namespace
