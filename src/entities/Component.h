// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Fields.h"

#include <memory>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class Entity;
class Message;

// Component type numbers: the entity copy switches on them. 0 marks a component that is not copied.
enum ComponentType : int {
    CT_NONE = 0,
    CT_TRANSFORM = 1,
    CT_SPRITE = 2,
    CT_PLAYER_CONTROLLER = 3,
    CT_AUDIO = 4,
    CT_CAMERA = 5,
    CT_RIGID_BODY = 6,
    CT_AABB = 7,
    CT_CIRCLE = 8,
    CT_LINE_SEGMENT = 9,
    CT_MOVING_PLATFORM = 10,
    CT_ROTATING_MOTHS = 11,
    CT_PINGU = 12,
    CT_BULLET = 13,
    CT_ELECTRIC_CAT = 14,
    CT_ALTERNATING_LIGHTS = 15,
    CT_TRANSITION_MUSIC = 16,
    CT_BEAT_ANIMATION_SYNC = 17,
    CT_BUTTON = 18,
    CT_PAUSE = 19,
    CT_LOSE = 20,
    CT_MAIN_MENU = 21,
    CT_LEVEL_SELECTION = 22,
    CT_PARALLAX = 23,
    CT_CHECKPOINT = 24,
    CT_EMITTER = 25,
    CT_OPTIONS = 26,
    CT_RUN_SUMMARY = 27,
    CT_BEAT_PULSE = 28,
};

struct ComponentTypeInfo {
    ComponentType type;
    const char* idString; // the XML "Name" and the prototype key
};

// The 27 classes' numbers and ID strings, the one table the whole program uses.
inline constexpr ComponentTypeInfo kComponentTypes[] = {
    {CT_TRANSFORM, "TransformID"},
    {CT_SPRITE, "SpriteID"},
    {CT_PLAYER_CONTROLLER, "PlayerControllerID"},
    {CT_AUDIO, "AudioID"},
    {CT_CAMERA, "CameraID"},
    {CT_RIGID_BODY, "RigidBodyID"},
    {CT_AABB, "AABBColliderID"},
    {CT_CIRCLE, "CircleColliderID"},
    {CT_LINE_SEGMENT, "LineSegmentColliderID"},
    {CT_MOVING_PLATFORM, "MovingPlatformID"},
    {CT_ROTATING_MOTHS, "RotatingMothsID"},
    {CT_PINGU, "PINGUID"},
    {CT_BULLET, "BulletID"},
    {CT_ELECTRIC_CAT, "ElectricCatID"},
    {CT_ALTERNATING_LIGHTS, "AlternatingLightsID"},
    {CT_TRANSITION_MUSIC, "TransitionMusicID"},
    {CT_BEAT_ANIMATION_SYNC, "BeatAnimationSyncID"},
    {CT_BUTTON, "ButtonID"},
    {CT_PAUSE, "PauseID"},
    {CT_LOSE, "LoseID"},
    {CT_MAIN_MENU, "MainMenuID"},
    {CT_LEVEL_SELECTION, "LevelSelectionID"},
    {CT_PARALLAX, "ParallaxID"},
    {CT_CHECKPOINT, "CheckPointID"},
    {CT_EMITTER, "EmitterID"},
    {CT_OPTIONS, "OptionsID"},
    {CT_RUN_SUMMARY, "RunSummaryID"},
    {CT_BEAT_PULSE, "BeatPulseID"},
};

// The ID string of a type number; empty for 0 and unknown numbers.
const char* ComponentIdString(int type);

class Component;

// Clears the pointer when it points at the dying component.
template <typename T> void ForgetIfSame(T*& pointer, const Component& dying) {
    if (pointer && static_cast<const Component*>(pointer) == &dying) {
        pointer = nullptr;
    }
}

// Drops the map's entries that point at the dying component.
template <typename Map> void ForgetInMap(Map& map, const Component& dying) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second && static_cast<const Component*>(it->second) == &dying) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// The base of every component. The entity owns its components; the entity manager drives them.
class Component {
public:
    Component() = default;
    explicit Component(int componentType) : type(componentType) {}
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

    // Called once after the component is attached and its owner set; may look up
    // other components of the owner and other entities by name.
    virtual void Initialize() {}
    // Called once per frame while neither the component nor its entity is dead; dt is the fixed step.
    virtual void Update(float dt) { (void)dt; }
    // Called for every broadcast while the owning entity is alive, even when this component is dead.
    virtual void SendMessage(Message& message) { (void)message; }
    // Called on every live component just before another one is deleted, because its entity
    // was removed or it was itself: a component that keeps a pointer to it lets go here, so a
    // part removed in the editor (a menu's button, a body's rigid body) leaves nothing dangling.
    virtual void Forget(const Component& dying) { (void)dying; }
    // Undo every registration with systems here; the entity marks the component dead first.
    virtual ~Component() = default;
    // Called on the class's prototype: returns a new component filled from the element.
    virtual std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) = 0;
    // Returns a new default-constructed component of the same class.
    virtual std::unique_ptr<Component> Create() = 0;
    // Returns a new component of the same class copied from this one.
    virtual std::unique_ptr<Component> Clone() = 0;
    // Writes "Name" first, then one attribute per field.
    virtual void Serialize(tinyxml2::XMLElement* element) = 0;
    // The component's ID string.
    virtual std::string GetID() = 0;
    // The class's keys, one row each, in the order the file holds them (see entities/Fields.h);
    // empty for a class the file stores nothing of.
    virtual fields::Table Fields() const { return {}; }
    // The copy the entity manager's entity copy makes: the class's copy constructor, which for
    // most classes is what Clone returns. Classes whose copy constructor differs override this.
    virtual std::unique_ptr<Component> CopyForEntity() { return Clone(); }

    int type = CT_NONE;
    Entity* owner = nullptr; // not owned
    bool dead = false;
};
