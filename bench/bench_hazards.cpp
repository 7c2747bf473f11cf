// SPDX-License-Identifier: GPL-3.0-or-later
// A level of 1,000 beat-driven obstacles of every kind on the music: one frame of the entity
// manager's update, and the collision pass with the player among them. Each runs on the level
// as it is (its 143 cats fill the air with several hundred bullets, each a mover tested against
// every box near the camera) and on the same level without a "Bullet" entity, where the player
// is the only mover. Budget: well inside the 16.66 ms frame.

#include "audio/AudioSystem.h"
#include "engine/Engine.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "physics/CollisionManager.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kObstacles = 1000;
// At tempo 960 with TotalBeat 4 a slot is 0.0625 s: a two-second track is 8 bars of 32 slots.
constexpr int kTempo = 960;

std::filesystem::path Folder() {
    return std::filesystem::temp_directory_path() / "briska-bench-hazards";
}

// A silent two-second music track, a shot effect and their lists.
std::string MakeAudioFolder() {
    const auto folder = Folder();
    std::filesystem::create_directories(folder);
    for (const char* name : {"music.wav", "levelose.ogg"}) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = std::string(name).ends_with(".wav") ? SF_FORMAT_WAV | SF_FORMAT_PCM_16
                                                          : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        SNDFILE* file = sf_open((folder / name).string().c_str(), SFM_WRITE, &info);
        std::vector<float> samples(44100 * 2 * 2, 0.0f);
        sf_writef_float(file, samples.data(), 44100 * 2);
        sf_close(file);
    }
    std::ofstream(folder / "AudioList.xml") << "<Audio AudioName=\"music.wav\"/>\n";
    std::ofstream(folder / "SFXList.xml") << "<Audio AudioName=\"levelose.ogg\"/>\n";
    return folder.string() + "/";
}

std::string Transform(float x, float y, float sx, float sy) {
    std::ostringstream out;
    out << "<Component Name=\"TransformID\" PosX=\"" << x << "\" PosY=\"" << y
        << "\" PosZ=\"0\" RotX=\"0\" RotY=\"0\" RotZ=\"0\" ScaleX=\"" << sx << "\" ScaleY=\"" << sy
        << "\" ScaleZ=\"1\"/>";
    return out.str();
}

std::string Sprite(int animations) {
    std::ostringstream out;
    out << "<Component Name=\"SpriteID\" TextureName=\"none.png\">";
    for (int i = 0; i < animations; ++i) {
        out << "<Animation Name=\"A" << i << "\" StartFrame=\"" << 2 * i << "\" EndFrame=\"" << 2 * i + 1
            << "\" AnimationSpeed=\"0.1\" Looping=\"true\"/>";
    }
    out << "</Component>";
    return out.str();
}

// Four beats spread over the loop, shifted per obstacle so that some obstacle acts on most frames.
std::string Beats(int i, int count) {
    std::ostringstream out;
    for (int b = 0; b < count; ++b) {
        out << "<Beat Name=\"Beat\" Beat=\"" << (i + b * 5) % 32 << "\"/>";
    }
    return out.str();
}

const char* kBox = "<Component Name=\"AABBColliderID\" width=\"20\" height=\"20\" ghost=\"false\"/>";
const char* kStaticBody = "<Component Name=\"RigidBodyID\" mass=\"10\" staticObj=\"true\"/>";

