// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/HeardPosition.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The sound library the game talks to: a system, sounds, channels and channel groups, over
// OpenAL Soft (mixing and output) and libsndfile (decoding). Nothing outside src/audio/ sees
// OpenAL or libsndfile.

class SoundLibrary;
class Channel;

// Where the mix goes.
enum class AudioOutput {
    // The default output device; when there is none, a silent loopback output rendered from
    // the wall clock, so the music time still runs in real time.
    Device,
    // A silent loopback output that renders exactly one frame step of samples per Update, so
    // the music time is the same in every run (tests).
    FrameStepped,
};

struct SoundLibraryOptions {
    AudioOutput output = AudioOutput::Device;
    // The data's rate: mixing at it means nothing is resampled and equal-length loops cannot
    // drift apart.
    int mixRate = 44100;
    // The seconds one Update stands for in the frame-stepped output.
    float frameStep = 0.01666f;
};

// One file decoded to 16-bit samples, not yet handed to the mixer; error says why not when the
// file could not be decoded.
struct DecodedSound {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;
    int sampleRate = 0;
    std::string error;
};

// Decodes a set of files on worker threads while the caller goes on with other start-up work
// (the textures); the caller then takes the results on its own thread, where the mixer is used.
class SoundDecoder {
public:
    // Starts decoding at once; threads 0 takes the machine's hardware threads (at most 8).
    explicit SoundDecoder(std::vector<std::string> files, unsigned threads = 0);
    // Waits for the workers.
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Waits until every file is decoded, then moves out the file's result. False for a path
    // it was not given or whose result was taken already.
    bool Take(const std::string& path, DecodedSound& result);
    // Whether every file is decoded, without waiting.
    bool Done() const { return finished.load() == paths.size(); }

private:
    void Work();
    void Wait();

    std::vector<std::string> paths;
    std::vector<DecodedSound> results;
    std::vector<char> taken;
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    std::vector<std::thread> workers;
};

// A named set of channels that can be muted together. Owned by the library.
class ChannelGroup {
public:
    // Mutes or un-mutes every channel in the group; their own volumes are kept.
    void SetMute(bool mute);
    bool GetMute() const { return muted; }
    // Scales every channel of the group (0 silent, 1 as the channels say); the channels' own
    // volumes are kept, so the layers' loud and quiet levels stay what the music system sets.
    void SetVolume(float volume);
    float GetVolume() const { return volume; }
    const std::string& GetName() const { return name; }

private:
    friend class SoundLibrary;
    ChannelGroup(SoundLibrary* owner, std::string groupName) : library(owner), name(std::move(groupName)) {}

    SoundLibrary* library;
    std::string name;
    bool muted = false;
    float volume = 1.0f;
};

// One file decoded whole into one static buffer. Owned by the library until ReleaseSound.
class SoundData {
public:
    // False when the file could not be decoded: such a sound never plays.
    bool IsPlayable() const { return buffer != 0; }
    double GetLengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
    }
    int64_t GetFrames() const { return frames; }
    int GetSampleRate() const { return sampleRate; }
    const std::string& GetPath() const { return path; }

private:
    friend class SoundLibrary;
    friend class Channel;

    std::string path;
    unsigned int buffer = 0; // the OpenAL buffer name, 0 when not decoded
    int64_t frames = 0;
    int sampleRate = 0;
};

// One voice of the pool. A channel stays the caller's while it plays; a stopped channel goes
// back to the pool and the next PlaySound may hand it out again.
class Channel {
public:
    void SetChannelGroup(ChannelGroup* group);
    ChannelGroup* GetChannelGroup() const { return group; }
    // Looping without end (true) or playing once (false).
    void SetLoop(bool loop);
    bool GetLoop() const { return looping; }
    // Linear volume, 1.0 is full.
    void SetVolume(float volume);
    float GetVolume() const { return volume; }
    // What the mixer gets: the volume times the group's, or 0 while the group is muted.
    float GetAudibleGain() const;
    // Starts a channel handed out paused, or pauses a playing one.
    void SetPaused(bool paused);
    // Milliseconds into the sound of what is heard now, starting again from 0 on every loop.
    // False when the channel has nothing to play.
    bool GetPosition(unsigned int& milliseconds);
    // The raw mixer offset in sample frames; for checks of layer alignment.
    int64_t GetSampleOffset() const;
    bool IsPlaying() const;
    void Stop();
    const SoundData* GetSound() const { return sound; }

private:
    friend class SoundLibrary;
    friend class ChannelGroup;

