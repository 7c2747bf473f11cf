// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/EntityManager.h"

#include "engine/Clock.h"
#include "engine/FileCheck.h"
#include "engine/Message.h"
#include "entities/ComponentPrototypes.h"
#include "entities/LevelManager.h"
#include "entities/LevelParts.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "platform/Cursor.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

EntityManager* EntityManager::instance = nullptr;

namespace {

// Counts a walk over the lists, also when a component throws its way out.
struct WalkGuard {
    explicit WalkGuard(int& depth) : counter(depth) { ++counter; }
    ~WalkGuard() { --counter; }
    int& counter;
};

std::vector<std::pair<const void*, EntityHooks>>& Hooks() {
    static std::vector<std::pair<const void*, EntityHooks>> hooks;
    return hooks;
}

// While the editor is on only what shows the level runs: matrices, drawing, the view, the
// outlines and the music layers. Play (the player, the beat-driven obstacles, the menus with their
// sliding boards and their buttons) stands still, so the level the designer edits and saves is
// the one authored, not one play keeps changing under the editor.
bool ShowsTheScene(int type) {
    switch (type) {
    case CT_TRANSFORM:
    case CT_SPRITE:
    case CT_AUDIO:
    case CT_CAMERA:
    case CT_RIGID_BODY: // stands still itself while the editor is on
    case CT_AABB:
    case CT_CIRCLE:
    case CT_LINE_SEGMENT:
    case CT_PARALLAX:
    case CT_EMITTER:
        return true;
    default:
        return false;
    }
}

void RemoveChild(Entity* parent, Entity* child) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
}

} // namespace

EntityManager::EntityManager() {
    assert(instance == nullptr && "only one EntityManager may exist");
    instance = this;
}

EntityManager::~EntityManager() {
    FinishDocumentRelease();
    ClearAll();
    pending.clear();
    if (instance == this) {
        instance = nullptr;
    }
}

void EntityManager::Initialize() {
    for (size_t i = 0; i < entities.size(); ++i) {
        entities[i]->InitializeComponents();
    }
}

void EntityManager::SendMessage(Message& message) {
    if (message.id == MSG_LEVEL) {
        const int level = static_cast<LevelMessage&>(message).level;
        if (walkDepth > 0) {
            // Loading now would delete the entities being walked. The level manager's next
            // Update loads the level and broadcasts the message again, outside the walk.
            if (LevelManager::instance) {
                LevelManager::instance->RequestLevel(level);
            }
            return;
        }
        SwitchLevel(level);
    } else if (message.id == MSG_EDITOR) {
        editorOn = static_cast<MessageEditorOn&>(message).on;
    }
    WalkGuard guard(walkDepth);
    const size_t entityCount = entities.size();
    for (size_t i = 0; i < entityCount && i < entities.size(); ++i) {
        Entity* entity = entities[i].get();
        if (entity->dead) {
            continue;
        }
        const size_t componentCount = entity->components.size();
        for (size_t c = 0; c < componentCount && c < entity->components.size(); ++c) {
            entity->components[c]->SendMessage(message);
        }
    }
}

void EntityManager::ForgetComponents(const std::vector<const Component*>& going) {
    if (going.empty()) {
        return;
    }
    const auto forget = [&going](const Entity& entity) {
        for (const auto& component : entity.components) {
            if (component->dead) {
                continue;
            }
            for (const Component* dying : going) {
                component->Forget(*dying);
            }
        }
    };
    for (const auto& entity : entities) {
        forget(*entity);
    }
    // Copies waiting to join are initialised already and may point into the world too.
    for (const auto& entity : pending) {
        forget(*entity);
    }
}

void EntityManager::Remove(Entity* entity) {
    if (entity->parent) {
        RemoveChild(entity->parent, entity);
    }
    entity->parent = nullptr;
    for (Entity* child : entity->children) {
        child->parent = nullptr;
    }
    entity->children.clear();
}

