// Editing the level with the mouse and keys while the editor is on: the GUI is fed through the
// input manager, as the window procedure fills it, and frames are run without drawing.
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

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

class NoControllers : public ControllerSource {
public:
    bool GetState(int, ControllerState&) override { return false; }
};

class SceneEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.Initialize();
        camera = Add("CAMERA", {100.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        editor.archetypeFile = test::TempDir() + "/none.xml";
        editor.settingsFile = test::TempDir() + "/settings.ini";
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        editor.Initialize();
        editor.OnCharacter(16);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        editor.SetDisplaySize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        editor.selectedEntity = nullptr;
        Frame();
    }
    void TearDown() override { editor.Render(); }

    Entity* Add(const std::string& name, Vector3 position, Vector3 scale) {
        manager.entities.push_back(std::make_unique<Entity>());
        Entity* entity = manager.entities.back().get();
        entity->name = name;
        entity->id = ++manager.nextId;
        auto transform = std::make_unique<Transform>();
        transform->position = position;
        transform->scale = scale;
        entity->AttachComponent(std::move(transform));
        entity->RefreshTransform();
        return entity;
    }

    // One editor frame with the mouse where the window procedure last put it; returns what it
    // printed.
    std::string Frame() {
        testing::internal::CaptureStdout();
        editor.Render();
        editor.Frame(0.01666f);
        return testing::internal::GetCapturedStdout();
    }
    void Mouse(float x, float y, bool left, bool middle = false) {
        input.mouseX = x;
        input.mouseY = y;
        input.mouseButtons[0] = left;
        input.mouseButtons[2] = middle;
    }
    // A left click at the pixel: pressed for two frames (the GUI sees input a frame late), then
    // released for two.
    std::string Click(float x, float y) {
        Mouse(x, y, true);
        std::string out = Frame();
        out += Frame();
        Mouse(x, y, false);
        out += Frame();
        out += Frame();
        return out;
    }
    // The pixel under which a world point lies, as the editor's picking reads the window.
    static float PixelX(float worldX, float cameraX) { return worldX - cameraX + kWidth * 0.5f; }
    static float PixelY(float worldY, float cameraY) { return kHeight - (worldY - cameraY + kHeight * 0.5f); }

    // Ctrl+letter as the window procedure hands it on: key flag down, control character, up.
    void CtrlTap(char letter) {
        editor.SetKeyDown(letter, true);
        editor.OnCharacter(static_cast<uint16_t>(letter - 'A' + 1));
        editor.SetKeyDown(letter, false);
    }

    EntityManager manager;
    InputManager input{std::make_unique<NoControllers>()};
    Editor editor;
    Entity* camera = nullptr;
};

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

TEST_F(SceneEditingTest, KeyOneMovesAndKeyThreeScalesWithTheDrag) {
    struct Case {
        int key;
        Vector3 position;
        Vector3 scale;
    };
    const Case cases[] = {
        {'1', {20.0f, 15.0f, 0.0f}, {40.0f, 40.0f, 1.0f}},
        {'3', {10.0f, 20.0f, 0.0f}, {50.0f, 35.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Entity* box = Add("Box", {10.0f, 20.0f, 0.0f}, {40.0f, 40.0f, 1.0f});
        editor.selectedEntity = box;
        editor.SetKeyDown(c.key, true);
        // Pressed over a window, so the press picks nothing; then 10 px right and 5 px down.
        Mouse(100.0f, 300.0f, false);
        Frame();
        Frame();
        Mouse(100.0f, 300.0f, true);
        Frame();
        Frame();
        Mouse(110.0f, 305.0f, true);
        Frame();
        Frame();
        Mouse(110.0f, 305.0f, false);
        Frame();
        editor.SetKeyDown(c.key, false);
        EXPECT_EQ(box->FindTransform()->position.x, c.position.x);
        EXPECT_EQ(box->FindTransform()->position.y, c.position.y);
        EXPECT_EQ(box->FindTransform()->scale.x, c.scale.x);
        EXPECT_EQ(box->FindTransform()->scale.y, c.scale.y);
    }
}

TEST_F(SceneEditingTest, CtrlAndTheMiddleButtonPanTheCamera) {
    struct Case {
        SDL_Keymod modifiers;
        float x, y; // the camera afterwards
    };
    // Dragged 10 px left and 20 px down: the camera follows the hand, y up.
    const Case cases[] = {{KMOD_NONE, 100.0f, 50.0f}, {KMOD_LCTRL, 90.0f, 30.0f}};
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
        EXPECT_EQ(camera->FindTransform()->position.x, c.x);
        EXPECT_EQ(camera->FindTransform()->position.y, c.y);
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
