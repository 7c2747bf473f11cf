// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/System.h"
#include "entities/Entity.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

struct LevelInfo;

// Steps a higher layer adds to building entities, so this layer needs to know none of them:
// the renderer sets up sprites and finds the camera, the audio finds the music source, the
// physics gives box colliders their outlines, the camera takes a level's offset. Any may be empty.
struct EntityHooks {
    // Before a level file is parsed (per-level reports start again).
    std::function<void()> levelParsing;
    // An entity of a loaded level after its components are initialised, and an initialised clone.
    std::function<void(Entity&)> entityReady;
    // A copy that is not initialised (the editor's archetypes).
    std::function<void(Entity&)> entityCopied;
    // After every entity of a loaded level is initialised and set up.
    std::function<void()> levelLoaded;
    // After a level message's level is loaded and its tempo set, with its entry of the level table.
    std::function<void(const LevelInfo&)> levelSwitched;
};

// Owns the world's entities, the editor's archetypes and the copies waiting to join; builds
// entities from level files, updates every live component and hands messages on to them.
class EntityManager : public System {
public:
    EntityManager();
    ~EntityManager() override;

    // A level message first switches the level; then every message reaches every component of
    // every live entity.
    void SendMessage(Message& message) override;
    // Purges dead entities, updates live components, lets pending copies join, times itself.
    void Update(float dt) override;
    std::string GetName() override { return "Factory"; }
    // Initialises the entities already parsed (the start-up level).
    void Initialize() override;

    void LoadLevel(const std::string& path);
    void ParseLevel(const std::string& path);
    Entity* CreateEntityFromXml(const tinyxml2::XMLElement* element);
    // An initialised deep copy, queued in pending; joins the world at the end of the next Update.
    Entity* CloneEntity(Entity* source);
    // The same deep copy, not initialised and not queued; the caller owns it.
    std::unique_ptr<Entity> CopyEntity(Entity* source);
    Entity* FindByName(const std::string& name) const;
    void ClearAll();
    void DestroyNow(Entity* entity);

    // What a level message does for its number: load its file and apply its settings.
    void SwitchLevel(int level);
    // True while Update or SendMessage walks the lists; loading must not happen then.
    bool IsWalking() const { return walkDepth > 0; }

    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::unique_ptr<Entity>> archetypes;
    int nextId = 0;
    float updateTime = 0.0f;
    std::string currentLevelFile;
    // Beats per minute of the current level, read by the beat schedule.
    int tempo = 134;
    std::deque<std::unique_ptr<Entity>> pending;

    static EntityManager* instance;

    // Hooks belong to the process, not to one manager, so a system may register them before the
    // manager exists. One set per owner, replaced by a second call; run in registration order.
    static void SetHooks(const void* hookOwner, EntityHooks hooks);
    static void RemoveHooks(const void* hookOwner);

private:
    std::unique_ptr<Entity> MakeCopy(Entity* source);
    // The hooks' steps for a freshly initialised entity, an uninitialised copy, a loaded level.
    static void RunEntityReady(Entity& entity);
    static void RunEntityCopied(Entity& entity);
    static void RunLevelParsing();
    static void RunLevelLoaded();
    static void RunLevelSwitched(const LevelInfo& info);
    void Remove(Entity* entity);
    // Lets every live component drop its pointers to the components about to be deleted.
    void ForgetComponents(const std::vector<const Component*>& going);
    // Waits until the last parsed document is freed.
    void FinishDocumentRelease();

    int walkDepth = 0;
    std::string reportLines;     // the level report's lines not yet written
    std::thread documentRelease; // frees the last parsed document off the load's path
};
