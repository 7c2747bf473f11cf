// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the level with the mouse and keys while the editor is on: the GUI is fed through the
// input manager, as the window procedure fills it, and frames are run without drawing.
#include "EditorInput.h"
#include "editor/Editor.h"
#include "entities/ComponentPrototypes.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "physics/RigidBody.h"
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using editor_test::kHeight;
using editor_test::kWidth;

class SceneEditingTest : public editor_test::EditorInputTest {};

TEST_F(SceneEditingTest, AClickPicksTheLastEntityUnderItAndCopiesItIntoTheSnapshot) {
    // Between the archetype list and the inspector, where the scene shows.
    Entity* first = Add("First", {200.0f, 50.0f, 0.0f}, {100.0f, 100.0f, 1.0f});
    Entity* second = Add("Second", {230.0f, 60.0f, 0.0f}, {100.0f, 100.0f, 1.0f});
    Add("Elsewhere", {-300.0f, 50.0f, 0.0f}, {100.0f, 100.0f, 1.0f});
    // World (210, 55) lies inside both boxes.
    const std::string out = Click(PixelX(210.0f, 100.0f), PixelY(55.0f, 50.0f));
    EXPECT_EQ(editor.selectedEntity, second);
    ASSERT_NE(editor.snapshot, nullptr);
    EXPECT_EQ(editor.snapshot->name, "Second");
    EXPECT_NE(editor.snapshot.get(), second);
    EXPECT_EQ(editor.snapshot->FindTransform()->position.x, 230.0f);
    EXPECT_NE(out.find("HELP\n"), std::string::npos);

    // Within one of them only; then on empty space, which keeps the selection.
    Click(PixelX(160.0f, 100.0f), PixelY(55.0f, 50.0f));
    EXPECT_EQ(editor.selectedEntity, first);
    EXPECT_EQ(editor.snapshot->name, "First");
    Click(PixelX(210.0f, 100.0f), PixelY(200.0f, 50.0f));
    EXPECT_EQ(editor.selectedEntity, first);
}

TEST_F(SceneEditingTest, AClickOverAnEditorWindowDoesNotPick) {
    // Under the entity list, which covers the left sixth of the window from y 19.
    const float x = 60.0f;
    const float y = 200.0f;
    Add("Hidden", {100.0f + x - kWidth * 0.5f, 50.0f + (kHeight - y) - kHeight * 0.5f, 0.0f},
        {80.0f, 80.0f, 1.0f});
    Click(x, y);
    EXPECT_EQ(editor.selectedEntity, nullptr);
    EXPECT_EQ(editor.snapshot, nullptr);
}

