// SPDX-License-Identifier: GPL-3.0-or-later
// The same input gives the same world: a short run on the city level, replayed twice in one
// process, leaves every entity's transform and velocity bit for bit the same at every 60th frame.
#include "Game.h"
#include "GameFlow.h"
#include "engine/Engine.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/EntityNames.h"
#include "physics/RigidBody.h"
#include "platform/InputRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Right held from the start, two jumps: the player walks, leaves the ground, lands; the beat
// obstacles of the level act on the music clock meanwhile.
constexpr const char* kRun = "BRISKA run 1\n"
                             "level Resources/Levels/TOLVEN - City.xml\n"
                             "0 keydown 79 1073741903 0 0 # Right\n"
                             "60 keydown 44 32 0 0 # Space\n"
                             "64 keyup 44 32 0 # Space\n"
                             "170 keydown 44 32 0 0 # Space\n"
                             "174 keyup 44 32 0 # Space\n"
                             "end 300\n";
constexpr int kSampleEvery = 60;

// Small, as in the level-run test: the software renderer's cost is the pixels; play does not
// depend on them.
constexpr int kDrawWidth = 480;
constexpr int kDrawHeight = 270;

// FNV-1a over the bytes given, so a change in any bit of any float changes the hash.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(const Vector3& v) {
        const float parts[3] = {v.x, v.y, v.z};
        Add(parts, sizeof parts);
    }
};

// Every entity in list order: its name, its transform's position, rotation and scale, its
// body's velocity.
uint64_t WorldHash(const EntityManager& entities) {
    Hash hash;
    for (const auto& entity : entities.entities) {
        hash.Add(entity->name.data(), entity->name.size());
        if (const Transform* transform = entity->GetComponent<Transform>()) {
            hash.Add(transform->position);
            hash.Add(transform->rotation);
            hash.Add(transform->scale);
        }
        if (const RigidBody* body = entity->GetComponent<RigidBody>()) {
            hash.Add(body->velocity);
        }
    }
    return hash.value;
}

struct Played {
    std::vector<uint64_t> hashes;
    Vector3 playerStart;
    Vector3 playerEnd;
};

Played PlayAndHash(const RunFile& run) {
    Played played;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Engine> engine = CreateGame(GameOptions{
        .hiddenWindow = true, .frameSteppedAudio = true, .drawWidth = kDrawWidth, .drawHeight = kDrawHeight});
    StartAtLevelFile(run.levelFile);
    const auto playerPosition = [] {
        Entity* player =
            EntityManager::instance ? EntityManager::instance->FindByName(entity_name::kPlayer) : nullptr;
        const Transform* transform = player ? player->GetComponent<Transform>() : nullptr;
        return transform ? transform->position : Vector3(-1e9f, -1e9f, -1e9f);
    };
    played.playerStart = playerPosition();
    {
        InputRun replay(InputRun::Mode::Replay, run);
        for (int frame = 1; frame <= run.endFrame && engine->running; ++frame) {
            engine->UpdateSystems();
            if (frame % kSampleEvery == 0 && EntityManager::instance) {
                played.hashes.push_back(WorldHash(*EntityManager::instance));
            }
        }
    }
    played.playerEnd = playerPosition();
    engine->DestroySystems();
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return played;
}

TEST(DeterminismTest, TheSameRunGivesTheSameWorldEverySixtiethFrame) {
    RunFile run;
    std::string error;
    ASSERT_TRUE(ParseRunFile(kRun, run, error)) << error;
    const Played first = PlayAndHash(run);
    const Played second = PlayAndHash(run);
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(run.endFrame / kSampleEvery));
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); ++i) {
        EXPECT_EQ(first.hashes[i], second.hashes[i]) << "frame " << (i + 1) * kSampleEvery;
    }
    // The world moved, so equal hashes say something: the player walked right, and no two
    // samples are alike.
    EXPECT_GT(first.playerEnd.x, first.playerStart.x + 100.0f);
    for (size_t i = 1; i < first.hashes.size(); ++i) {
        EXPECT_NE(first.hashes[i], first.hashes[i - 1]) << "frame " << (i + 1) * kSampleEvery;
    }
}

} // namespace