void EntityManager::Update(float dt) {
    const int64_t start = NowNanoseconds();

    // Dead entities go first; their children stay as top-level entities. They leave the list
    // before any is deleted, so a dying component that looks an entity up finds no empty slot.
    std::vector<std::unique_ptr<Entity>> dying;
    for (auto& entity : entities) {
        if (entity->dead) {
            dying.push_back(std::move(entity));
        }
    }
    entities.erase(std::remove(entities.begin(), entities.end(), nullptr), entities.end());
    // Every component about to go, of dead entities and dead ones of live entities, is first
    // forgotten by the components that stay.
    std::vector<const Component*> going;
    for (const auto& entity : dying) {
        for (const auto& component : entity->components) {
            going.push_back(component.get());
        }
    }
    // Only the live entities that lose a component need their lists compacted.
    std::vector<Entity*> losing;
    for (const auto& entity : entities) {
        const size_t before = going.size();
        for (const auto& component : entity->components) {
            if (component->dead) {
                going.push_back(component.get());
            }
        }
        if (going.size() != before) {
            losing.push_back(entity.get());
        }
    }
    ForgetComponents(going);
    for (auto& entity : dying) {
        Remove(entity.get());
        entity.reset();
    }
    for (Entity* entity : losing) {
        entity->PurgeDeadComponents();
    }

    {
        WalkGuard guard(walkDepth);
        for (size_t i = 0; i < entities.size(); ++i) {
            Entity* entity = entities[i].get();
            if (entity->dead) {
                continue;
            }
            for (size_t c = 0; c < entity->components.size(); ++c) {
                Component* component = entity->components[c].get();
                if (!component->dead && (!editorOn || ShowsTheScene(component->type))) {
                    component->Update(dt);
                }
            }
        }
    }

    while (!pending.empty()) {
        entities.push_back(std::move(pending.front()));
        pending.pop_front();
    }

    updateTime = SecondsBetween(start, NowNanoseconds());
}

