// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundLibrary.h"

#include "engine/Clock.h"
#include "engine/FileCheck.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace {

// Extension entry points, looked up once; null where the library lacks them.
LPALCLOOPBACKOPENDEVICESOFT gLoopbackOpenDevice = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT gIsRenderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT gRenderSamples = nullptr;
// The two batch functions are fetched together in Init. Without the extension both stay null,
// BeginBatch opens nothing, and each volume or loop change takes effect at once.
LPALDEFERUPDATESSOFT gDeferUpdates = nullptr;
LPALPROCESSUPDATESSOFT gProcessUpdates = nullptr;
// While this is null, GetPosition uses the plain sample offset even on a real device, without
// taking off the latency.
LPALGETSOURCEI64VSOFT gGetSourcei64v = nullptr;

// Frames rendered per call; bounds the mix buffer, not the amount rendered per update.
constexpr int kRenderChunkFrames = 4096;
// A hitch longer than this is not made up in the wall-clock output: the music jumps instead of
// mixing seconds of silence in one frame.
constexpr double kMaxCatchUpSeconds = 1.0;
// Frames decoded per read; the whole file is read in these until the read returns 0, because
// the frame count libsndfile reports is not reliable for every Ogg file.
constexpr sf_count_t kDecodeChunkFrames = 16384;
// The longest sound decoded: far beyond any track of the game (the longest loop is under two
// minutes), and at 48 kHz stereo 16-bit about 110 MB, which a player's machine can hold.
constexpr int kLongestSoundSeconds = 10 * 60;
// Sample rates outside these are a damaged header, not a sound.
constexpr int kLowestSampleRate = 1000;
constexpr int kHighestSampleRate = 384000;

ALCdevice* AsDevice(void* device) {
    return static_cast<ALCdevice*>(device);
}
ALCcontext* AsContext(void* context) {
    return static_cast<ALCcontext*>(context);
}

// The state starts as stopped, so a failed query, which leaves it untouched, reads as a source
// that is not playing.
ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

} // namespace

// --- ChannelGroup ---

void ChannelGroup::SetMute(bool mute) {
    // The flag must change before the library is told, because every channel of the group then
    // recomputes its gain from it.
    muted = mute;
    library->ChannelsOfGroupChanged(this);
}

void ChannelGroup::SetVolume(float newVolume) {
    // Out-of-range volumes are pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0.
    volume = std::clamp(newVolume, 0.0f, 1.0f);
    library->ChannelsOfGroupChanged(this);
}

// --- Channel ---

void Channel::SetChannelGroup(ChannelGroup* newGroup) {
    group = newGroup;
    ApplyGain();
}

