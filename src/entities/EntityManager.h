// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "engine/System.h"
#include "entities/Entity.h"
#include "entities/LevelParts.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

struct LevelInfo;

// Where an entity goes when it joins (see EntityManager::Join).
enum class Joining {
    World,      // the live list at once
    Pending,    // the pending queue, which joins the live list at the end of the next Update
    Archetypes, // the editor's archetypes: detached, never initialised, their IDs their maker's
};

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

    // Parses and initialises the level, then applies the tempo and camera offset its file gives.
    void LoadLevel(const std::string& path);
    void ParseLevel(const std::string& path);
    Entity* CreateEntityFromXml(const tinyxml2::XMLElement* element);
    // One detached archetype (ID -1) built from an "Object" element, with its children, set up
    // and listed in the archetypes through Join.
    Entity* ReadArchetype(const tinyxml2::XMLElement* element);

    // The one way into the world for an entity made at run time (a copy, a restored snapshot,
    // a created entity, an archetype): it gets a new ID (not an archetype), its components are
    // initialised (not an archetype's), the hooks set up its sprite and outline, and while the
    // editor is on it is frozen like the rest from its first frame. Children in its
    // ownedChildren join right after it, as a level file's children do, parents first.
    Entity* Join(std::unique_ptr<Entity> entity, Joining where);
    // The hooks' set-up and the freeze again, for an entity that was given a component.
    void SetUp(Entity& entity);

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

    // Replaces the world with the entities of a level text (an authored snapshot): parsed,
    // initialised and set up as a loaded level, with the level's tempo and camera kept as they
    // are. The archetypes stay. False, with the world left alone, when the text does not parse.
    bool RebuildLevel(const std::string& text);

    std::vector<std::unique_ptr<Entity>> entities;
    std::vector<std::unique_ptr<Entity>> archetypes;
    int nextId = 0;
    float updateTime = 0.0f;
    std::string currentLevelFile;
    // Beats per minute of the current level, read by the beat schedule.
    int tempo = 134;
    std::deque<std::unique_ptr<Entity>> pending;
    // The text of the level file as the last parse read it; empty when none was read (a world
    // built by hand, a file that could not be read).
    std::optional<std::string> loadedText;
    // What the last parsed file said about its level.
    LevelSettings fileSettings;
    // Follows the editor's announcements: what joins while it is on is frozen at once.
    bool editorOn = false;

    static EntityManager* instance;

    // Hooks belong to the process, not to one manager, so a system may register them before the
    // manager exists. One set per owner, replaced by a second call; run in registration order.
    static void SetHooks(const void* hookOwner, EntityHooks hooks);
    static void RemoveHooks(const void* hookOwner);

private:
    std::unique_ptr<Entity> MakeCopy(Entity* source);
    // Initialises the components, then SetUp: the step every joining entity takes.
    void Ready(Entity& entity);
    // Builds every top-level element of the documents, in order, onto the end of the live list.
    // firstLines: the file line each document's text starts on (1 when not given).
    void BuildLevel(const std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& documents,
                    const std::vector<int>& firstLines = {});
    // Reads the component elements and child objects of an element into the entity; children
    // are built by makeChild.
    void ReadEntityBody(Entity& entity, const tinyxml2::XMLElement* element,
                        const std::function<Entity*(const tinyxml2::XMLElement*)>& makeChild);
    // Tempo before initialising, the camera offset after: the file's settings of a loaded level.
    void ApplyFileCameraOffset();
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