namespace {

// The whole file as text, or nothing when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

void EntityManager::ParseLevel(const std::string& path) {
    assert(walkDepth == 0 && "a level must not be parsed while the entity lists are walked");
    currentLevelFile = path;
    RunLevelParsing();
    FinishDocumentRelease();
    // A big level is parsed in parts at once; whatever cannot be is parsed whole, as before.
    std::vector<int> firstLines;
    std::vector<std::unique_ptr<tinyxml2::XMLDocument>> parsed = level::ParseInParts(path, &firstLines);
    if (parsed.empty()) {
        firstLines.clear();
        parsed.push_back(std::make_unique<tinyxml2::XMLDocument>());
        tinyxml2::XMLDocument& document = *parsed.back();
        if (level::LoadXmlFile(document, path) != tinyxml2::XML_SUCCESS) {
            // The parser keeps what it read before the error; half a level is not loaded.
            document.Clear();
        }
        if (!document.FirstChildElement()) {
            std::cerr << "Failed to load file. Objects Not Found" << std::endl;
            document.Clear();
        }
    }
    // The text the world was built from: what the editor edits until it saves its own.
    const bool read = parsed.front()->FirstChildElement() != nullptr;
    loadedText = read ? ReadText(path) : std::nullopt;
    {
        const xml::ReadingFile reading(path);
        fileSettings = level::ReadSettings(parsed);
    }
    // The old level goes whether or not the new file could be read.
    ClearAll();
    BuildLevel(parsed, firstLines);
    // A big level's documents take milliseconds to free and nothing reads them any more: a
    // worker frees them. Without a thread to be had they are freed here.
    try {
        documentRelease = std::thread([documents = std::move(parsed)]() mutable { documents.clear(); });
    } catch (const std::system_error&) {
        parsed.clear();
    }
}

void EntityManager::BuildLevel(const std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& documents,
                               const std::vector<int>& firstLines) {
    for (size_t k = 0; k < documents.size(); ++k) {
        const auto& document = documents[k];
        // Numbers that cannot be used are named with the file and line they stand on.
        const xml::ReadingFile reading(currentLevelFile, k < firstLines.size() ? firstLines[k] : 1);
        for (const tinyxml2::XMLElement* element = document->FirstChildElement(); element;
             element = element->NextSiblingElement()) {
            CreateEntityFromXml(element);
        }
    }
    std::cout.flush();
}

bool EntityManager::RebuildLevel(const std::string& text) {
    assert(walkDepth == 0 && "a level must not be rebuilt while the entity lists are walked");
    std::vector<std::unique_ptr<tinyxml2::XMLDocument>> parsed;
    parsed.push_back(std::make_unique<tinyxml2::XMLDocument>());
    if (parsed.back()->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        std::cerr << parsed.back()->ErrorStr() << std::endl;
        return false;
    }
    FinishDocumentRelease();
    // The world goes, the archetypes stay: the designer's unsaved archetypes live on.
    pending.clear();
    while (!entities.empty()) {
        entities.pop_back();
    }
    nextId = 0;
    BuildLevel(parsed);
    for (size_t i = 0; i < entities.size(); ++i) {
        Ready(*entities[i]);
    }
    RunLevelLoaded();
    return true;
}

void EntityManager::FinishDocumentRelease() {
    if (documentRelease.joinable()) {
        documentRelease.join();
    }
}

Entity* EntityManager::CreateEntityFromXml(const tinyxml2::XMLElement* element) {
    entities.push_back(std::make_unique<Entity>());
    Entity* entity = entities.back().get();
    nextId = nextId + 1;
    entity->id = nextId;
    ReadEntityBody(*entity, element, [this, entity](const tinyxml2::XMLElement* child) {
        Entity* childEntity = CreateEntityFromXml(child);
        childEntity->parent = entity;
        entity->children.push_back(childEntity);
        return childEntity;
    });
    // A level's report ends each entity with an empty line; an archetype's does not.
    reportLines.append("\n");
    std::cout.write(reportLines.data(), static_cast<std::streamsize>(reportLines.size()));
    reportLines.clear();
    return entity;
}

void EntityManager::ReadEntityBody(Entity& entity, const tinyxml2::XMLElement* element,
                                   const std::function<Entity*(const tinyxml2::XMLElement*)>& makeChild) {
    const char* name = element->Attribute("Name");
    entity.name = name ? name : "";

    // Each run of report lines goes out in one write, not an insertion per piece: a level
    // prints these for every entity and component. The parse flushes once at its end.
    std::string& report = reportLines;
    report.assign("Name: ").append(entity.name).append("\nID: ").append(std::to_string(entity.id));
    // The parent is linked only after the child is complete, so this always says None.
    if (entity.parent) {
        report.append("\nParent: ").append(entity.parent->name).append("\n");
    } else {
        report.append("\nParent: None\n");
    }

    const PrototypeMap& prototypes = ComponentPrototypes();
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* childName = child->Name();
        report.append("VALUE: ").append(childName).append("\n");
        if (std::strcmp(childName, "Object") == 0) {
            std::cout.write(report.data(), static_cast<std::streamsize>(report.size()));
            report.clear();
            makeChild(child);
            report.clear();
            continue;
        }
        const char* key = child->Attribute("Name");
        if (!key) {
            continue;
        }
        auto found = prototypes.find(key);
        if (found == prototypes.end()) {
            continue;
        }
        report.append(found->first).append("\n");
        std::cout.write(report.data(), static_cast<std::streamsize>(report.size()));
        report.clear();
        entity.AttachComponent(found->second->Deserialize(child));
    }
}

Entity* EntityManager::ReadArchetype(const tinyxml2::XMLElement* element) {
    // Built detached, children owned by their parent, then listed through Join.
    const std::function<std::unique_ptr<Entity>(const tinyxml2::XMLElement*)> read =
        [this, &read](const tinyxml2::XMLElement* source) {
            auto entity = std::make_unique<Entity>();
            entity->id = -1;
            Entity* self = entity.get();
            ReadEntityBody(*self, source, [self, &read](const tinyxml2::XMLElement* child) {
                std::unique_ptr<Entity> childEntity = read(child);
                Entity* raw = childEntity.get();
                raw->parent = self;
                self->children.push_back(raw);
                self->ownedChildren.push_back(std::move(childEntity));
                return raw;
            });
            std::cout.write(reportLines.data(), static_cast<std::streamsize>(reportLines.size()));
            reportLines.clear();
            return entity;
        };
    std::unique_ptr<Entity> archetype = read(element);
    std::cout.flush();
    return Join(std::move(archetype), Joining::Archetypes);
}