// A click picks what the scene shows under it: the pixel is taken onto each entity's own plane,
// so a box is hit up to its drawn edges, nearer boxes (larger on screen) included.
TEST_F(SceneEditingTest, AClickPicksWhatIsDrawnUnderItUpToTheEdges) {
    struct Case {
        const char* what;
        Vector3 position;
        float size;
        Vector3 clicked; // the world point whose pixel is clicked, on the entity's plane
        bool picked;
    };
    const Case cases[] = {
        {"inside the right edge", {380, 50, 0}, 100, {425, 55, 0}, true},
        {"past the right edge", {380, 50, 0}, 100, {435, 55, 0}, false},
        {"inside the top edge", {380, 50, 0}, 100, {400, 97, 0}, true},
        {"past the top edge", {380, 50, 0}, 100, {400, 103, 0}, false},
        {"inside the left edge", {-20, 50, 0}, 100, {-66, 10, 0}, true},
        {"past the left edge", {-20, 50, 0}, 100, {-74, 10, 0}, false},
        {"near the eye, inside its edge", {250, 100, 100}, 60, {278, 128, 100}, true},
        {"near the eye, past its edge", {250, 100, 100}, 60, {283, 100, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* box = Add("Box", c.position, {c.size, c.size, 1.0f});
        editor.selectedEntity = nullptr;
        const test::Pixel pixel = test::PixelShowing(c.clicked, {100, 50, 0}, kWidth, kHeight);
        Click(pixel.x, pixel.y);
        EXPECT_EQ(editor.selectedEntity == box, c.picked) << "pixel " << pixel.x << "," << pixel.y;
        manager.entities.pop_back();
        editor.selectedEntity = nullptr;
    }
}

// Holding 1 moves and holding 3 scales by the world distance the drag covers on the entity's
// plane: more at full screen than one unit per pixel, more again in the smaller window, less
// for an entity nearer the eye.
TEST_F(SceneEditingTest, KeyOneMovesAndKeyThreeScalesByTheWorldDistanceUnderTheDrag) {
    struct Case {
        int key;
        int width, height;
        float z;
        float dx, dy; // pixels, y down
    };
    const Case cases[] = {
        {'1', 1280, 720, 0, 10, 5},        {'3', 1280, 720, 0, 10, 5},   {'1', 1280, 720, 0, 100, 0},
        {'1', 1920, 1080, 0, 100, 0},      {'3', 1920, 1080, 0, 0, 100}, {'1', 1920, 1080, 5.2f, 100, -40},
        {'3', 1280, 720, 5.2f, -100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.key) << " " << c.width << "x" << c.height << " z " << c.z
                                        << " by " << c.dx << "," << c.dy);
        editor.SetDisplaySize(c.width, c.height);
        Entity* box = Add("Box", {10.0f, 20.0f, c.z}, {40.0f, 40.0f, 1.0f});
        editor.selectedEntity = box;
        editor.SetKeyDown(c.key, true);
        // Pressed over a window, so the press picks nothing; then dragged.
        Mouse(100.0f, 300.0f, false);
        Frame();
        Frame();
        Mouse(100.0f, 300.0f, true);
        Frame();
        Frame();
        Mouse(100.0f + c.dx, 300.0f + c.dy, true);
        Frame();
        Frame();
        Mouse(100.0f + c.dx, 300.0f + c.dy, false);
        Frame();
        editor.SetKeyDown(c.key, false);
        const float perPixel = test::WorldPerPixel(c.z, c.height);
        const Vector3 moved(c.dx * perPixel, -c.dy * perPixel, 0.0f);
        const Vector3 position = c.key == '1' ? Vector3(10, 20, c.z) + moved : Vector3(10, 20, c.z);
        const Vector3 scale = c.key == '3' ? Vector3(40, 40, 1) + moved : Vector3(40, 40, 1);
        const Transform* transform = box->FindTransform();
        EXPECT_NEAR(transform->position.x, position.x, 1e-3f);
        EXPECT_NEAR(transform->position.y, position.y, 1e-3f);
        EXPECT_EQ(transform->position.z, c.z);
        EXPECT_NEAR(transform->scale.x, scale.x, 1e-3f);
        EXPECT_NEAR(transform->scale.y, scale.y, 1e-3f);
        EXPECT_EQ(transform->scale.z, 1.0f);
        manager.entities.pop_back();
        editor.selectedEntity = nullptr;
    }
    editor.SetDisplaySize(kWidth, kHeight);
}

TEST_F(SceneEditingTest, CtrlAndTheMiddleButtonPanTheCamera) {
    struct Case {
        SDL_Keymod modifiers;
        float x, y; // the camera afterwards, in pixels of the drag at z = 0
    };
    // Dragged 10 px left and 20 px down: the camera follows the hand, y up, by the world distance
    // those pixels show at z = 0.
    const Case cases[] = {{KMOD_NONE, 0.0f, 0.0f}, {KMOD_LCTRL, -10.0f, -20.0f}};
    const float perPixel = test::WorldPerPixel(0.0f, kHeight);
    for (const Case& c : cases) {
        camera->FindTransform()->position = Vector3(100.0f, 50.0f, 0.0f);
        Mouse(700.0f, 400.0f, false);
        Frame();
        SDL_SetModState(c.modifiers);
        Mouse(700.0f, 400.0f, false, true);
        Frame();
        Frame();
        Mouse(690.0f, 420.0f, false, true);
        Frame();
        Mouse(690.0f, 420.0f, false, false);
        Frame();
        SDL_SetModState(KMOD_NONE);
        EXPECT_NEAR(camera->FindTransform()->position.x, 100.0f + c.x * perPixel, 1e-3f);
        EXPECT_NEAR(camera->FindTransform()->position.y, 50.0f + c.y * perPixel, 1e-3f);
    }
}

TEST_F(SceneEditingTest, PasteAddsOneCopyAtTheCameraPerPress) {
    CtrlTap('V');
    Frame();
    EXPECT_TRUE(manager.pending.empty()) << "nothing picked, nothing to paste";

    Add("Lamp", {200.0f, 50.0f, 0.0f}, {60.0f, 60.0f, 1.0f});
    Click(PixelX(200.0f, 100.0f), PixelY(50.0f, 50.0f));
    ASSERT_NE(editor.snapshot, nullptr);
    for (size_t press = 1; press <= 2; ++press) {
        CtrlTap('V');
        Frame();
        Frame();
        ASSERT_EQ(manager.pending.size(), press);
        Entity* copy = manager.pending.back().get();
        EXPECT_EQ(copy->name, "Lamp");
        EXPECT_EQ(copy->FindTransform()->position.x, 100.0f);
        EXPECT_EQ(copy->FindTransform()->position.y, 50.0f);
    }
    EXPECT_NE(manager.pending[0]->id, manager.pending[1]->id);
    EXPECT_NE(editor.snapshot, nullptr) << "the snapshot stays for the next paste";
}

TEST_F(SceneEditingTest, RestorePutsThePickedEntityBackUnderANewId) {
    Entity* lamp = Add("Lamp", {200.0f, 50.0f, 0.0f}, {60.0f, 60.0f, 1.0f});
    Entity* glow = Add("Glow", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    glow->parent = lamp;
    lamp->children.push_back(glow);
    Click(PixelX(200.0f, 100.0f), PixelY(50.0f, 50.0f));
    ASSERT_EQ(editor.selectedEntity, lamp);
    lamp->FindTransform()->position.x = 700.0f; // moved after the pick
    editor.dragSource = glow;                   // and its child in the middle of a list drag
    editor.dragging = true;
    const int oldId = lamp->id;

    CtrlTap('Z');
    Frame();
    EXPECT_EQ(editor.snapshot, nullptr);
    EXPECT_EQ(manager.FindByName("Lamp"), nullptr) << "the moved one is gone at once";
    EXPECT_EQ(manager.FindByName("Glow"), nullptr);
    EXPECT_EQ(editor.dragSource, nullptr);
    ASSERT_EQ(manager.pending.size(), 2u);
    Entity* restored = manager.pending[0].get();
    EXPECT_EQ(editor.selectedEntity, restored);
    EXPECT_EQ(restored->name, "Lamp");
    EXPECT_EQ(restored->FindTransform()->position.x, 200.0f);
    EXPECT_NE(restored->id, oldId);
    EXPECT_EQ(restored->id, manager.nextId - 1);
    // Its copied child joins with it, after it.
    Entity* child = manager.pending[1].get();
    EXPECT_EQ(child->name, "Glow");
    EXPECT_EQ(child->parent, restored);
    EXPECT_EQ(restored->children, std::vector<Entity*>{child});
    EXPECT_EQ(child->components.front()->owner, child);
    manager.Update(0.01666f);
    EXPECT_EQ(manager.FindByName("Lamp"), restored);

    // With nothing selected the snapshot still comes back.
    Click(PixelX(200.0f, 100.0f), PixelY(50.0f, 50.0f));
    ASSERT_NE(editor.snapshot, nullptr);
    editor.selectedEntity = nullptr;
    CtrlTap('Z');
    Frame();
    EXPECT_EQ(editor.snapshot, nullptr);
    ASSERT_FALSE(manager.pending.empty());
    EXPECT_EQ(editor.selectedEntity, manager.pending.front().get());
    EXPECT_NE(manager.FindByName("Lamp"), nullptr) << "the live one stays";
}

TEST_F(SceneEditingTest, ReleasingAListDragUnparentsOrReportsIt) {
    Entity* parent = Add("Parent", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* child = Add("Child", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    child->parent = parent;
    parent->children.push_back(child);
    struct Case {
        float x;         // where the button is released
        bool stillChild; // the child keeps its parent
        std::string line;
    };
    const Case cases[] = {
        {700.0f, true, "RELEASED OBJECT WITHOUT PARENTING\n"},
        // Empty space low in the entity list.
        {60.0f, false, "REMOVED CHILD( Child ) FROM PARENT( Parent )\n"},
    };
    for (const Case& c : cases) {
        editor.dragging = true;
        editor.dragSource = child;
        Mouse(c.x, 500.0f, true);
        Frame();
        Frame();
        Mouse(c.x, 500.0f, false);
        std::string out = Frame();
        out += Frame();
        EXPECT_EQ(out, c.line);
        EXPECT_EQ(child->parent != nullptr, c.stillChild);
        EXPECT_EQ(parent->children.size(), c.stillChild ? 1u : 0u);
        EXPECT_FALSE(editor.dragging);
        EXPECT_EQ(editor.dragSource, nullptr);
    }
}

TEST_F(SceneEditingTest, DraggingOneListRowOntoAnotherMakesItAChild) {
    Entity* first = Add("First", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* second = Add("Second", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    // The list's rows, one text line and the item spacing apart, below the title bar; the
    // camera's row comes first.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float top = 19.0f + ImGui::GetFrameHeight() + style.WindowPadding.y;
    const float step = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
    const auto rowY = [&](int row) {
        return top + step * static_cast<float>(row) + ImGui::GetTextLineHeight() / 2;
    };
    Mouse(60.0f, rowY(1), false);
    Frame();
    Mouse(60.0f, rowY(1), true);
    Frame();
    Frame();
    EXPECT_EQ(editor.selectedEntity, first);
    EXPECT_TRUE(editor.dragging);
    EXPECT_EQ(editor.dragSource, first);
    ASSERT_NE(editor.snapshot, nullptr);
    EXPECT_EQ(editor.snapshot->name, "First");
    Mouse(60.0f, rowY(2), true);
    Frame();
    Frame();
    Mouse(60.0f, rowY(2), false);
    const std::string out = Frame() + Frame();
    EXPECT_EQ(first->parent, second);
    EXPECT_EQ(second->children, std::vector<Entity*>{first});
    EXPECT_EQ(editor.dragSource, nullptr);
    EXPECT_EQ(out, "");
}

TEST_F(SceneEditingTest, CreateEntityPlacesANewEntityAtTheCamera) {
    editor.CreateEntity();
    Entity* created = manager.entities.back().get();
    EXPECT_EQ(created->name, "NEW ENTITY");
    EXPECT_EQ(created->id, 0);
    EXPECT_EQ(editor.selectedEntity, created);
    EXPECT_EQ(editor.createdEntity, created);
    ASSERT_NE(created->FindTransform(), nullptr);
    EXPECT_EQ(created->FindTransform()->position.x, 100.0f);
    EXPECT_EQ(created->FindTransform()->position.y, 50.0f);
}

TEST_F(SceneEditingTest, AnEntityDeletedWhileSelectedOrDraggedLeavesNoPointerBehind) {
    Entity* doomed = Add("Doomed", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    editor.selectedEntity = doomed;
    editor.createdEntity = doomed;
    editor.dragSource = doomed;
    editor.dragging = true;
    doomed->dead = true;
    testing::internal::CaptureStdout();
    manager.Update(0.01666f);
    testing::internal::GetCapturedStdout();
    Mouse(700.0f, 500.0f, true);
    Frame();
    Mouse(700.0f, 500.0f, false);
    Frame();
    Frame();
    EXPECT_EQ(editor.selectedEntity, nullptr);
    EXPECT_EQ(editor.createdEntity, nullptr);
    EXPECT_EQ(editor.dragSource, nullptr);
}

} // namespace

namespace {

TEST(InspectorRulesTest, RotationTakesOneCorrectionIntoTheCircle) {
    struct Case {
        float typed;
        float stored;
    };
    for (const Case& c : {Case{370.0f, 10.0f}, Case{-30.0f, 330.0f}, Case{800.0f, 440.0f}, Case{360.0f, 0.0f},
                          Case{0.0f, 0.0f}, Case{359.5f, 359.5f}, Case{-400.0f, -40.0f}}) {
        EXPECT_EQ(Editor::WrapDegrees(c.typed), c.stored) << c.typed;
    }
}

TEST(InspectorRulesTest, AddComponentOffersEveryRegisteredClassButTheTransform) {
    const std::vector<std::string> ids = Editor::AddableComponentIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "TransformID"), 0);
    for (const char* id : {"SpriteID", "RigidBodyID", "AABBColliderID", "CameraID"}) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    }
    EXPECT_EQ(ids.size() + 1, ComponentPrototypes().size());
}

TEST_F(SceneEditingTest, TheInspectorsButtonsActOnTheSelectedEntity) {
    Entity* parent = Add("Parent", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* entity = Add("Entity", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* child = Add("Child", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    child->parent = entity;
    entity->children.push_back(child);
    editor.selectedEntity = entity;
    Frame(); // the inspector is drawn for it

    editor.RenameSelected("Renamed");
    EXPECT_EQ(entity->name, "Renamed");

    // Parent by ID: a known one links both ways; the entity itself or its child is refused; an
    // unknown one clears the parent.
    editor.SetParentById(parent->id);
    EXPECT_EQ(entity->parent, parent);
    EXPECT_EQ(parent->children, std::vector<Entity*>{entity});
    editor.SetParentById(child->id);
    EXPECT_EQ(entity->parent, parent);
    editor.SetParentById(entity->id);
    EXPECT_EQ(entity->parent, parent);
    editor.SetParentById(999);
    EXPECT_EQ(entity->parent, nullptr);
    EXPECT_TRUE(parent->children.empty());

    editor.SaveSelectedAsArchetype();
    ASSERT_EQ(manager.archetypes.size(), 1u);
    EXPECT_EQ(manager.archetypes[0]->name, "Renamed");
    ASSERT_EQ(manager.archetypes[0]->children.size(), 1u);
    EXPECT_NE(manager.archetypes[0]->children[0], child);

    editor.AddComponentToSelected("RigidBodyID");
    EXPECT_NE(entity->GetComponent<RigidBody>(), nullptr);
    editor.AddComponentToSelected("TransformIDX");
    EXPECT_EQ(entity->components.size(), 2u);
    Frame();

    // Removing takes the subtree with it at the next update, and the selection at once.
    editor.RemoveSelectedEntity();
    EXPECT_EQ(editor.selectedEntity, nullptr);
    testing::internal::CaptureStdout();
    manager.Update(0.01666f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.FindByName("Renamed"), nullptr);
    EXPECT_EQ(manager.FindByName("Child"), nullptr);
    EXPECT_NE(manager.FindByName("Parent"), nullptr);
    Frame();
}

} // namespace

namespace {

// What a restore and a removal used to lose: a child's parent, and a removed entity (the camera
// above all) that nothing but a reload brought back.
TEST_F(SceneEditingTest, RestoreKeepsAChildsParentAndBringsARemovedEntityBack) {
    Entity* lamp = Add("Lamp", {200.0f, 50.0f, 0.0f}, {60.0f, 60.0f, 1.0f});
    Entity* glow = Add("Glow", {300.0f, 50.0f, 0.0f}, {40.0f, 40.0f, 1.0f});
    glow->parent = lamp;
    lamp->children.push_back(glow);
    Click(PixelX(300.0f, 100.0f), PixelY(50.0f, 50.0f));
    ASSERT_EQ(editor.selectedEntity, glow);
    glow->FindTransform()->position.x = 900.0f;
    CtrlTap('Z');
    Frame();
    ASSERT_EQ(manager.pending.size(), 1u);
    Entity* restored = manager.pending.front().get();
    EXPECT_EQ(restored->name, "Glow");
    EXPECT_EQ(restored->FindTransform()->position.x, 300.0f);
    EXPECT_EQ(restored->parent, lamp);
    EXPECT_EQ(lamp->children, std::vector<Entity*>{restored});
    manager.Update(0.01666f);

    // The camera removed with the inspector's button comes back with Ctrl+Z.
    editor.selectedEntity = camera;
    editor.RemoveSelectedEntity();
    manager.Update(0.01666f);
    ASSERT_EQ(manager.FindByName("CAMERA"), nullptr);
    CtrlTap('Z');
    Frame();
    manager.Update(0.01666f);
    Entity* back = manager.FindByName("CAMERA");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FindTransform()->position.x, 100.0f);
    EXPECT_EQ(editor.selectedEntity, back);
}

// A created entity has a size the designer sees and can click, and joins as any entity does.
TEST_F(SceneEditingTest, ACreatedEntityCanBeSeenAndPicked) {
    editor.CreateEntity();
    Entity* created = editor.createdEntity;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->FindTransform()->scale, kCreatedEntitySize);
    EXPECT_EQ(created->components.size(), 1u);
    editor.selectedEntity = nullptr;
    // Over the camera too, but the created entity comes later in the list.
    Click(PixelX(100.0f + 30.0f, 100.0f), PixelY(50.0f - 30.0f, 50.0f));
    EXPECT_EQ(editor.selectedEntity, created);
}

} // namespace