void Channel::SetLoop(bool loop) {
    looping = loop;
    // The batch stays open on return. The flag reaches the mixer at the next EndBatch, together
    // with any volumes set in the meantime.
    library->BeginBatch();
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void Channel::SetVolume(float newVolume) {
    // Only negative volumes are cut off here; unlike a group's volume, a channel's may exceed 1.
    volume = std::max(0.0f, newVolume);
    ApplyGain();
}

float Channel::GetAudibleGain() const {
    if (!group) {
        return volume;
    }
    // Muting changes no stored volume, so un-muting brings back the old mix. A channel at 0.5 in a
    // group at 0.4 gets a gain of 0.2.
    return group->GetMute() ? 0.0f : volume * group->GetVolume();
}

// Volume, group and mute changes all end here, so the source's gain follows GetAudibleGain. It
// leaves a batch open, which lets many channels change in the same mixer step.
void Channel::ApplyGain() {
    library->BeginBatch();
    alSourcef(source, AL_GAIN, GetAudibleGain());
}

// Un-pausing has two cases: a reserved channel has not started since PlaySound prepared it and
// goes through StartTogether, while a paused one resumes where it was. A finished or stopped
// channel is neither, so nothing happens. Pausing a reserved channel also changes nothing, since
// its source is not playing yet.
void Channel::SetPaused(bool paused) {
    if (paused) {
        library->EndBatch();
        if (SourceState(source) == AL_PLAYING) {
            alSourcePause(source);
        }
        return;
    }
    if (reserved) {
        library->StartTogether({this});
    } else if (SourceState(source) == AL_PAUSED) {
        library->EndBatch();
        alSourcePlay(source);
    }
}

bool Channel::IsPlaying() const {
    // A channel keeps its sound pointer after the sound has run out, so the pointer alone does not
    // tell whether it plays. A reserved or paused channel counts as not playing.
    return sound && SourceState(source) == AL_PLAYING;
}

// Counted in sample frames, not bytes or single samples. GetPosition multiplies the result by
// 1000, which in 32 bits would overflow after 2,147,483 frames, about 49 seconds at 44100 Hz.
int64_t Channel::GetSampleOffset() const {
    if (!sound) {
        return 0;
    }
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

// False, with 0 milliseconds, means there is no position: no sound, no usable rate, or a stopped
// source. Paused and reserved channels still answer true. On a real device each call also feeds
// the channel's heard position, so reading changes state.
bool Channel::GetPosition(unsigned int& milliseconds) {
    milliseconds = 0;
    if (!sound || sound->sampleRate <= 0) {
        return false;
    }
    const ALint state = SourceState(source);
    if (state == AL_STOPPED) {
        return false;
    }
    const int64_t rate = sound->sampleRate;
    if (library->IsLoopback() || !gGetSourcei64v) {
        // A loopback output mixes only inside Update and has no latency: its offset is exact.
        milliseconds = static_cast<unsigned int>(GetSampleOffset() * 1000 / rate);
        return true;
    }
    ALint64SOFT values[2] = {0, 0};
    gGetSourcei64v(source, AL_SAMPLE_OFFSET_LATENCY_SOFT, values);
    // The offset is 32.32 fixed point in sample frames; the latency is in nanoseconds.
    const double offset = static_cast<double>(values[0]) / 4294967296.0 / static_cast<double>(rate);
    // A latency of 47,000,000 ns becomes 0.047 s. If the first reading after a reset has an offset
    // of 2.0 s, the heard position is 1.953 s.
    const double latency = static_cast<double>(values[1]) / 1e9;
    const double now = static_cast<double>(NowNanoseconds()) / 1e9;
    // The sound's length lets the tracker unwrap loops: an offset lower than the last one counts
    // as one more pass through the track.
    const double position = heard.Update(offset, latency, sound->GetLengthSeconds(), now);
    milliseconds = static_cast<unsigned int>(position * 1000.0);
    return true;
}

// Clearing the reservation gives the channel back to PlaySound. It also means SetPaused(false)
// cannot bring the sound back; it has to be played anew.
void Channel::Stop() {
    library->EndBatch();
    alSourceStop(source);
    reserved = false;
}

// --- SoundLibrary ---

std::unique_ptr<SoundLibrary> SoundLibrary::Create(const SoundLibraryOptions& options, std::string& error) {
    std::unique_ptr<SoundLibrary> library(new SoundLibrary());
    library->output = options.output;
    library->mixRate = options.mixRate;
    library->frameStep = options.frameStep;

    // If no device opens, creation falls through to the loopback output while output stays Device.
    // That combination makes RenderWallClock mix at the pace of real time, so the music position
    // still advances without a sound card.
    if (options.output == AudioOutput::Device) {
        if (ALCdevice* device = alcOpenDevice(nullptr)) {
            library->device = device;
            library->realDevice = true;
            return library;
        }
    }

    // Presence and functions are asked of a null device, since the loopback device can only be
    // opened with one of the functions looked up here.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "no output device and no loopback output (ALC_SOFT_loopback missing)";
        return nullptr;
    }
    gLoopbackOpenDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    gIsRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    gRenderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!gLoopbackOpenDevice || !gIsRenderFormatSupported || !gRenderSamples) {
        error = "the loopback output's functions are missing";
        return nullptr;
    }
    ALCdevice* device = gLoopbackOpenDevice(nullptr);
    if (!device) {
        error = "the loopback output cannot be opened";
        return nullptr;
    }
    if (!gIsRenderFormatSupported(device, options.mixRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
        // The library does not own the device until the assignment below, so its destructor would
        // not close it on this path.
        alcCloseDevice(device);
        error =
            "the loopback output cannot render 16-bit stereo at " + std::to_string(options.mixRate) + " Hz";
        return nullptr;
    }
    library->device = device;
    library->loopback = true;
    return library;
}

// The teardown order matters: sources let go of their buffers before the buffers are deleted, the
// context goes after both, and the device is closed last. OpenAL refuses to delete a buffer still
// attached to a source, or to close a device that still has a context.
SoundLibrary::~SoundLibrary() {
    if (context) {
        // The al calls below act on the current context, so this library's must be made current
        // first.
        alcMakeContextCurrent(AsContext(context));
        for (auto& channel : channels) {
            alSourceStop(channel->source);
            alSourcei(channel->source, AL_BUFFER, 0);
            alDeleteSources(1, &channel->source);
        }
        for (auto& sound : sounds) {
            if (sound->buffer != 0) {
                alDeleteBuffers(1, &sound->buffer);
            }
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(context));
    }
    if (device) {
        alcCloseDevice(AsDevice(device));
    }
}

// Until this has succeeded, CreateSound returns records without data. A second call returns true
// at once and ignores its channel count. Getting fewer channels than asked for is reported but
// still counts as success.
bool SoundLibrary::Init(int maxChannels) {
    if (context) {
        return true;
    }
    std::vector<ALCint> attributes = {ALC_FREQUENCY, mixRate};
    if (loopback) {
        // This format must match what Render expects in its buffer: two interleaved 16-bit samples
        // per frame.
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT});
    }
    // OpenAL finds the end of the attribute list by this zero.
    attributes.push_back(0);
    ALCcontext* created = alcCreateContext(AsDevice(device), attributes.data());
    if (!created) {
        std::cerr << "Audio: cannot create a context at " << mixRate << " Hz" << std::endl;
        return false;
    }
    context = created;
    // The extension queries and source creation below need a current context.
    alcMakeContextCurrent(created);

    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        gDeferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        gProcessUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    if (alIsExtensionPresent("AL_SOFT_source_latency")) {
        gGetSourcei64v = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
    }
    // Sound is not placed in space: every channel is heard as it is.
    alDistanceModel(AL_NONE);

    // Drops any older error, so that the check in the loop sees only what alGenSources reports.
    alGetError();
    for (int i = 0; i < maxChannels; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            std::cerr << "Audio: only " << i << " of " << maxChannels << " channels could be made"
                      << std::endl;
            break;
        }
        // The source's position is taken relative to the listener; left at its default it
        // coincides with the listener, which keeps mono sounds centred.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        auto channel = std::make_unique<Channel>();
        channel->library = this;
        channel->source = source;
        channels.push_back(std::move(channel));
    }
    // The first wall-clock render counts from here, not from when the library object was made.
    lastRenderNanoseconds = NowNanoseconds();
    return true;
}

