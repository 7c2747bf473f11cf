// The entity inspector: every field of the selected entity's components, edited in place.
#include "editor/Editor.h"
#include "editor/InspectorWidgets.h"

#include "audio/AudioComponent.h"
#include "entities/ComponentPrototypes.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"

#include <algorithm>
#include <iostream>

namespace {

using namespace inspector;

constexpr size_t kNameLength = 60;
constexpr size_t kAnimationNameLength = 30;

void TransformRows(Transform& transform) {
    Float3Box("Transform: ", "##Trans", transform.position);
    Float3Box("Scale: \t", "##scale", transform.scale);
    Vector3 rotation = transform.rotation;
    if (Float3Box("Rotate:\t", "##rotate", rotation)) {
        transform.rotation = Vector3(Editor::WrapDegrees(rotation.x), Editor::WrapDegrees(rotation.y),
                                     Editor::WrapDegrees(rotation.z));
    }
}

void SpriteRows(Sprite& sprite) {
    Label("Sprite:\t");
    const std::vector<std::string> textures = TextureNames();
    const int texture = NameCombo("##textures", textures, sprite.textureName);
    if (texture >= 0 && TextureManager::instance) {
        sprite.SetTexture(TextureManager::instance->Get(textures[static_cast<size_t>(texture)]));
    }
    std::vector<std::string> animationNames;
    for (const Animation& animation : sprite.animations) {
        animationNames.push_back(animation.name);
    }
    const std::string current = sprite.CurrentAnimation() ? sprite.CurrentAnimation()->name : std::string();
    const int chosen = NameCombo("##animation", animationNames, current);
    if (chosen >= 0) {
        std::cout << sprite.animations[static_cast<size_t>(chosen)].name << std::endl;
        sprite.SelectAnimation(chosen);
        sprite.startAnimation = chosen;
    }
    for (size_t i = 0; i < sprite.animations.size(); ++i) {
        Animation& animation = sprite.animations[i];
        if (animation.markedForRemoval) {
            continue;
        }
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::TreeNodeEx("##animationNode", ImGuiTreeNodeFlags_Framed, "%s", animation.name.c_str())) {
            Label("Name :\t");
            TextBox("##ANIMNAME", animation.name, kAnimationNameLength);
            IntBox("Start:\t", "##StartFrame", animation.startFrame, 1, 1);
            IntBox("End:  \t", "##EndFrame", animation.endFrame, 1, 1);
            FloatBox("Speed:\t", "##AnimationSpeed", animation.speed, 0.01f, 0.1f);
            CheckBox("Looping:\t", "##Looping", animation.looping);
            if (Button("Delete Animation")) {
                sprite.MarkAnimationForRemoval(static_cast<int>(i));
            }
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
    if (Button("Add Animation")) {
        sprite.AddAnimation();
    }
    ImGui::Separator();
    DeleteButton("Delete Sprite", sprite);
}

void EmitterRows(ParticleEmitter& emitter) {
    Label("Texture:\t");
    const std::vector<std::string> textures = TextureNames();
    const int texture = NameCombo("##petextures", textures, emitter.textureName);
    if (texture >= 0 && TextureManager::instance) {
        emitter.SetTexture(TextureManager::instance->Get(textures[static_cast<size_t>(texture)]));
    }
    CheckBox("Active:\t", "##Active", emitter.active);
    FloatBox("EmitterRate: \t", "##EmitterRate", emitter.rate);
    IntBox("CountEmitter: \t", "##CountEmitter", emitter.count, 1, 100);
    FloatBox("Min Speed: ", "##speedMin", emitter.speedMin);
    FloatBox("Max Speed: ", "##speedMax", emitter.speedMax);
    FloatBox("Min Size: ", "##sizeMin", emitter.sizeMin);
    FloatBox("Max Size: ", "##sizeMax", emitter.sizeMax);
    FloatBox("Min Angle: ", "##AngleMin", emitter.angleMin);
    FloatBox("Max Angle: ", "##AngleMax", emitter.angleMax);
    FloatBox("Min Time: \t", "##Min Time", emitter.timeMin);
    FloatBox("Max Time: \t", "##Max Time", emitter.timeMax);
    Label("Colour: \t");
    ImGui::ColorEdit4("##COLPE", emitter.color);
    Spot("##COLPE");
    Label("Randomize Colour: \t");
    float random[4] = {emitter.randomRed, emitter.randomGreen, emitter.randomBlue, emitter.randomAlpha};
    const bool randomChanged = ImGui::ColorEdit4("##RANDCOLPE", random);
    Spot("##RANDCOLPE");
    if (randomChanged) {
        emitter.randomRed = random[0];
        emitter.randomGreen = random[1];
        emitter.randomBlue = random[2];
        emitter.randomAlpha = random[3];
    }
    DeleteButton("Delete ParticleEmitter", emitter);
}

// The section of one component, chosen by its type number; type 0 shows nothing.
void ComponentSection(Component& component) {
    const auto header = [](const char* text) { return Section(text); };
    switch (component.type) {
    case CT_TRANSFORM:
        if (auto* transform = dynamic_cast<Transform*>(&component); transform && header("Transform")) {
            TransformRows(*transform);
        }
        break;
    case CT_SPRITE:
        if (auto* sprite = dynamic_cast<Sprite*>(&component); sprite && header("Sprite")) {
            SpriteRows(*sprite);
        }
        break;
    case CT_AUDIO:
        if (auto* audio = dynamic_cast<AudioComponent*>(&component); audio && header("Audio")) {
            Label("Audio: \t");
            const std::vector<std::string> names = MusicNames();
            const int chosen = NameCombo("##audio", names, audio->filename);
            if (chosen >= 0) {
                audio->filename = names[static_cast<size_t>(chosen)];
                audio->Rebind(audio->filename);
            }
            DeleteButton("Delete Audio Component", *audio);
        }
        break;
    case CT_CAMERA:
        if (auto* camera = dynamic_cast<CameraComponent*>(&component); camera && header("Camera")) {
            if (FloatBox("Zoom:  \t", "##Zoom", camera->zoom)) {
                camera->UpdateProjection();
            }
            DeleteButton("Delete Camera Component", *camera);
        }
        break;
    case CT_RIGID_BODY:
        if (auto* body = dynamic_cast<RigidBody*>(&component); body && header("RigidBody")) {
            float mass = body->mass;
            if (FloatBox("Mass:  \t", "##Mass", mass, 32.0f, 0.0f)) {
                body->SetMass(mass);
            }
            Label("Res:   \t");
            ImGui::SliderFloat("##restitution", &body->restitution, 0.0f, 1.0f);
            Spot("##restitution");
            Label("sFriction: ");
            ImGui::SliderFloat("##staticFriction", &body->staticFriction, 0.0f, 1.0f);
            Spot("##staticFriction");
            Label("dFriction: ");
            ImGui::SliderFloat("##dynamicFriction", &body->dynamicFriction, 0.0f, 1.0f);
            Spot("##dynamicFriction");
            DeleteButton("Delete RigidBody", *body);
        }
        break;
    case CT_AABB:
        if (auto* box = dynamic_cast<AABB*>(&component); box && header("AABBCollider")) {
            // The box keeps half extents; the designer reads and types whole ones.
            float width = box->halfWidth * 2.0f;
            if (FloatBox("Width: \t", "##Width", width)) {
                box->halfWidth = width / 2.0f;
            }
            float height = box->halfHeight * 2.0f;
            if (FloatBox("Height:\t", "##Height", height)) {
                box->halfHeight = height / 2.0f;
            }
            CheckBox("Ghost:\t", "##Ghost", box->ghost);
            DeleteButton("Delete AABB", *box);
        }
        break;
    case CT_CIRCLE:
        if (header("CircleCollider")) {
            ImGui::TextUnformatted("CircleCollider: \n");
            DeleteButton("Delete Circle Collider", component);
        }
        break;
    case CT_EMITTER:
        if (auto* emitter = dynamic_cast<ParticleEmitter*>(&component);
            emitter && header("ParticleEmitter")) {
            EmitterRows(*emitter);
        }
        break;
    default:
        if (!HazardSection(component)) {
            GameplaySection(component);
        }
        break;
    }
}

bool IsSelfOrBelow(const Entity* candidate, const Entity* entity) {
    for (const Entity* each = candidate; each; each = each->parent) {
        if (each == entity) {
            return true;
        }
    }
    return false;
}

void MarkSubtreeDead(Entity* entity) {
    entity->dead = true;
    for (Entity* child : entity->children) {
        MarkSubtreeDead(child);
    }
}

} // namespace

float Editor::WrapDegrees(float degrees) {
    if (degrees >= 360.0f) {
        return degrees - 360.0f;
    }
    if (degrees < 0.0f) {
        return degrees + 360.0f;
    }
    return degrees;
}

void Editor::RenameSelected(const std::string& name) {
    if (selectedEntity) {
        selectedEntity->name = name;
    }
}

void Editor::SetParentById(int id) {
    EntityManager* entities = EntityManager::instance;
    if (!selectedEntity || !entities) {
        return;
    }
    Entity* parent = nullptr;
    for (const auto& entity : entities->entities) {
        if (entity->id == id) {
            parent = entity.get();
            break;
        }
    }
    // A parent inside its own subtree would make a loop that no walk over the tree ends.
    if (parent && IsSelfOrBelow(parent, selectedEntity)) {
        return;
    }
    if (Entity* old = selectedEntity->parent) {
        auto& siblings = old->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), selectedEntity), siblings.end());
    }
    selectedEntity->parent = parent;
    if (parent) {
        parent->children.push_back(selectedEntity);
    }
}

