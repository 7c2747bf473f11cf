// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's direct editing of the level: the mouse in the game view, copy and restore, and
// the entity list with drag-and-drop re-parenting.
#include "editor/Editor.h"
#include "editor/InspectorWidgets.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

namespace {

// Digit and letter keys by their virtual-key codes, which are the characters' codes; named, so the
// key tables are not indexed by a char.
constexpr int kKey1 = '1';
constexpr int kKey3 = '3';
constexpr int kKeyV = 'V';
constexpr int kKeyZ = 'Z';

// The library marks an unknown mouse position with -FLT_MAX; anything this far out is unknown.
constexpr float kUnknownMouse = -256000.0f;

void RemoveFromParent(Entity* entity) {
    if (!entity->parent) {
        return;
    }
    auto& siblings = entity->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), entity), siblings.end());
    entity->parent = nullptr;
}

// Copies keep their source's owner until they are initialised; a snapshot is never initialised,
// so its components are given their entity at once and never point at the original.
void OwnComponents(Entity& entity) {
    for (auto& component : entity.components) {
        component->owner = &entity;
    }
    for (auto& child : entity.ownedChildren) {
        OwnComponents(*child);
    }
}

Transform* TransformOf(Entity* entity) {
    return entity ? entity->FindTransform() : nullptr;
}

} // namespace

ImVec2 Editor::MouseDelta() const {
    const ImVec2 now = io->MousePos;
    const ImVec2 before = io->MousePosPrev;
    if (now.x <= kUnknownMouse || now.y <= kUnknownMouse || before.x <= kUnknownMouse ||
        before.y <= kUnknownMouse) {
        return ImVec2(0.0f, 0.0f);
    }
    return ImVec2(now.x - before.x, now.y - before.y);
}

void Editor::TakeSnapshot(const Entity& entity) {
    if (!snapshot) {
        snapshot = std::make_unique<Entity>();
    }
    snapshot->CopyFrom(entity);
    OwnComponents(*snapshot);
    snapshotParent = entity.parent;
    std::cout << "HELP" << std::endl;
}

Vector3 Editor::ScreenToWorld(const ImVec2& pixel, float z) const {
    return CameraComponent::ScreenToWorld(cameraEntity, pixel.x, pixel.y, static_cast<int>(io->DisplaySize.x),
                                          static_cast<int>(io->DisplaySize.y), z);
}

Vector3 Editor::WorldDelta(float z) const {
    const ImVec2 delta = MouseDelta();
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return {};
    }
    const ImVec2 now = io->MousePos;
    const ImVec2 before(now.x - delta.x, now.y - delta.y);
    const Vector3 moved = ScreenToWorld(now, z) - ScreenToWorld(before, z);
    return {moved.x, moved.y, 0.0f};
}

void Editor::SceneInput() {
    EntityManager* entities = EntityManager::instance;

    // Pan, pick and drag all measure the mouse in the world as the scene shows it: a pixel covers
    // more or less of the world with the window's size and the depth of what is under it.
    Transform* camera = TransformOf(cameraEntity);
    // The GUI's own capture flag, not only its hovered-window query: while a text field is
    // active that query answers for the field's window alone, and a dialog's pop-up counts
    // wherever the pointer is. A press that began over a window stays the GUI's until released.
    const bool mouseFree = !io->WantCaptureMouse;
    if (io->MouseDown[2] && io->KeyCtrl && camera) {
        camera->position = camera->position + WorldDelta(0.0f);
    }

    if (io->MouseClickedPos[0].x > kUnknownMouse && io->MouseClickedPos[0].y > kUnknownMouse &&
        io->MouseClicked[0] && mouseFree && !ImGui::IsWindowHovered(ImGuiHoveredFlags_AnyWindow) &&
        entities && camera) {
        const ImVec2 click = io->MouseClickedPos[0];
        // Every entity under the point is taken in turn: the last one in the list wins.
        for (const auto& entity : entities->entities) {
            const Transform* transform = entity->FindTransform();
            if (!transform) {
                continue;
            }
            const Vector3& p = transform->position;
            const Vector3& s = transform->scale;
            // The click on the plane this entity is drawn in.
            const Vector3 point = ScreenToWorld(click, p.z);
            const float x = point.x;
            const float y = point.y;
            if (p.x - s.x / 2.0f < x && x < p.x + s.x / 2.0f && p.y - s.y / 2.0f < y &&
                y < p.y + s.y / 2.0f) {
                selectedEntity = entity.get();
                TakeSnapshot(*entity);
            }
        }
    }

    Transform* selected = TransformOf(selectedEntity);
    // Keys 1 and 3 typed into a field are text, not a move. (A press on a window's empty part
    // makes the GUI want the keyboard too, as it may drag the window; the move goes on then.)
    if (io->MouseDown[0] && selected && !io->WantTextInput && !dialog.IsOpen()) {
        // The drag follows the mouse unsnapped; what the entity gets is that, on the grid.
        if (!sceneDrag.active || sceneDrag.entity != selectedEntity) {
            sceneDrag = {true, selectedEntity, selected->position, selected->scale};
        }
        const Vector3 moved = WorldDelta(selected->position.z);
        const bool mouseMoved = moved.x != 0.0f || moved.y != 0.0f;
        if (io->KeysDown[kKey1]) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
            sceneDrag.position = sceneDrag.position + moved;
            if (mouseMoved) {
                selected->position = SnapToGrid(sceneDrag.position, 0.0f);
            }
        }
        if (io->KeysDown[kKey3]) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
            sceneDrag.scale = sceneDrag.scale + moved;
            if (mouseMoved) {
                // A scale snapped to nothing would leave nothing to see or pick.
                selected->scale = SnapToGrid(sceneDrag.scale, snapGrid);
            }
        }
    } else {
        sceneDrag.active = false;
    }
}

