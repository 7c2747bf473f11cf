// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/AudioSystem.h"

#include "audio/AudioComponent.h"
#include "engine/Engine.h"
#include "engine/FileCheck.h"
#include "engine/QuitRequest.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/LevelParts.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cassert>
#include <iostream>

AudioSystem* AudioSystem::instance = nullptr;

namespace {

// The library's channel pool: music layers plus effects playing at once.
constexpr int kChannelCount = 50;
// A layer's volume while it starts and when it is restarted.
constexpr float kStartVolume = 0.00001f;
// Off-screen layers keep running, nearly silent, so switching one on never loses its place.
constexpr float kQuietVolume = 0.0001f;
constexpr float kFullVolume = 1.0f;

// Loads a list file. A failed load prints the reader's description; a document without
// elements prints the given line and is cleared. Returns the load result.
tinyxml2::XMLError LoadList(tinyxml2::XMLDocument& document, const std::string& path,
                            const char* emptyMessage) {
    const tinyxml2::XMLError result = level::LoadXmlFile(document, path);
    if (result != tinyxml2::XML_SUCCESS) {
        // tinyxml2 keeps what it parsed before the error; a broken list counts as empty.
        document.Clear();
    }
    if (!document.FirstChildElement()) {
        std::cerr << emptyMessage << std::endl;
        document.Clear();
    }
    return result;
}

// Inserts a record for the name unless the list holds it already (the first entry stays).
void InsertName(AudioSystem::SoundList& list, const std::string& name) {
    if (list.find(name) == list.end()) {
        list.emplace(name, std::make_shared<Sound>(name));
    }
}

void ReadList(AudioSystem::SoundList& list, const std::string& path) {
    tinyxml2::XMLDocument document;
    LoadList(document, path, "Failed to load Audio List. Objects Not Found");
    for (const tinyxml2::XMLElement* element = document.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        std::string name;
        if (!xml::QueryString(element, "AudioName", name) || name.empty()) {
            std::cerr << "Audio: an entry of \"" << path << "\" has no AudioName; skipped" << std::endl;
            continue;
        }
        InsertName(list, name);
    }
}

} // namespace

AudioSystem::AudioSystem(const AudioOptions& options)
    : musicListPath(options.musicListPath), effectListPath(options.effectListPath),
      soundFolder(options.soundFolder), finishLoadingLater(options.finishLoadingLater) {
    assert(instance == nullptr && "only one AudioSystem may exist");
    instance = this;
    AddWindowListener(this);
    EntityHooks hooks;
    // A loaded level's camera carries the music's audio component.
    hooks.levelLoaded = [this]() { SetMusicSource(); };
    // Every level starts in its first music section, whatever section the last one ended in.
    hooks.levelParsing = []() {
        if (LevelManager::instance) {
            LevelManager::instance->currentSection = 0;
        }
    };
    EntityManager::SetHooks(this, std::move(hooks));

    SoundLibraryOptions libraryOptions;
    libraryOptions.output = options.output;
    libraryOptions.frameStep = kFixedStep;
    std::string error;
    soundSystem = SoundLibrary::Create(libraryOptions, error);
    if (!soundSystem) {
        std::cout << "FMOD was not created properly: " << std::endl;
        std::cerr << "Audio: " << error << std::endl;
        return;
    }
    if (soundSystem->GetNumDrivers() == 0 && options.output == AudioOutput::Device) {
        // No sound card: the game still runs, in time, on the silent wall-clock output.
        std::cout << "FMOD driverCount is 0. " << std::endl;
    }
    if (!soundSystem->Init(kChannelCount)) {
        std::cout << "FMOD was not created properly: " << std::endl;
        soundSystem.reset();
        return;
    }
    bgmGroup = soundSystem->CreateChannelGroup("BGM");
    sfxGroup = soundSystem->CreateChannelGroup("SFX");
    ReadList(musicList, musicListPath);
    ReadList(effectList, effectListPath);
    std::vector<std::string> files;
    for (const auto* list : {&musicList, &effectList}) {
        for (const auto& [name, sound] : *list) {
            files.push_back(soundFolder + name);
        }
    }
    decoder = std::make_unique<SoundDecoder>(std::move(files));
}

SoundData* AudioSystem::CreateListedSound(const std::string& name) {
    const std::string path = soundFolder + name;
    DecodedSound decoded;
    if (decoder && decoder->Take(path, decoded)) {
        return soundSystem->CreateSound(path, std::move(decoded));
    }
    return soundSystem->CreateSound(path);
}

