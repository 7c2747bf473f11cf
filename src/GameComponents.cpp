// SPDX-License-Identifier: GPL-3.0-or-later
// The composition root's wiring: the one place that knows every component class of every layer
// and plugs the higher layers' steps into the lower ones.
#include "GameComponents.h"

#include "entities/ComponentPrototypes.h"
#include "entities/EntityManager.h"

#include "audio/AudioComponent.h"
#include "entities/Transform.h"
#include "gameplay/CheckPoint.h"
#include "gameplay/PlayerController.h"
#include "graphics/CameraComponent.h"
#include "graphics/ParallaxScroll.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "hazards/BeatAnimationSync.h"
#include "hazards/Bullet.h"
#include "hazards/ElectricCat.h"
#include "hazards/MovingPlatform.h"
#include "hazards/PINGU.h"
#include "hazards/RotatingMoths.h"
#include "hazards/TransitionMusic.h"
#include "menus/BeatPulse.h"
#include "menus/ButtonComponent.h"
#include "menus/LevelSelect.h"
#include "menus/LoseComponent.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PauseComponent.h"
#include "menus/RunSummary.h"
#include "physics/AABB.h"
#include "physics/Circle.h"
#include "physics/LineSegment.h"
#include "physics/RigidBody.h"

namespace {

PrototypeMap BuildPrototypes() {
    PrototypeMap map;
    // Every component class is registered here, once, under its ID string.
    map.emplace("TransformID", std::make_shared<Transform>());
    map.emplace("SpriteID", std::make_shared<Sprite>());
    map.emplace("CameraID", std::make_shared<CameraComponent>());
    map.emplace("ParallaxID", std::make_shared<ParallaxScroll>());
    map.emplace("EmitterID", std::make_shared<ParticleEmitter>());
    map.emplace("AudioID", std::make_shared<AudioComponent>());
    map.emplace("RigidBodyID", std::make_shared<RigidBody>());
    map.emplace("AABBColliderID", std::make_shared<AABB>());
    map.emplace("CircleColliderID", std::make_shared<Circle>());
    map.emplace("LineSegmentColliderID", std::make_shared<LineSegment>());
    map.emplace("PlayerControllerID", std::make_shared<PlayerController>());
    map.emplace("CheckPointID", std::make_shared<CheckPoint>());
    map.emplace("AlternatingLightsID", std::make_shared<AlternatingLights>());
    map.emplace("MovingPlatformID", std::make_shared<MovingPlatform>());
    map.emplace("TransitionMusicID", std::make_shared<TransitionMusic>());
    map.emplace("RotatingMothsID", std::make_shared<RotatingMoths>());
    map.emplace("PINGUID", std::make_shared<PINGU>());
    map.emplace("BulletID", std::make_shared<Bullet>());
    map.emplace("ElectricCatID", std::make_shared<ElectricCat>());
    map.emplace("BeatAnimationSyncID", std::make_shared<BeatAnimationSync>());
    map.emplace("ButtonID", std::make_shared<ButtonComponent>());
    map.emplace("PauseID", std::make_shared<PauseComponent>());
    map.emplace("LoseID", std::make_shared<LoseComponent>());
    map.emplace("MainMenuID", std::make_shared<MainMenu>());
    map.emplace("LevelSelectionID", std::make_shared<LevelSelect>());
    map.emplace("OptionsID", std::make_shared<OptionsMenu>());
    map.emplace("RunSummaryID", std::make_shared<RunSummary>());
    map.emplace("BeatPulseID", std::make_shared<BeatPulse>());
    return map;
}

// The owners of the hooks the wiring installs; only their addresses are used.
const char kDebugBoxHooks = 0;
const char kLevelOffsetHooks = 0;

} // namespace

void WireGame() {
    static bool wired = false;
    if (wired) {
        return;
    }
    wired = true;
    // 1. The component registry: level files, the editor and the checker read it.
    SetComponentPrototypes(BuildPrototypes());
    // 2. Steps the entity manager runs while building entities. These come before any system's
    // own (the renderer's sprite set-up, the sound's music source), which register as the
    // systems are made.
    EntityHooks debugBoxes;
    debugBoxes.entityReady = AABB::SetUpDebugBox;
    debugBoxes.entityCopied = AABB::SetUpDebugBox;
    EntityManager::SetHooks(&kDebugBoxHooks, std::move(debugBoxes));
    EntityHooks levelOffset;
    levelOffset.levelSwitched = CameraComponent::ApplyLevelOffset;
    EntityManager::SetHooks(&kLevelOffsetHooks, std::move(levelOffset));
    // 3. The camera asks the player's controller whether the player it follows is flying.
    CameraComponent::flyModeQuery = &PlayerController::EntityFlies;
}