Vector3 Editor::SnapToGrid(const Vector3& value, float least) const {
    // Shift held frees the drag from the grid.
    if (snapGrid <= 0.0f || ShiftHeld()) {
        return value;
    }
    const auto snap = [this, least](float v) {
        const float snapped = std::round(v / snapGrid) * snapGrid;
        return std::abs(snapped) < least ? std::copysign(least, v) : snapped;
    };
    return {snap(value.x), snap(value.y), value.z};
}

void Editor::DrawSnapSetting() {
    // The grid's size beside the menus; off by default.
    static constexpr float kSizes[] = {0.0f, 8.0f, 16.0f, 25.0f, 32.0f, 50.0f, 64.0f, 100.0f};
    const std::string current = snapGrid > 0.0f ? std::to_string(static_cast<int>(snapGrid)) : "Off";
    ImGui::SetNextItemWidth(80.0f);
    if (ImGui::BeginCombo("Grid", current.c_str())) {
        for (float size : kSizes) {
            const std::string label = size > 0.0f ? std::to_string(static_cast<int>(size)) : "Off";
            if (ImGui::Selectable(label.c_str(), size == snapGrid)) {
                snapGrid = size;
            }
        }
        ImGui::EndCombo();
    }
    inspector::SpotWindow("Menu", "Grid");
}

void Editor::PasteAndRestore() {
    EntityManager* entities = EntityManager::instance;
    if (!entities || !snapshot || !LevelKeysFree()) {
        // A Ctrl+V or Ctrl+Z tap with nothing to act on, or typed into a field (which takes the
        // keys as its own paste and undo), is forgotten, not kept for later.
        tapped[kKeyV] = tapped[kKeyZ] = false;
        return;
    }
    if (TakeCtrlPress(kKeyV)) {
        Entity* copy = entities->CloneEntity(snapshot.get());
        Transform* transform = TransformOf(copy);
        Transform* camera = TransformOf(cameraEntity);
        if (transform && camera) {
            transform->position = camera->position;
        }
        AnnounceState();
    }

    // With Shift the key is a redo, not the restore.
    const bool restore = (io->KeyCtrl && !ShiftHeld() && io->KeysDown[kKeyZ]) || tapped[kKeyZ];
    tapped[kKeyZ] = false;
    if (!restore) {
        return;
    }
    if (selectedEntity) {
        entities->DestroyNow(selectedEntity);
        selectedEntity = nullptr;
        // The destroyed entity may have been dragged or just created; nothing may point at it.
        ForgetStalePointers();
    }
    // Back under the parent it had when it was copied, if that parent is still in the world.
    Entity* parent = snapshotParent;
    snapshotParent = nullptr;
    std::unique_ptr<Entity> restored = std::move(snapshot);
    if (parent) {
        restored->parent = parent;
        parent->children.push_back(restored.get());
    }
    // Its copied children join with it, parents first, as a level file's do; otherwise they
    // would be drawn by nobody and lost on saving.
    selectedEntity = entities->Join(std::move(restored), Joining::Pending);
}