// The library owns the group. The returned pointer stays valid as more are added, since only the
// owning pointers move. Names are not checked for duplicates; FindChannelGroup returns the first
// one made.
ChannelGroup* SoundLibrary::CreateChannelGroup(const std::string& name) {
    groups.push_back(std::unique_ptr<ChannelGroup>(new ChannelGroup(this, name)));
    return groups.back().get();
}

ChannelGroup* SoundLibrary::FindChannelGroup(const std::string& name) const {
    for (const auto& group : groups) {
        if (group->GetName() == name) {
            return group.get();
        }
    }
    return nullptr;
}

namespace {

// A decoded file with the size and modification time it had when read. Both must still match for
// the samples to be used again.
struct KeptSound {
    off_t size = 0;
    timespec written{};
    DecodedSound sound;
};

// Decoder workers call Decode at the same time, so each access to the map takes this lock.
std::mutex keptMutex;
std::map<std::string, KeptSound> kept;

bool Stamp(const std::string& path, off_t& size, timespec& written) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    size = info.st_size;
    written = info.st_mtim;
    return true;
}

DecodedSound DecodeFile(const std::string& path);

} // namespace

DecodedSound SoundLibrary::Decode(const std::string& path) {
    off_t size = 0;
    timespec written{};
    // The stamp is taken before decoding. A file rewritten meanwhile is then stored under its old
    // stamp and decoded again next time. A file that cannot be stamped goes straight to
    // DecodeFile, which supplies the error.
    if (!keepDecoded || !Stamp(path, size, written)) {
        return DecodeFile(path);
    }
    {
        // The lock covers only the lookup and, later, the store, so different files decode in
        // parallel. Two threads asking for the same new path may both decode it; the later store
        // replaces the earlier.
        std::lock_guard<std::mutex> lock(keptMutex);
        const auto found = kept.find(path);
        if (found != kept.end() && found->second.size == size &&
            found->second.written.tv_sec == written.tv_sec &&
            found->second.written.tv_nsec == written.tv_nsec) {
            return found->second.sound;
        }
    }
    DecodedSound decoded = DecodeFile(path);
    std::lock_guard<std::mutex> lock(keptMutex);
    // Failed results are kept too, so an unchanged damaged file is not decoded again.
    kept[path] = KeptSound{size, written, decoded};
    return decoded;
}

