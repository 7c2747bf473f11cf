// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/SoundLibrary.h"
#include "engine/System.h"
#include "platform/WindowListener.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AudioComponent;

// One listed audio file, shared by its list and by every component that names it.
struct Sound {
    explicit Sound(std::string fileName) : name(std::move(fileName)) {}

    std::string name;           // the bare file name as listed, the key of its list
    SoundData* sound = nullptr; // the library's sound; null before Initialize
    Channel* channel = nullptr; // music only: the channel the track loops on
};

// Where the audio system finds its lists and files; the defaults are the game's.
struct AudioOptions {
    AudioOutput output = AudioOutput::Device;
    std::string musicListPath = "Resources/Audio/AudioList.xml";
    std::string effectListPath = "Resources/Audio/SFXList.xml";
    // Sound files are this folder followed directly by the listed name.
    std::string soundFolder = "Resources/Audio/";
    // Initialize returns without waiting for the sound files: they finish decoding on the
    // workers while the first frames are drawn, and the music starts once they are all in (or at
    // once, waiting, when something needs a sound or the music time before then).
    bool finishLoadingLater = false;
};

// Layered music, sound effects and the music time. Every track of the music list loops from
// start-up, nearly silent; the tracks whose components are on screen play at full volume; the
// position of the camera's track is the beat clock.
class AudioSystem : public System, public WindowListener {
public:
    explicit AudioSystem(const AudioOptions& options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Sets every layer's volume for this frame, then updates the library; dt is ignored.
    void Update(float dt) override;
    std::string GetName() override { return "AudioSystem"; }
    // Creates every listed sound, starts all music layers together, finds the music source.
    // With finishLoadingLater the sounds and the music follow when decoded (see AudioOptions).
    void Initialize() override;
    // Whether the listed sounds are still being decoded after a deferred Initialize.
    bool LoadingPending() const { return loadingPending; }
    // Creates the sounds and starts the music now, waiting for the decoding if need be.
    void FinishLoading();
    // The music ("BGM") is muted while the window is in the background.
    void OnFocus(bool gained) override { SetGroupMute("BGM", !gained); }

    // The record of that file name in the music or effect list, or null.
    std::shared_ptr<Sound> FindMusic(const std::string& name) const;
    std::shared_ptr<Sound> FindEffect(const std::string& name) const;
    // Plays the sound once on a free channel, in no group. A null record or a file that could
    // not be decoded plays nothing: the missing name was already reported where it was looked up.
    void PlayEffect(const std::shared_ptr<Sound>& sound);
    // Looks the name up in the effect list and plays it; a name the list lacks is reported on
    // stderr once per name.
    void PlayEffect(const std::string& name);
    // Stops the track and starts it again from its start, alone, looping, nearly silent.
    void RestartMusic(const std::shared_ptr<Sound>& sound);
    // The beat clock the obstacles read: seconds into the music source's track as heard now,
    // less the player's audio offset (wrapped round the track's loop), so that a player whose
    // sound comes late sees each beat when it is heard. 0 without a music source or when its
    // sound has no channel (an effect on the camera). With offset 0 it is the heard position.
    float GetMusicTime();
    // The heard position of the track's channel in seconds, without the offset; 0 when the
    // track does not play.
    float GetHeardTime(const std::shared_ptr<Sound>& sound);
    // True when t lies within w of the music time, both ends included.
    bool IsMusicAt(float t, float w);
    // The music source becomes the "CAMERA" entity's AudioComponent, or none.
    void SetMusicSource();
    AudioComponent* GetMusicSource() const { return musicSource; }
    // A music component joins the layers' switches; removal takes every occurrence.
    void RegisterMusic(AudioComponent* component);
    void UnregisterMusic(AudioComponent* component);
    // Called by a dying component: forget it as the music source and as a layer switch.
    void ComponentDestroyed(AudioComponent* component);
    void ClearActiveMusic();
    // The editor's imports: the bare name joins the list and a new entry is appended to the file.
    void AddMusicFile(const std::string& path);
    void AddEffectFile(const std::string& path);

    // Mutes or un-mutes a channel group ("BGM" for the music, "SFX"). False when there is no
    // such group, which is also the case when the sound library did not start.
    bool SetGroupMute(const std::string& group, bool mute);
    bool IsGroupMuted(const std::string& group) const;
    // The volume of a group ("BGM", "SFX") from 0 to 1, on top of its channels' own volumes.
    bool SetGroupVolume(const std::string& group, float volume);
    float GetGroupVolume(const std::string& group) const;

    // While set, this track plays alone at full volume and every other layer is quiet (the
    // calibration's click loop); null gives the layers back to their components.
    std::shared_ptr<Sound> soloMusic;
    // How late the player hears the sound, in milliseconds (negative: early); see GetMusicTime.
    int audioOffsetMs = 0;

    // The library, or null when it failed to start; for checks of channel state.
    SoundLibrary* GetLibrary() const { return soundSystem.get(); }

    using SoundList = std::map<std::string, std::shared_ptr<Sound>>;

    SoundList musicList;
    SoundList effectList;
    std::vector<AudioComponent*> activeMusicList; // not owned
    AudioComponent* musicSource = nullptr;        // not owned
    std::unique_ptr<SoundLibrary> soundSystem;
    ChannelGroup* sfxGroup = nullptr;
    std::string musicListPath;
    std::string effectListPath;
    ChannelGroup* bgmGroup = nullptr;
    std::string soundFolder;

    static AudioSystem* instance;

private:
    void AddFile(const std::string& path, SoundList& list, const std::string& listPath);
    void LoadSounds();
    void ReleaseList(SoundList& list);
    // The listed file, from the start-up decoder when it has it.
    SoundData* CreateListedSound(const std::string& name);

    std::vector<std::string> reportedEffects;
    // Decodes the listed files from construction on, while the other systems initialise;
    // Initialize hands the results to the mixer and lets it go.
    std::unique_ptr<SoundDecoder> decoder;
    bool finishLoadingLater = false;
    bool loadingPending = false;
};