namespace {

// A typed filter matches a name that holds it, whatever the case.
bool NameHolds(const std::string& name, const std::string& filter) {
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    std::string a(name.size(), ' ');
    std::string b(filter.size(), ' ');
    std::transform(name.begin(), name.end(), a.begin(), lower);
    std::transform(filter.begin(), filter.end(), b.begin(), lower);
    return a.find(b) != std::string::npos;
}

bool SubtreeMatches(const Entity& entity, const std::string& filter) {
    if (filter.empty() || NameHolds(entity.name, filter)) {
        return true;
    }
    return std::any_of(entity.children.begin(), entity.children.end(),
                       [&filter](const Entity* child) { return SubtreeMatches(*child, filter); });
}

bool IsWithin(const Entity* candidate, const Entity* ancestor) {
    for (const Entity* each = candidate; each; each = each->parent) {
        if (each == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

void Editor::FeedWheel() {
    // The wheel's notches since the last frame scroll the window under the pointer.
    if (InputManager* input = InputManager::instance) {
        io->MouseWheel += static_cast<float>(input->scroll - wheelSeen);
        wheelSeen = input->scroll;
    }
}

bool Editor::EntityRows(Entity* entity, int depth, EntityListDrop& drop) {
    if (!SubtreeMatches(*entity, entityFilter)) {
        return false;
    }
    const bool leaf = entity->children.empty();
    // Open at first, so the whole hierarchy shows; the arrow folds a branch away.
    ImGuiTreeNodeFlags flags =
        leaf ? ImGuiTreeNodeFlags_Leaf : ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_DefaultOpen;
    if (entity == selectedEntity) {
        flags |= ImGuiTreeNodeFlags_Selected;
    }
    // A filtered list opens every row on the way to a match.
    if (!entityFilter.empty()) {
        ImGui::SetNextItemOpen(true);
    }
    const std::string label = entity->name + " (" + std::to_string(entity->id) + ")";
    const std::string id = entity->name + "##" + std::to_string(entity->id);
    const bool open = ImGui::TreeNodeEx(id.c_str(), flags, "%s", label.c_str());
    inspector::SpotWindow("Entity List", label.c_str());
    if (ImGui::IsItemClicked()) {
        selectedEntity = entity;
        dragging = true;
        dragSource = entity;
        // A top-level row keeps a copy for paste and restore, as a click in the scene does.
        if (depth == 0) {
            TakeSnapshot(*entity);
        }
    }
    bool lastRowHovered = ImGui::IsItemHovered();
    if (!open) {
        return lastRowHovered;
    }
    for (Entity* child : entity->children) {
        ImGui::PushID(child);
        if (SubtreeMatches(*child, entityFilter)) {
            lastRowHovered = EntityRows(child, depth + 1, drop);
        }
        ImGui::PopID();
    }
    // Dropped on the last row drawn for this entity: the innermost entity takes it, and never
    // one of the dragged entity's own subtree, which would make a loop.
    if (lastRowHovered && io->MouseReleased[0] && dragSource && !drop.onto && !IsWithin(entity, dragSource)) {
        drop.onto = entity;
        drop.dropped = dragSource;
    }
    ImGui::TreePop();
    return lastRowHovered;
}

void Editor::DrawEntityList() {
    EntityManager* entities = EntityManager::instance;
    const float width = io->DisplaySize.x;
    const float height = io->DisplaySize.y;
    ImGui::SetNextWindowPos(ImVec2(0.0f, 19.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width / 6.0f, 4.0f * height / 5.0f), ImGuiCond_Always);
    ImGui::Begin("Entity List", &entityListOpen);
    // The rows scroll with the wheel in their own region; the filter stays below them.
    const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("##rows", ImVec2(0.0f, -footer));
    if (entities) {
        // Re-parenting changes the lists the rows come from; it waits for the end of the walk.
        EntityListDrop drop;
        for (size_t i = 0; i < entities->entities.size(); ++i) {
            Entity* entity = entities->entities[i].get();
            if (entity->parent) {
                continue;
            }
            // Created entities all have ID 0; the position keeps their rows apart.
            ImGui::PushID(static_cast<int>(i));
            EntityRows(entity, 0, drop);
            ImGui::PopID();
        }
        if (drop.onto && drop.dropped != drop.onto) {
            RemoveFromParent(drop.dropped);
            drop.dropped->parent = drop.onto;
            drop.onto->children.push_back(drop.dropped);
            dragSource = nullptr;
        }
    }
    ImGui::EndChild();
    const bool listHovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    ImGui::SetNextItemWidth(-1.0f);
    std::vector<char> filter(64, '\0');
    entityFilter.copy(filter.data(), filter.size() - 1);
    if (ImGui::InputTextWithHint("##filter", "Find by name", filter.data(), filter.size())) {
        entityFilter = filter.data();
    }
    inspector::SpotWindow("Entity List", "##filter");
    if (dragging && dragSource && io->MouseReleased[0]) {
        if (listHovered) {
            if (Entity* parent = dragSource->parent) {
                std::cout << "REMOVED CHILD( " << dragSource->name << " ) FROM PARENT( " << parent->name
                          << " )" << std::endl;
                RemoveFromParent(dragSource);
                dragging = false;
                dragSource = nullptr;
            }
        } else {
            dragging = false;
            dragSource = nullptr;
            std::cout << "RELEASED OBJECT WITHOUT PARENTING" << std::endl;
        }
    }
    ImGui::End();
}