namespace {

// Prints nothing, since it may run on a worker: a failure comes back as a non-empty error with no
// samples, and CreateSound reports it.
DecodedSound DecodeFile(const std::string& path) {
    DecodedSound decoded;
    // A pipe or a device would block libsndfile's open or never end; a missing file or a folder
    // is left to libsndfile, which says why in its own words.
    if (files::IsSpecialFile(path)) {
        decoded.error = files::Problem(path);
        return decoded;
    }
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        // libsndfile keeps the reason of a failed open in one global buffer.
        static std::mutex openMutex;
        std::lock_guard<std::mutex> lock(openMutex);
        file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file) {
            decoded.error = sf_strerror(nullptr);
            return decoded;
        }
    }
    // CreateSound has an OpenAL format for one and for two channels only.
    if (info.channels != 1 && info.channels != 2) {
        decoded.error = std::to_string(info.channels) + " channels (mono and stereo only)";
        sf_close(file);
        return decoded;
    }
    if (info.samplerate < kLowestSampleRate || info.samplerate > kHighestSampleRate) {
        decoded.error = std::to_string(info.samplerate) + " Hz is not a sample rate";
        sf_close(file);
        return decoded;
    }
    // Float data (Vorbis among it) is scaled so that full scale does not wrap.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    // The header's length is a hint only: a damaged file may claim any length (INT64_MAX among
    // them), so no more than the longest sound is ever reserved or read.
    const auto mostFrames = static_cast<sf_count_t>(kLongestSoundSeconds) * info.samplerate;
    // Reserving, the read buffer and the growing sample list can all run out of memory. Catching
    // it here lets the file still be closed below and keeps the exception from escaping a worker
    // thread, which would end the program.
    try {
        if (info.frames > 0) {
            const sf_count_t expected = std::min(info.frames, mostFrames);
            decoded.samples.reserve(static_cast<size_t>(expected) * static_cast<size_t>(info.channels));
        }
        std::vector<int16_t> chunk(static_cast<size_t>(kDecodeChunkFrames) * info.channels);
        sf_count_t total = 0;
        for (;;) {
            // The call counts frames, so a full read of a stereo file fills 32768 samples.
            const sf_count_t read = sf_readf_short(file, chunk.data(), kDecodeChunkFrames);
            if (read <= 0) {
                break;
            }
            total += read;
            // Checked before the chunk is added, so the stored samples stay within the limit: at
            // 44100 Hz that is 26,460,000 frames.
            if (total > mostFrames) {
                decoded.error = "longer than " + std::to_string(kLongestSoundSeconds / 60) +
                                " minutes, the longest sound the game plays";
                break;
            }
            decoded.samples.insert(decoded.samples.end(), chunk.begin(),
                                   chunk.begin() + read * info.channels);
        }
    } catch (const std::exception& failure) {
        // Out of memory for a long sound: this file is left out, the game goes on.
        decoded.error = std::string("out of memory (") + failure.what() + ")";
    }
    sf_close(file);
    if (!decoded.error.empty()) {
        // A file that failed halfway must not leave a partial sound behind.
        decoded.samples = {};
        return decoded;
    }
    decoded.channels = info.channels;
    decoded.sampleRate = info.samplerate;
    // A file that opens but yields nothing is an error too, so no empty buffer is handed to
    // OpenAL.
    if (decoded.samples.empty()) {
        decoded.error = "no samples";
    }
    return decoded;
}

} // namespace

SoundData* SoundLibrary::CreateSound(const std::string& path) {
    if (!context) {
        // With no context nothing could be played, so the file is not decoded; the record still
        // gets its path.
        return CreateSound(path, DecodedSound{});
    }
    return CreateSound(path, Decode(path));
}

