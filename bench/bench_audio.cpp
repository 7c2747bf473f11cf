// SPDX-License-Identifier: GPL-3.0-or-later
// AudioSystem::Update with 10 music layers and 20 registered components, on the frame-stepped
// output (one frame of mixing per update, as in the game) and with the mixing left out.
// Budget: well under a millisecond of the 16.66 ms frame.

#include "audio/AudioComponent.h"
#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLayers = 10;
constexpr int kComponents = 20;

// Ten four-second stereo layers and their list in a scratch folder.
std::string MakeFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "briska-bench-audio";
    std::filesystem::create_directories(folder);
    std::ofstream list(folder / "AudioList.xml");
    for (int i = 0; i < kLayers; ++i) {
        const std::string name = "layer" + std::to_string(i) + ".wav";
        list << "<Audio AudioName=\"" << name << "\"/>\n";
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const std::string path = (folder / name).string();
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<float> samples(44100 * 4 * 2);
        for (size_t s = 0; s < samples.size(); ++s) {
            samples[s] = 0.3f * static_cast<float>(std::sin(0.01 * (i + 1) * static_cast<double>(s / 2)));
        }
        sf_writef_float(file, samples.data(), 44100 * 4);
        sf_close(file);
    }
    std::ofstream(folder / "SFXList.xml") << "<Audio AudioName=\"layer0.wav\"/>\n";
    return folder.string() + "/";
}

struct World {
    World() {
        const std::string folder = MakeFolder();
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        audio = std::make_unique<AudioSystem>(options);
        audio->Initialize();
        entity.name = "Layers";
        for (int i = 0; i < kComponents; ++i) {
            auto component = std::make_unique<AudioComponent>();
            component->filename = "layer" + std::to_string(i % kLayers) + ".wav";
            auto* added = static_cast<AudioComponent*>(entity.AttachComponent(std::move(component)));
            added->Initialize();
            added->active = i % 3 == 0; // some layers on screen, some off
        }
    }
    EntityManager entities;
    std::unique_ptr<AudioSystem> audio;
    Entity entity;
};

void BM_AudioUpdate(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.audio->Update(kFixedStep);
    }
    state.counters["layers"] = static_cast<double>(world.audio->musicList.size());
    state.counters["components"] = static_cast<double>(world.audio->activeMusicList.size());
}
BENCHMARK(BM_AudioUpdate)->Unit(benchmark::kMicrosecond);

// The same update without rendering: what the system itself costs (volumes, batch, flags).
void BM_AudioUpdateVolumesOnly(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (auto& [name, sound] : world.audio->musicList) {
            sound->channel->SetVolume(0.0001f);
        }
        for (AudioComponent* component : world.audio->activeMusicList) {
            if (component->active) {
                component->sound->channel->SetVolume(1.0f);
            }
        }
        benchmark::DoNotOptimize(world.audio->GetMusicTime());
    }
}
BENCHMARK(BM_AudioUpdateVolumesOnly)->Unit(benchmark::kMicrosecond);

} // namespace
