#pragma once

#include "engine/System.h"
#include "entities/Entity.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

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

private:
    std::unique_ptr<Entity> MakeCopy(Entity* source);
    // Sprite shader, texture and buffers of a freshly initialised or copied entity.
    void SetUpSprite(Entity& entity);
    // The box collider's debug outline.
    void SetUpDebugBox(Entity& entity);
    // The systems' links to the "CAMERA" entity after a load.
    void ConnectCamera();
    void Remove(Entity* entity);

    int walkDepth = 0;
};