AudioSystem::~AudioSystem() {
    soloMusic.reset();
    RemoveWindowListener(this);
    EntityManager::RemoveHooks(this);
    decoder.reset();
    ReleaseList(musicList);
    ReleaseList(effectList);
    activeMusicList.clear();
    musicSource = nullptr;
    if (instance == this) {
        instance = nullptr;
    }
    // Components may outlive the system and still hold records; they must not point into the
    // library that goes with it.
    for (auto* list : {&musicList, &effectList}) {
        for (auto& [name, sound] : *list) {
            sound->sound = nullptr;
            sound->channel = nullptr;
        }
    }
    musicList.clear();
    effectList.clear();
    soundSystem.reset();
}

void AudioSystem::ReleaseList(SoundList& list) {
    if (!soundSystem) {
        return;
    }
    for (auto& [name, sound] : list) {
        if (sound->sound) {
            soundSystem->ReleaseSound(sound->sound);
            sound->sound = nullptr;
            sound->channel = nullptr;
        }
    }
}

void AudioSystem::Initialize() {
    if (!soundSystem) {
        SetMusicSource();
        return;
    }
    if (finishLoadingLater && decoder) {
        loadingPending = true;
        SetMusicSource();
        return;
    }
    LoadSounds();
    SetMusicSource();
}

void AudioSystem::FinishLoading() {
    if (!loadingPending) {
        return;
    }
    loadingPending = false;
    LoadSounds();
}

void AudioSystem::LoadSounds() {
    std::vector<Channel*> layers;
    // A quit asked for while the sounds decode skips the ones not yet decoded: the game ends
    // after the current file instead of after every file.
    bool quitting = false;
    const auto decode = [&](const std::string& name) -> SoundData* {
        if (quitting) {
            return nullptr;
        }
        SoundData* data = CreateListedSound(name);
        quitting = quit::Requested();
        return data;
    };
    for (auto& [name, sound] : musicList) {
        if (!sound->sound) {
            sound->sound = decode(name);
        }
        if (sound->channel) {
            continue;
        }
        // Handed out paused, set up, then started with the others in one call.
        sound->channel = soundSystem->PlaySound(sound->sound, true);
        if (sound->channel) {
            sound->channel->SetChannelGroup(bgmGroup);
            sound->channel->SetLoop(true);
            sound->channel->SetVolume(kStartVolume);
            layers.push_back(sound->channel);
        }
    }
    soundSystem->StartTogether(layers);
    for (auto& [name, sound] : effectList) {
        if (!sound->sound) {
            sound->sound = decode(name);
        }
    }
    decoder.reset();
}

void AudioSystem::Update(float dt) {
    (void)dt;
    if (!soundSystem) {
        return;
    }
    if (loadingPending && decoder->Done()) {
        FinishLoading();
    }
    for (auto& [name, sound] : musicList) {
        if (sound->channel) {
            sound->channel->SetVolume(kQuietVolume);
        }
    }
    if (soloMusic && soloMusic->channel) {
        soloMusic->channel->SetVolume(kFullVolume);
    } else {
        for (AudioComponent* component : activeMusicList) {
            if (component->active && component->sound && component->sound->channel) {
                component->sound->channel->SetVolume(kFullVolume);
            }
        }
    }
    soundSystem->Update();
}

std::shared_ptr<Sound> AudioSystem::FindMusic(const std::string& name) const {
    auto found = musicList.find(name);
    return found == musicList.end() ? nullptr : found->second;
}

std::shared_ptr<Sound> AudioSystem::FindEffect(const std::string& name) const {
    auto found = effectList.find(name);
    return found == effectList.end() ? nullptr : found->second;
}

void AudioSystem::PlayEffect(const std::shared_ptr<Sound>& sound) {
    FinishLoading();
    if (!soundSystem || !sound || !sound->sound) {
        return;
    }
    // Started paused so that the effects' volume applies from the first sample.
    Channel* channel = soundSystem->PlaySound(sound->sound, true);
    if (channel) {
        channel->SetChannelGroup(sfxGroup);
        channel->SetPaused(false);
    }
}

void AudioSystem::PlayEffect(const std::string& name) {
    std::shared_ptr<Sound> sound = FindEffect(name);
    if (!sound) {
        if (std::find(reportedEffects.begin(), reportedEffects.end(), name) == reportedEffects.end()) {
            reportedEffects.push_back(name);
            std::cerr << "Audio: no effect \"" << name << "\" in the effect list" << std::endl;
        }
        return;
    }
    PlayEffect(sound);
}

void AudioSystem::RestartMusic(const std::shared_ptr<Sound>& sound) {
    FinishLoading();
    if (!soundSystem || !sound) {
        return;
    }
    if (sound->channel) {
        sound->channel->Stop();
        sound->channel = nullptr;
    }
    // Set up while paused, so the restart is never heard at full volume for a mix.
    sound->channel = soundSystem->PlaySound(sound->sound, true);
    if (!sound->channel) {
        return;
    }
    sound->channel->SetChannelGroup(bgmGroup);
    sound->channel->SetLoop(true);
    sound->channel->SetVolume(kStartVolume);
    sound->channel->SetPaused(false);
}