void Editor::SaveSelectedAsArchetype() {
    if (selectedEntity && EntityManager::instance) {
        EntityManager::instance->archetypes.push_back(EntityManager::instance->CopyEntity(selectedEntity));
    }
}

void Editor::RemoveSelectedEntity() {
    if (!selectedEntity) {
        return;
    }
    // Ctrl+Z brings it back: nothing else could, short of reloading the level.
    TakeSnapshot(*selectedEntity);
    MarkSubtreeDead(selectedEntity);
    selectedEntity = nullptr;
}

std::vector<std::string> Editor::AddableComponentIds() {
    std::vector<std::string> ids;
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        if (id != "TransformID") {
            ids.push_back(id);
        }
    }
    return ids;
}

void Editor::AddComponentToSelected(const std::string& id) {
    const PrototypeMap& prototypes = ComponentPrototypes();
    const auto found = prototypes.find(id);
    if (!selectedEntity || found == prototypes.end()) {
        return;
    }
    selectedEntity->AddComponent(found->second->Create());
    // The new component is set up as a joining entity's are (a sprite's texture, an outline).
    if (EntityManager::instance) {
        EntityManager::instance->SetUp(*selectedEntity);
    }
    AnnounceState();
}

void Editor::DrawInspector() {
    if (!selectedEntity) {
        return;
    }
    Entity* entity = selectedEntity;
    const float width = io->DisplaySize.x;
    const float height = io->DisplaySize.y;
    ImGui::SetNextWindowPos(ImVec2(width - width / 3.0f, 19.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width / 3.0f, height - 20.0f), ImGuiCond_Always);
    // The part after "###" keeps the window one window while the title follows the entity.
    const std::string title =
        "Entity Inspector - " + entity->name + "(" + std::to_string(entity->id) + ")###Entity Inspector";
    ImGui::Begin(title.c_str(), &inspectorOpen, ImGuiWindowFlags_AlwaysVerticalScrollbar);

    SetSection("");
    Label("Name:");
    std::string name = entity->name;
    if (TextBox("##name", name, kNameLength)) {
        RenameSelected(name);
    }
    int parent = -1;
    if (IntBox("Parent:", "##Parent", parent, 1, 100)) {
        SetParentById(parent);
    }
    if (Button("Save As Archetype")) {
        SaveSelectedAsArchetype();
    }
    if (Button("Remove Entity")) {
        RemoveSelectedEntity();
        ImGui::End();
        return;
    }

    for (size_t i = 0; i < entity->components.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ComponentSection(*entity->components[i]);
        ImGui::PopID();
    }

    SetSection("");
    if (Button("Add Component", 200.0f, 50.0f)) {
        ImGui::OpenPopup("Add Component");
    }
    if (ImGui::BeginPopupModal("Add Component", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        SetSection("Add Component");
        ImGui::TextUnformatted("Select Component: \n\n");
        ImGui::Separator();
        const std::vector<std::string> ids = AddableComponentIds();
        const int chosen = NameCombo("##textures", ids, std::string());
        if (chosen >= 0) {
            AddComponentToSelected(ids[static_cast<size_t>(chosen)]);
            ImGui::CloseCurrentPopup();
        }
        if (Button("Cancel", 120.0f)) {
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    DrawLevelSettings();
    ImGui::End();
}
