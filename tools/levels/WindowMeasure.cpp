// SPDX-License-Identifier: GPL-3.0-or-later
#include "levels/WindowMeasure.h"

#include "Game.h"
#include "GameFlow.h"
#include "audio/SoundLibrary.h"
#include "engine/Engine.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "levels/ScriptShift.h"
#include "physics/RigidBody.h"
#include "platform/InputRun.h"
#include "platform/WindowsSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Measures how many frames early or late a scripted move can start with the level still passed.
// The WindowMeasure constructor plays the script once as written and records, for each frame, a
// hash of the world, the line waited on and the last key. Measure finds the move's frame in that
// record, then has Play try shifted scripts step by step outward until one fails. Play builds a
// new game for each trial and ends early once the world matches the record again. The world is
// reached through global instances, so each run destroys its systems before the next begins.
const PlayerController* FindController() {
    EntityManager* entities = EntityManager::instance;
    Entity* player = entities ? entities->FindByName("PLAYER") : nullptr;
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

class Fnv {
public:
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            // Xor first, then multiply, with unsigned wrap-around. Each byte affects the whole
            // later value, so the order of the Add calls matters.
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(const Vector3& v) {
        Add(&v.x, sizeof v.x);
        Add(&v.y, sizeof v.y);
        Add(&v.z, sizeof v.z);
    }
    // Hashes the raw bytes, so equality is bit for bit: 0.0 and -0.0 differ. T must have no
    // padding.
    template <typename T> void AddValue(T v) { Add(&v, sizeof v); }
    uint64_t value = 14695981039346656037ull;
};

bool IsHurt() {
    const PlayerController* controller = FindController();
    return controller && controller->hurt;
}

// The line of the first step past the move's own steps: everything from it on is the same in
// the shifted script as in the written one.
int RejoinLine(const RunScript& script, size_t k) {
    const size_t end = ScriptMoveEnd(script, k);
    // When the move runs to the end of the script, INT_MAX keeps Play from ever seeing a rejoin,
    // and the trial can pass only by finishing the level.
    return end < script.steps.size() ? script.steps[end].line : INT_MAX;
}

// Whether the step on this line waits for a count of frames since the step before it, which the
// shift may have moved: such a wait is not yet the base run's.
bool CountsFromPrevious(const RunScript& script, int line) {
    for (const RunScript::Step& step : script.steps) {
        if (step.line == line) {
            return step.condition == RunScript::Condition::AfterFrames;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<Engine> MeasuringGame() {
    // Every trial builds the game anew: the music is decoded once, not once a trial.
    SoundLibrary::keepDecoded = true;
    GameOptions options;
    options.hiddenWindow = true;
    options.frameSteppedAudio = true;
    options.drawWidth = 64;
    options.drawHeight = 36;
    return CreateGame(options);
}

uint64_t HashWorld() {
    Fnv hash;
    EntityManager* manager = EntityManager::instance;
    if (!manager) {
        return hash.value;
    }
    hash.AddValue(manager->entities.size());
    for (const auto& entity : manager->entities) {
        if (const Transform* transform = entity->FindTransform()) {
            hash.Add(transform->position);
            hash.Add(transform->rotation);
            hash.Add(transform->scale);
        }
        if (const RigidBody* body = entity->GetComponent<RigidBody>()) {
            hash.Add(body->velocity);
        }
    }
    // State that positions and velocities do not show, such as a running hurt timer, could still
    // make two equal-looking worlds drift apart later.
    if (const PlayerController* controller = FindController()) {
        hash.Add(controller->respawnPoint);
        hash.AddValue(controller->grounded);
        hash.AddValue(controller->hurt);
        hash.AddValue(controller->hurtTimer);
    }
    return hash.value;
}

WindowMeasure::WindowMeasure(std::string levelFile, RunScript runScript)
    : level(std::move(levelFile)), script(std::move(runScript)) {
    std::unique_ptr<Engine> engine = MeasuringGame();
    const int start = StartAtLevelFile(level);
    LevelExitWatch watch(start, false);
    RunScriptPlayer player(script);
    const uint32_t windowId = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    bool wasHurt = false;
    int lastKey = -1;
    for (int frame = 0; frame < script.endFrame; ++frame) {
        const std::vector<RunScriptPlayer::KeyEvent> keys = player.Step(LookAtWorld(frame));
        for (const RunScriptPlayer::KeyEvent& key : keys) {
            // Keys are queued before the update, so they are in the queue when this frame's
            // systems run.
            QueueKey(key.scancode, key.down, windowId);
        }
        if (!keys.empty()) {
            lastKey = frame;
        }
        engine->UpdateSystems();
        const bool hurt = IsHurt();
        // Only the change to hurt counts, so a hurt lasting many frames is recorded once, at its
        // first frame.
        if (hurt && !wasHurt) {
            baseRespawns.push_back(frame);
        }
        wasHurt = hurt;
        // One entry per frame, so the index is the frame number. The hash is taken after the
        // update, as in Play, or the two could not be compared.
        base.push_back({HashWorld(), player.WaitingLine(), lastKey});
        if (watch.CheckCurrent() == LevelExitWatch::Outcome::Finished) {
            baseExit = frame;
            break;
        }
    }
    engine->DestroySystems();
}

WindowMeasure::Trial WindowMeasure::Play(const RunScript& played, size_t k, int baseMoveFrame) const {
    std::unique_ptr<Engine> engine = MeasuringGame();
    const int start = StartAtLevelFile(level);
    LevelExitWatch watch(start, false);
    RunScriptPlayer player(played);
    const uint32_t windowId = WindowsSystem::instance ? WindowsSystem::instance->WindowId() : 0;
    const int moveLine = script.steps[k].line;
    const int rejoinLine = RejoinLine(script, k);
    Trial trial;
    bool wasHurt = false;
    int lastKey = -1;
    int sameFrames = 0;
    for (int frame = 0; frame < played.endFrame; ++frame) {
        const std::vector<RunScriptPlayer::KeyEvent> keys = player.Step(LookAtWorld(frame));
        for (const RunScriptPlayer::KeyEvent& key : keys) {
            QueueKey(key.scancode, key.down, windowId);
        }
        if (!keys.empty()) {
            lastKey = frame;
        }
        const int waiting = player.WaitingLine();
        // The move has started once the player waits on a later line, or on 0, which counts as
        // past the last step.
        if (trial.moveFrame < 0 && (waiting == 0 || waiting > moveLine)) {
            trial.moveFrame = frame;
        }
        engine->UpdateSystems();
        const bool hurt = IsHurt();
        if (hurt && !wasHurt) {
            // Hurts before the move are not its fault. With a base start of 200 and a move made at
            // 190, a hurt at 195 fails the trial and one at 150 does not. If a late move has not
            // started yet, a hurt from frame 200 on still counts as a miss.
            const int from = trial.moveFrame >= 0 ? std::min(trial.moveFrame, baseMoveFrame) : baseMoveFrame;
            if (frame >= from) {
                trial.hurtFrame = frame;
                break;
            }
        }
        wasHurt = hurt;
        if (watch.CheckCurrent() == LevelExitWatch::Outcome::Finished) {
            trial.passed = true;
            break;
        }
        // Rejoined the base run: from here on the same keys meet the same world.
        const size_t f = static_cast<size_t>(frame);
        // Both runs must wait on the same line beyond the move, on a condition that does not count
        // from an earlier step, with the last key of each more than kTapFrames old. The hash walks
        // all entities, so it comes last and is computed only when the cheaper tests hold.
        const bool rejoining = trial.moveFrame >= 0 && f < base.size() && waiting > 0 &&
                               waiting > rejoinLine && waiting == base[f].waitingLine &&
                               !CountsFromPrevious(script, waiting) && lastKey + kTapFrames < frame &&
                               base[f].lastKeyFrame + kTapFrames < frame && HashWorld() == base[f].world;
        // The matches must be consecutive: a single differing frame starts the count again.
        sameFrames = rejoining ? sameFrames + 1 : 0;
        if (sameFrames >= kRejoinFrames) {
            trial.passed = true;
            break;
        }
    }
    engine->DestroySystems();
    return trial;
}

WindowMeasure::Window WindowMeasure::Measure(size_t k, int range, int stride) {
    Window window;
    window.line = script.steps[k].line;
    const int moveLine = window.line;
    // The same test as in Play, so the frames of the base run and of a trial can be compared
    // directly.
    for (size_t f = 0; f < base.size(); ++f) {
        if (base[f].waitingLine == 0 || base[f].waitingLine > moveLine) {
            window.moveFrame = static_cast<int>(f);
            break;
        }
    }
    for (int respawn : baseRespawns) {
        if (window.moveFrame >= 0 && respawn < window.moveFrame) {
            window.earlyHurt = respawn;
            break;
        }
    }
    // Play would stop at such a hurt in the trials too, so a base run hurt at or after the move
    // cannot serve as a reference. An earlier hurt is only reported, in earlyHurt.
    const bool hurtAfter = std::any_of(baseRespawns.begin(), baseRespawns.end(),
                                       [&](int frame) { return frame >= window.moveFrame; });
    window.usable = window.moveFrame >= 0 && BaseFinished() && !hurtAfter;
    if (!window.usable) {
        return window;
    }
    // A stride of 0 or less would keep d from ever reaching range.
    stride = std::max(stride, 1);
    for (int side = 0; side < 2; ++side) {
        const int sign = side == 0 ? -1 : 1;
        int made = 0;
        bool blocked = false;
        // With range 10 and stride 3 the distances tried are 3, 6 and 9. If 9 fails, the side's
        // result is 6; if 3 fails, it is 0. Both sides are stored as positive distances.
        for (int d = stride; d <= range; d += stride) {
            RunScript shifted;
            if (!ShiftScriptMove(script, k, sign * d, window.moveFrame, shifted)) {
                break;
            }
            const Trial trial = Play(shifted, k, window.moveFrame);
            // Passing is not enough: the move must also have started on exactly the frame asked
            // for, or the trial says nothing about that shift.
            if (!trial.passed || trial.moveFrame != window.moveFrame + sign * d) {
                // A move that cannot start that early (the step before it still runs) is not a
                // miss of the player's, but the window ends there all the same.
                blocked = trial.passed;
                break;
            }
            made = d;
        }
        (side == 0 ? window.early : window.late) = made;
        (side == 0 ? window.earlyBlocked : window.lateBlocked) = blocked;
    }
    return window;
}