float AudioSystem::GetMusicTime() {
    // Whoever reads the clock gets the running music, never a stand-in that jumps when it starts.
    FinishLoading();
    if (!soundSystem || !musicSource || !musicSource->sound || !musicSource->sound->channel) {
        return 0.0f;
    }
    unsigned int milliseconds = 0;
    Channel* channel = musicSource->sound->channel;
    channel->GetPosition(milliseconds);
    if (audioOffsetMs == 0 || !channel->GetSound()) {
        return static_cast<float>(milliseconds) / 1000.0f;
    }
    // Whole milliseconds on both sides, so a given offset shifts every beat by exactly as much.
    const int64_t length = static_cast<int64_t>(channel->GetSound()->GetLengthSeconds() * 1000.0);
    if (length <= 0) {
        return static_cast<float>(milliseconds) / 1000.0f;
    }
    const int64_t shifted = ((static_cast<int64_t>(milliseconds) - audioOffsetMs) % length + length) % length;
    return static_cast<float>(shifted) / 1000.0f;
}

float AudioSystem::GetHeardTime(const std::shared_ptr<Sound>& sound) {
    FinishLoading();
    if (!soundSystem || !sound || !sound->channel) {
        return 0.0f;
    }
    unsigned int milliseconds = 0;
    sound->channel->GetPosition(milliseconds);
    return static_cast<float>(milliseconds) / 1000.0f;
}

bool AudioSystem::IsMusicAt(float t, float w) {
    const float musicTime = GetMusicTime();
    return musicTime - w <= t && t <= musicTime + w;
}

void AudioSystem::SetMusicSource() {
    musicSource = nullptr;
    if (!EntityManager::instance) {
        return;
    }
    if (Entity* camera = EntityManager::instance->FindByName(entity_name::kCamera)) {
        musicSource = camera->GetComponent<AudioComponent>();
    }
}

void AudioSystem::RegisterMusic(AudioComponent* component) {
    activeMusicList.push_back(component);
}

void AudioSystem::UnregisterMusic(AudioComponent* component) {
    activeMusicList.erase(std::remove(activeMusicList.begin(), activeMusicList.end(), component),
                          activeMusicList.end());
}

void AudioSystem::ComponentDestroyed(AudioComponent* component) {
    UnregisterMusic(component);
    if (musicSource == component) {
        musicSource = nullptr;
    }
}

void AudioSystem::ClearActiveMusic() {
    activeMusicList.clear();
}

void AudioSystem::AddMusicFile(const std::string& path) {
    AddFile(path, musicList, musicListPath);
}

void AudioSystem::AddEffectFile(const std::string& path) {
    AddFile(path, effectList, effectListPath);
}

void AudioSystem::AddFile(const std::string& path, SoundList& list, const std::string& listPath) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError loaded = LoadList(document, listPath, "Failed to load file. Objects Not Found");
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        std::cerr << "Audio: \"" << path << "\" names no file; nothing added" << std::endl;
        return;
    }
    InsertName(list, name);

    // A list that exists but cannot be parsed is kept as it is: writing the one new entry over it
    // would lose every entry a hand edit broke. A missing or empty list is simply started.
    if (loaded != tinyxml2::XML_SUCCESS && loaded != tinyxml2::XML_ERROR_FILE_NOT_FOUND &&
        loaded != tinyxml2::XML_ERROR_EMPTY_DOCUMENT) {
        std::cerr << "Audio: \"" << listPath << "\" cannot be read, so it is not rewritten" << std::endl;
        return;
    }
    tinyxml2::XMLElement* entry = document.NewElement("Audio");
    xml::SetString(entry, "AudioName", name);
    document.InsertEndChild(entry);
    if (!xml::SaveDocument(document, listPath)) {
        std::cerr << "Audio: cannot write \"" << listPath << "\"" << std::endl;
    }
}

bool AudioSystem::SetGroupMute(const std::string& group, bool mute) {
    if (!soundSystem) {
        return false;
    }
    ChannelGroup* found = soundSystem->FindChannelGroup(group);
    if (!found) {
        return false;
    }
    found->SetMute(mute);
    return true;
}

bool AudioSystem::SetGroupVolume(const std::string& group, float volume) {
    ChannelGroup* found = soundSystem ? soundSystem->FindChannelGroup(group) : nullptr;
    if (!found) {
        return false;
    }
    found->SetVolume(volume);
    return true;
}

float AudioSystem::GetGroupVolume(const std::string& group) const {
    ChannelGroup* found = soundSystem ? soundSystem->FindChannelGroup(group) : nullptr;
    return found ? found->GetVolume() : 1.0f;
}

bool AudioSystem::IsGroupMuted(const std::string& group) const {
    if (!soundSystem) {
        return false;
    }
    ChannelGroup* found = soundSystem->FindChannelGroup(group);
    return found && found->GetMute();
}