// The result is never null and belongs to the library until ReleaseSound. Its buffer, frame count
// and rate are filled in only after OpenAL has accepted the samples, so a failed sound stays a
// record with just a path.
SoundData* SoundLibrary::CreateSound(const std::string& path, DecodedSound decoded) {
    auto sound = std::make_unique<SoundData>();
    sound->path = path;
    SoundData* result = sound.get();
    sounds.push_back(std::move(sound));
    if (!context) {
        return result;
    }
    if (!decoded.error.empty()) {
        // Decoding ran on a worker; the reason the file could not be opened is told here, in order.
        files::ReportUnreadable(path);
        std::cerr << "Audio: cannot decode \"" << path << "\": " << decoded.error << std::endl;
        return result;
    }
    // The error check above ensures one or two channels here, so the division is sound: 88200
    // stereo samples are 44100 frames.
    const int64_t frames = static_cast<int64_t>(decoded.samples.size()) / decoded.channels;

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the decoded data may go when this function returns.
    alBufferData(buffer, decoded.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                 decoded.samples.data(), static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)),
                 decoded.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        std::cerr << "Audio: cannot decode \"" << path << "\": the buffer was refused" << std::endl;
        return result;
    }
    result->buffer = buffer;
    result->frames = frames;
    result->sampleRate = decoded.sampleRate;
    return result;
}

SoundDecoder::SoundDecoder(std::vector<std::string> files, unsigned threads)
    : paths(std::move(files)), results(paths.size()), taken(paths.size(), 0) {
    if (threads == 0) {
        // The processor count may be reported as 0 when unknown, which the clamp turns into one
        // worker.
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    }
    // No more workers than files; an empty list starts none.
    const size_t count = std::min<size_t>(threads, paths.size());
    for (size_t i = 0; i < count; ++i) {
        workers.emplace_back([this] { Work(); });
    }
}

// Moving the shared index past the end stops workers from taking further files. Each still
// finishes the one it is decoding, so destruction can wait that long.
SoundDecoder::~SoundDecoder() {
    // Nothing left to do once every file has been handed out.
    next = paths.size();
    // A thread destroyed without being joined would end the program.
    Wait();
}

// Each worker takes the next index as soon as it is free, so one long track does not hold up the
// others. A result goes into the slot of its own path, whatever order the files finish in.
void SoundDecoder::Work() {
    for (size_t i = next++; i < paths.size(); i = next++) {
        results[i] = SoundLibrary::Decode(paths[i]);
        ++finished;
    }
}

void SoundDecoder::Wait() {
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Makes later calls return at once, as Take calls this every time.
    workers.clear();
}

bool SoundDecoder::Take(const std::string& path, DecodedSound& result) {
    // Waits for all files, not just the one asked for; after the joins the results can be read
    // without a lock.
    Wait();
    for (size_t i = 0; i < paths.size(); ++i) {
        // Each result is moved out once. A path listed twice can be taken twice; a further request
        // returns false, as an unlisted path does.
        if (paths[i] == path && !taken[i]) {
            taken[i] = 1;
            result = std::move(results[i]);
            return true;
        }
    }
    return false;
}

// Takes the first free channel and returns null when the sound is unplayable or all channels are
// busy; a sound already playing is not cut off. With paused set, the channel stays reserved until
// SetPaused(false) or StartTogether starts it.
Channel* SoundLibrary::PlaySound(SoundData* sound, bool paused) {
    if (!sound || !sound->IsPlayable()) {
        return nullptr;
    }
    Channel* free = nullptr;
    for (auto& channel : channels) {
        // A reserved channel's source is neither playing nor paused, so without this test a second
        // sound could take it before it starts.
        if (channel->reserved) {
            continue;
        }
        const ALint state = SourceState(channel->source);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            free = channel.get();
            break;
        }
    }
    if (!free) {
        return nullptr;
    }
    EndBatch();
    alSourceStop(free->source);
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    alSourceRewind(free->source);
    free->sound = sound;
    // A reused channel must not inherit the group, volume, loop flag or heard position of its last
    // sound.
    free->group = nullptr;
    free->volume = 1.0f;
    free->looping = false;
    free->heard.Reset();
    alSourcef(free->source, AL_GAIN, 1.0f);
    alSourcei(free->source, AL_LOOPING, AL_FALSE);
    // Must be set before StartTogether, which skips channels that are not reserved.
    free->reserved = true;
    if (!paused) {
        StartTogether({free});
    }
    return free;
}

// Only reserved channels are started; null entries are skipped, and a duplicate is too, because
// its flag was cleared the first time.
void SoundLibrary::StartTogether(const std::vector<Channel*>& toStart) {
    std::vector<ALuint> sources;
    for (Channel* channel : toStart) {
        if (channel && channel->reserved) {
            sources.push_back(channel->source);
            channel->reserved = false;
            // Readings taken while the channel waited would otherwise carry over into the playing
            // track's clock.
            channel->heard.Reset();
        }
    }
    if (sources.empty()) {
        return;
    }
    // The volumes and loop flags set while the channels waited must be in place before they sound.
    EndBatch();
    // On the wall-clock output the time since the last render belongs to what already plays; the
    // new channels start now, not that far into their sound.
    RenderWallClock();
    // One call starts all the sources in the same mixer step, which keeps music layers aligned;
    // separate calls could let a step fall between them.
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
}