    void ApplyGain();

    SoundLibrary* library = nullptr;
    unsigned int source = 0;
    const SoundData* sound = nullptr;
    ChannelGroup* group = nullptr;
    float volume = 1.0f;
    bool looping = false;
    // Handed out but not yet started: the pool must not give it away.
    bool reserved = false;
    HeardPosition heard;
};

class SoundLibrary {
public:
    // Opens the output. For AudioOutput::Device that is the default device, or the wall-clock
    // loopback when no device opens (GetNumDrivers then says 0). Null, with the reason in error,
    // when no output at all can be made.
    static std::unique_ptr<SoundLibrary> Create(const SoundLibraryOptions& options, std::string& error);
    ~SoundLibrary();
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;

    // Real output devices in use: 0 when the mix goes to the silent loopback.
    int GetNumDrivers() const { return realDevice ? 1 : 0; }
    // Makes the context at the mixing rate and the pool of channels. False when that fails.
    bool Init(int maxChannels);
    ChannelGroup* CreateChannelGroup(const std::string& name);
    // The group of that name, or null.
    ChannelGroup* FindChannelGroup(const std::string& name) const;
    // Decodes the file whole (OGG Vorbis, WAV and what else libsndfile reads). Never null: a
    // file that cannot be read gives a sound that is not playable, with a line on stderr.
    SoundData* CreateSound(const std::string& path);
    // The same for a file decoded already (on any thread, by Decode or a SoundDecoder).
    SoundData* CreateSound(const std::string& path, DecodedSound decoded);
    // Decodes a file without touching the mixer; safe on any thread.
    static DecodedSound Decode(const std::string& path);
    // Programs that build the game many times in one process (the timing-window tool, tests
    // that replay a level again and again) keep what they decoded, by path, and take a copy
    // while the file's size and time are unchanged. Off in the game: it doubles the sounds'
    // memory for nothing there.
    static inline std::atomic<bool> keepDecoded{false};
    // Plays on a free channel from the start. Null when the sound cannot play or every
    // channel is busy.
    Channel* PlaySound(SoundData* sound, bool paused);
    // Starts channels handed out paused, all in one call, so they begin on the same sample.
    void StartTogether(const std::vector<Channel*>& channels);
    // Once per audio update: applies the update's property changes in one batch and, for a
    // loopback output, renders what the update stands for.
    void Update();
    // Stops the channels playing the sound and frees it.
    void ReleaseSound(SoundData* sound);

    AudioOutput GetOutput() const { return output; }
    bool IsLoopback() const { return loopback; }
    int GetMixRate() const { return mixRate; }
    // Sample frames rendered so far by a loopback output.
    int64_t GetRenderedFrames() const { return renderedFrames; }
    // The largest absolute sample of the last Update's rendering, 0..1 (loopback only).
    float GetLastPeak() const { return lastPeak; }
    int GetChannelCount() const { return static_cast<int>(channels.size()); }

private:
    friend class Channel;
    friend class ChannelGroup;

    SoundLibrary() = default;
    // Property changes of one update reach the mixer together.
    void BeginBatch();
    void EndBatch();
    void Render(int64_t frames);
    // The wall-clock output renders the time that passed since it last rendered.
    void RenderWallClock();
    void ChannelsOfGroupChanged(ChannelGroup* group);

    AudioOutput output = AudioOutput::Device;
    int mixRate = 44100;
    float frameStep = 0.01666f;
    bool realDevice = false;
    bool loopback = false;
    bool batching = false;
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<ChannelGroup>> groups;
    std::vector<std::unique_ptr<SoundData>> sounds;

    int64_t updates = 0;
    int64_t renderedFrames = 0;
    int64_t lastRenderNanoseconds = 0;
    double wallFrames = 0.0; // frames owed to the wall clock, fraction included
    float lastPeak = 0.0f;
    std::vector<int16_t> mixBuffer;
};