void EntityManager::SetUp(Entity& entity) {
    RunEntityReady(entity);
    // Whatever joins while the editor is on stands still like the rest from its first frame;
    // it was not in the world when the editor said so.
    if (editorOn) {
        MessageEditorOn frozen(true);
        for (size_t c = 0; c < entity.components.size(); ++c) {
            entity.components[c]->SendMessage(frozen);
        }
    }
}

void EntityManager::Ready(Entity& entity) {
    entity.InitializeComponents();
    SetUp(entity);
}

Entity* EntityManager::Join(std::unique_ptr<Entity> entity, Joining where) {
    Entity* joined = entity.get();
    if (where == Joining::Archetypes) {
        // Never initialised: an archetype only carries values to copy. Its outline is set up
        // for the inspector; its children stay owned by it.
        const std::function<void(Entity&)> copied = [&copied](Entity& each) {
            RunEntityCopied(each);
            for (const auto& child : each.ownedChildren) {
                copied(*child);
            }
        };
        copied(*joined);
        archetypes.push_back(std::move(entity));
        return joined;
    }
    // A detached entity brings its children along; they join the list after it, parents first.
    std::vector<std::unique_ptr<Entity>> children = std::move(joined->ownedChildren);
    joined->ownedChildren.clear();
    nextId = nextId + 1;
    joined->id = nextId;
    if (where == Joining::World) {
        entities.push_back(std::move(entity));
    } else {
        pending.push_back(std::move(entity));
    }
    Ready(*joined);
    for (auto& child : children) {
        Join(std::move(child), where);
    }
    return joined;
}

void EntityManager::LoadLevel(const std::string& path) {
    ParseLevel(path);
    // The beat-driven components read the tempo as they initialise.
    if (fileSettings.tempo) {
        tempo = *fileSettings.tempo;
    }
    for (size_t i = 0; i < entities.size(); ++i) {
        Ready(*entities[i]);
    }
    RunLevelLoaded();
    ApplyFileCameraOffset();
}

void EntityManager::ApplyFileCameraOffset() {
    if (!fileSettings.cameraOffset) {
        return;
    }
    // The camera's layer takes the offset the way it takes a level table entry's.
    LevelInfo info{};
    info.file = currentLevelFile.c_str();
    info.initialise = true;
    info.hasCameraOffset = true;
    info.cameraOffset = *fileSettings.cameraOffset;
    RunLevelSwitched(info);
}

void EntityManager::SetHooks(const void* hookOwner, EntityHooks hooks) {
    for (auto& [owner, existing] : Hooks()) {
        if (owner == hookOwner) {
            existing = std::move(hooks);
            return;
        }
    }
    Hooks().emplace_back(hookOwner, std::move(hooks));
}

void EntityManager::RemoveHooks(const void* hookOwner) {
    auto& hooks = Hooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [hookOwner](const auto& entry) { return entry.first == hookOwner; }),
                hooks.end());
}

void EntityManager::RunEntityReady(Entity& entity) {
    for (auto& [owner, hooks] : Hooks()) {
        if (hooks.entityReady) {
            hooks.entityReady(entity);
        }
    }
}

void EntityManager::RunEntityCopied(Entity& entity) {
    for (auto& [owner, hooks] : Hooks()) {
        if (hooks.entityCopied) {
            hooks.entityCopied(entity);
        }
    }
}

void EntityManager::RunLevelSwitched(const LevelInfo& info) {
    for (auto& [owner, hooks] : Hooks()) {
        if (hooks.levelSwitched) {
            hooks.levelSwitched(info);
        }
    }
}

void EntityManager::RunLevelParsing() {
    for (auto& [owner, hooks] : Hooks()) {
        if (hooks.levelParsing) {
            hooks.levelParsing();
        }
    }
}

void EntityManager::RunLevelLoaded() {
    for (auto& [owner, hooks] : Hooks()) {
        if (hooks.levelLoaded) {
            hooks.levelLoaded();
        }
    }
}