// Call it once per frame. On a real device it only releases the batched changes, as the device
// mixes by itself, and the peak stays 0. On a loopback output it also produces the sound.
void SoundLibrary::Update() {
    EndBatch();
    lastPeak = 0.0f;
    if (!loopback) {
        return;
    }
    if (output == AudioOutput::FrameStepped) {
        ++updates;
        // The target comes from the total number of updates, so rounding does not add up. At 44100
        // Hz and a step of 1/64 s, eight updates reach 5513 frames; eight steps rounded singly to
        // 689 would give 5512.
        const auto target = static_cast<int64_t>(
            std::llround(static_cast<double>(updates) * static_cast<double>(frameStep) * mixRate));
        Render(target - renderedFrames);
        return;
    }
    RenderWallClock();
}

void SoundLibrary::RenderWallClock() {
    if (!loopback || output != AudioOutput::Device) {
        return;
    }
    const int64_t now = NowNanoseconds();
    // The fraction of a frame is carried over. At 44100 Hz, 5 ms is 220.5 frames: the first call
    // renders 220 and keeps 0.5, the next renders 221.
    wallFrames += static_cast<double>(now - lastRenderNanoseconds) / 1e9 * mixRate;
    lastRenderNanoseconds = now;
    // After a 3 second hitch at 44100 Hz, only 44100 frames are rendered and the rest is dropped.
    wallFrames = std::min(wallFrames, kMaxCatchUpSeconds * mixRate);
    const auto frames = static_cast<int64_t>(wallFrames);
    wallFrames -= static_cast<double>(frames);
    Render(frames);
}

void SoundLibrary::Render(int64_t frames) {
    if (frames <= 0 || !context) {
        return;
    }
    mixBuffer.resize(static_cast<size_t>(kRenderChunkFrames) * 2);
    int peak = 0;
    while (frames > 0) {
        // Splits the amount to fit the buffer: 10000 frames become 4096, 4096 and 1808.
        const int count = static_cast<int>(std::min<int64_t>(frames, kRenderChunkFrames));
        gRenderSamples(AsDevice(device), mixBuffer.data(), count);
        for (int i = 0; i < count * 2; ++i) {
            // Widened to int before the absolute value, since 32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(mixBuffer[i])));
        }
        frames -= count;
        renderedFrames += count;
    }
    // The loudest sample of this call as a share of full scale: 16384 gives 0.5 and -32768 gives
    // 1.
    lastPeak = static_cast<float>(peak) / 32768.0f;
}

// Frees the sound and stops every channel that uses it. The caller's pointer is invalid
// afterwards.
void SoundLibrary::ReleaseSound(SoundData* sound) {
    if (!sound) {
        return;
    }
    EndBatch();
    for (auto& channel : channels) {
        if (channel->sound == sound) {
            alSourceStop(channel->source);
            // The buffer has to be detached from each source, or OpenAL would refuse to delete it
            // below.
            alSourcei(channel->source, AL_BUFFER, 0);
            // Channel queries test this pointer, so it must not outlive the sound; clearing the
            // reservation lets the channel be used again.
            channel->sound = nullptr;
            channel->reserved = false;
        }
    }
    if (sound->buffer != 0) {
        alDeleteBuffers(1, &sound->buffer);
    }
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [sound](const std::unique_ptr<SoundData>& s) { return s.get() == sound; }),
                 sounds.end());
}

// Repeated calls join the batch already open. It lasts until EndBatch, at the latest in the next
// Update.
void SoundLibrary::BeginBatch() {
    if (!batching && gDeferUpdates) {
        gDeferUpdates();
        batching = true;
    }
}

void SoundLibrary::EndBatch() {
    if (batching) {
        gProcessUpdates();
        batching = false;
    }
}

// Walks all channels, since a group keeps no list of its members. The gains share one batch, so
// the whole group changes volume together.
void SoundLibrary::ChannelsOfGroupChanged(ChannelGroup* group) {
    for (auto& channel : channels) {
        if (channel->group == group) {
            channel->ApplyGain();
        }
    }
}
