// SPDX-License-Identifier: GPL-3.0-or-later
// The entity inspector: every field of the selected entity's components, edited in place.
#include "editor/Editor.h"
#include "editor/InspectorWidgets.h"

#include "entities/ComponentPrototypes.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Graphics.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"

#include <algorithm>
#include <iostream>

namespace {

using namespace inspector;

constexpr size_t kNameLength = 60;
constexpr size_t kAnimationNameLength = 30;

// The animations a sprite keeps as children of its element: the one it starts with, chosen by
// name, and each one's own rows.
void SpriteChildRows(Component& component) {
    auto* found = dynamic_cast<Sprite*>(&component);
    if (!found) {
        return;
    }
    Sprite& sprite = *found;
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
}

// Each section is the header, the rows of the class's key table, what the class keeps in
// children elements and the delete button; the transform has none, every entity keeps one.
const SectionRows kSections[] = {
    {CT_TRANSFORM, "Transform", nullptr},
    {CT_SPRITE, "Sprite", "Delete Sprite", &SpriteChildRows},
    {CT_AUDIO, "Audio", "Delete Audio Component"},
    {CT_CAMERA, "Camera", "Delete Camera Component"},
    {CT_RIGID_BODY, "RigidBody", "Delete RigidBody"},
    {CT_AABB, "AABBCollider", "Delete AABB"},
    {CT_CIRCLE, "CircleCollider", "Delete Circle Collider"},
    {CT_EMITTER, "ParticleEmitter", "Delete ParticleEmitter"},
};

// The section of one component, chosen by its type number; type 0 shows nothing.
void ComponentSection(Component& component) {
    if (!ListedSection(kSections, component) && !HazardSection(component)) {
        GameplaySection(component);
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
    // The field holds the parent's ID (-1 for none) and names it, so a typed ID shows whom it took.
    int parent = entity->parent ? entity->parent->id : -1;
    if (IntBox("Parent:", "##Parent", parent, 1, 100)) {
        SetParentById(parent);
    }
    const std::string parentName =
        entity->parent ? entity->parent->name + " (" + std::to_string(entity->parent->id) + ")" : "(none)";
    ImGui::SameLine();
    ImGui::TextUnformatted(parentName.c_str());
    Spot(("parent:" + parentName).c_str());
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