std::unique_ptr<Entity> EntityManager::MakeCopy(Entity* source) {
    auto copy = std::make_unique<Entity>();
    copy->name = source->name;
    copy->id = nextId;
    nextId = nextId + 1;
    for (const auto& component : source->components) {
        // Cameras and parallax layers belong to one entity only; type 0 marks a component
        // that is not copied at all.
        if (component->type == CT_NONE || component->type == CT_CAMERA || component->type == CT_PARALLAX) {
            continue;
        }
        copy->AttachComponent(component->CopyForEntity());
    }
    return copy;
}

Entity* EntityManager::CloneEntity(Entity* source) {
    // The copy takes an ID here and another as it joins: clones count their IDs in twos.
    std::unique_ptr<Entity> copy = MakeCopy(source);
    Entity* entity = Join(std::move(copy), Joining::Pending);
    for (Entity* child : source->children) {
        Entity* childCopy = CloneEntity(child);
        childCopy->parent = entity;
        entity->children.push_back(childCopy);
    }
    return entity;
}

std::unique_ptr<Entity> EntityManager::CopyEntity(Entity* source) {
    std::unique_ptr<Entity> copy = MakeCopy(source);
    RunEntityCopied(*copy);
    for (Entity* child : source->children) {
        std::unique_ptr<Entity> childCopy = CopyEntity(child);
        childCopy->parent = copy.get();
        copy->children.push_back(childCopy.get());
        copy->ownedChildren.push_back(std::move(childCopy));
    }
    return copy;
}

Entity* EntityManager::FindByName(const std::string& name) const {
    for (const auto& entity : entities) {
        if (entity->name == name) {
            return entity.get();
        }
    }
    return nullptr;
}

void EntityManager::ClearAll() {
    std::cout << "ENDING ENTITYMANAGER" << std::endl;
    while (!entities.empty()) {
        entities.pop_back();
    }
    // An archetype owns its children, which its destructor deletes after it.
    while (!archetypes.empty()) {
        Entity* archetype = archetypes.back().get();
        while (!archetype->ownedChildren.empty()) {
            archetype->ownedChildren.pop_back();
        }
        archetype->children.clear();
        archetypes.pop_back();
    }
    nextId = 0;
}

void EntityManager::DestroyNow(Entity* entity) {
    if (!entity) {
        return;
    }
    std::vector<const Component*> going;
    for (const Entity* each : entity->children) {
        for (const auto& component : each->components) {
            going.push_back(component.get());
        }
    }
    for (const auto& component : entity->components) {
        going.push_back(component.get());
    }
    ForgetComponents(going);
    if (entity->parent) {
        RemoveChild(entity->parent, entity);
    }
    auto take = [this](Entity* target) {
        auto found = std::find_if(entities.begin(), entities.end(),
                                  [target](const std::unique_ptr<Entity>& e) { return e.get() == target; });
        std::unique_ptr<Entity> owned;
        if (found != entities.end()) {
            owned = std::move(*found);
            entities.erase(found);
        }
        return owned;
    };
    for (size_t i = entity->children.size(); i-- > 0;) {
        Entity* child = entity->children[i];
        // Grandchildren stay in the world as top-level entities instead of pointing at a deleted parent.
        for (Entity* grandchild : child->children) {
            grandchild->parent = nullptr;
        }
        take(child);
    }
    entity->children.clear();
    take(entity);
}

void EntityManager::SwitchLevel(int level) {
    const LevelInfo* info = FindLevelInfo(level);
    if (!info) {
        std::cout << "ERROR: NO LEVEL DETECTED" << std::endl;
        return;
    }
    if (info->tempo != 0 && !info->tempoAfterParse) {
        tempo = info->tempo;
    }
    if (info->cursor > 0) {
        ShowCursorLoop();
    }
    if (info->initialise) {
        LoadLevel(info->file);
    } else {
        ParseLevel(info->file);
    }
    if (info->tempo != 0 && info->tempoAfterParse) {
        tempo = info->tempo;
    }
    // What the file says of its own level wins over the table, whose rule stands for older files.
    LevelInfo applied = *info;
    if (fileSettings.tempo) {
        tempo = *fileSettings.tempo;
    }
    if (fileSettings.cameraOffset) {
        applied.hasCameraOffset = true;
        applied.cameraOffset = *fileSettings.cameraOffset;
    }
    RunLevelSwitched(applied);
    if (info->cursor < 0) {
        HideCursorLoop();
    }
}