// Obstacles of the seven kinds on a grid around the camera, the player in the middle of them.
std::string MakeLevel(bool withBullets) {
    std::ostringstream level;
    level << "<Object Name=\"CAMERA\">" << Transform(0, 0, 1, 1)
          << "<Component Name=\"AudioID\" filename=\"music.wav\" OneShot=\"0\"/></Object>\n";
    level << "<Object Name=\"PLAYER\">" << Transform(5, 5, 40, 60) << Sprite(3)
          << "<Component Name=\"RigidBodyID\" mass=\"10\" gravity=\"false\" staticObj=\"false\"/>"
          << "<Component Name=\"AABBColliderID\" width=\"20\" height=\"30\" ghost=\"false\"/>"
          << "<Component Name=\"PlayerControllerID\" MoveSpeed=\"150\" JumpForce=\"3000\"/></Object>\n";
    if (withBullets) {
        level << "<Object Name=\"Bullet\">" << Transform(-90000, -90000, 20, 20) << Sprite(1)
              << "<Component Name=\"RigidBodyID\" mass=\"1\" gravity=\"false\" staticObj=\"false\"/>"
              << "<Component Name=\"AABBColliderID\" width=\"10\" height=\"10\" ghost=\"true\"/>"
              << "<Component Name=\"BulletID\" speed=\"400\"/></Object>\n";
    }
    constexpr int kSide = 32;
    for (int i = 0; i < kObstacles; ++i) {
        const float x = static_cast<float>((i % kSide) - kSide / 2) * 70.0f;
        const float y = static_cast<float>((i / kSide) - kSide / 2) * 45.0f;
        const std::string at = Transform(x, y, 40, 40);
        const std::string beats = Beats(i, 5);
        switch (i % 7) {
        case 0:
            level << "<Object Name=\"Moths\">" << at << Sprite(1)
                  << "<Component Name=\"CircleColliderID\" radius=\"20\" ghost=\"true\"/>"
                  << "<Component Name=\"RotatingMothsID\" TotalBeat=\"4\" RotValue=\"45\">" << beats
                  << "</Component></Object>\n";
            break;
        case 1:
            level << "<Object Name=\"Dancer\">" << at << Sprite(3)
                  << "<Component Name=\"BeatAnimationSyncID\" TotalBeat=\"4\" Section=\"0\">" << beats
                  << "</Component></Object>\n";
            break;
        case 2:
            level << "<Object Name=\"Cat\">" << at << Sprite(3) << kStaticBody << kBox
                  << "<Component Name=\"ElectricCatID\" TotalBeat=\"4\" StartPosX=\"" << x
                  << "\" StartPosY=\"" << y + 40 << "\" Direction=\"" << i % 8 << "\">" << beats
                  << "</Component></Object>\n";
            break;
        case 3:
            level << "<Object Name=\"PINGU\">" << at << Sprite(4)
                  << "<Component Name=\"RigidBodyID\" mass=\"10\" gravity=\"false\" staticObj=\"false\"/>"
                  << kBox << "<Component Name=\"PINGUID\" TotalBeat=\"4\" Direction=\"" << (i % 2 ? 1 : -1)
                  << "\" walkSpeed=\"300\">" << beats << "<Waypoint Name=\"Waypoint\" PosX=\"" << x - 50
                  << "\" PosY=\"0\"/><Waypoint Name=\"Waypoint\" PosX=\"" << x + 50
                  << "\" PosY=\"0\"/></Component></Object>\n";
            break;
        case 4:
            level << "<Object Name=\"Lantern\">" << at << Sprite(3) << kBox
                  << "<Component Name=\"AlternatingLightsID\" Type=\"2\" TotalBeat=\"4\" "
                     "InitialLightState=\"0\">"
                  << beats << "</Component></Object>\n";
            break;
        case 5:
            level << "<Object Name=\"Platform\">" << at << Sprite(1)
                  << "<Component Name=\"RigidBodyID\" mass=\"10\" gravity=\"false\" staticObj=\"false\"/>"
                  << kBox << "<Component Name=\"MovingPlatformID\" TotalBeat=\"4\" MoveSpeed=\"100\">"
                  << beats << "<Waypoint Name=\"Waypoint\" PosX=\"" << x << "\" PosY=\"" << y + 30
                  << "\"/><Waypoint Name=\"Waypoint\" PosX=\"" << x << "\" PosY=\"" << y
                  << "\"/></Component></Object>\n";
            break;
        default:
            // A trigger whose delay never runs out: it only watches the player.
            level
                << "<Object Name=\"Transition\">" << at << kBox
                << "<Component Name=\"TransitionMusicID\" TotalBeat=\"4\" Section=\"1\" DelayTime=\"100000\">"
                << beats << "</Component></Object>\n";
            break;
        }
    }
    const auto path = Folder() / "level.xml";
    std::ofstream(path) << level.str();
    return path.string();
}

// The systems the obstacles meet, on the frame-stepped music, with the level loaded and run for
// a while so bullets are flying.
struct World {
    explicit World(bool withBullets) {
        const std::string folder = MakeAudioFolder();
        AudioOptions options;
        options.output = AudioOutput::FrameStepped;
        options.soundFolder = folder;
        options.musicListPath = folder + "AudioList.xml";
        options.effectListPath = folder + "SFXList.xml";
        audio = std::make_unique<AudioSystem>(options);
        collision.Initialize();
        entities.tempo = kTempo;
        // The platforms print every leg they start, and cats without bullets say so once; that
        // is not what is measured.
        quiet = std::cout.rdbuf(sink.rdbuf());
        quietErrors = std::cerr.rdbuf(sink.rdbuf());
        entities.LoadLevel(MakeLevel(withBullets));
        audio->Initialize();
        for (int frame = 0; frame < 90; ++frame) {
            Frame();
        }
    }
    ~World() {
        std::cout.rdbuf(quiet);
        std::cerr.rdbuf(quietErrors);
    }
    int Bullets() const {
        int count = 0;
        for (const auto& entity : entities.entities) {
            count += entity->name == "Bullet" ? 1 : 0;
        }
        return count;
    }
    void Frame() {
        collision.Update(kFixedStep);
        entities.Update(kFixedStep);
        audio->Update(kFixedStep);
        sink.str("");
    }
    LevelManager levels;
    CollisionManager collision;
    EntityManager entities;
    std::unique_ptr<AudioSystem> audio;
    std::ostringstream sink;
    std::streambuf* quiet = nullptr;
    std::streambuf* quietErrors = nullptr;
};

void BM_HazardLevelEntityUpdate(benchmark::State& state) {
    World world(state.range(0) != 0);
    for (auto _ : state) {
        world.entities.Update(kFixedStep);
        state.PauseTiming();
        world.collision.Update(kFixedStep);
        world.audio->Update(kFixedStep);
        world.sink.str("");
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(world.entities.entities.size());
    state.counters["bullets"] = world.Bullets();
}
BENCHMARK(BM_HazardLevelEntityUpdate)->ArgName("bullets")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HazardLevelCollisionPass(benchmark::State& state) {
    World world(state.range(0) != 0);
    for (auto _ : state) {
        world.collision.Update(kFixedStep);
        state.PauseTiming();
        world.entities.Update(kFixedStep);
        world.audio->Update(kFixedStep);
        world.sink.str("");
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(world.entities.entities.size());
    state.counters["bullets"] = world.Bullets();
}
BENCHMARK(BM_HazardLevelCollisionPass)->ArgName("bullets")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
