// The editor inside the whole game: the real window, every system, scripted keys pushed into the
// window's event queue, frames stepped.
#include "Game.h"
#include "editor/Editor.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void PushKey(SDL_Keycode key, SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

// A Ctrl+letter tap as the keyboard sends it: Ctrl down, the letter down and up, Ctrl up.
void PushCtrl(SDL_Keycode letter, SDL_Scancode scancode) {
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    PushKey(letter, scancode, true, KMOD_LCTRL);
    PushKey(letter, scancode, false, KMOD_LCTRL);
    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
}

void PushText(const std::string& text) {
    for (char c : text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.text[0] = c;
        SDL_PushEvent(&event);
    }
}

void PushMouseMove(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void PushMouseButton(int x, int y, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// Every entity as "name < parent: x y, component IDs", in list order.
std::vector<std::string> Describe(const EntityManager& manager) {
    std::vector<std::string> out;
    for (const auto& e : manager.entities) {
        std::string line = e->name + " < " + (e->parent ? e->parent->name : "none") + ":";
        if (const Transform* t = e->FindTransform()) {
            line += " " + std::to_string(t->position.x) + " " + std::to_string(t->position.y);
        }
        for (const auto& c : e->components) {
            line += " " + c->GetID();
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> NamesAndParents(const EntityManager& manager) {
    std::vector<std::string> out;
    for (const auto& e : manager.entities) {
        out.push_back(e->name + " < " + (e->parent ? e->parent->name : "none") + " " +
                      std::to_string(e->components.size()));
    }
    return out;
}

class EditorGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        engine = CreateGame(GameOptions{.hiddenWindow = true, .frameSteppedAudio = true});
        // Every editor-on message, in the order the systems hear them.
        auto* recorder = new test::RecordingSystem("recorder");
        recorder->onMessage = [this](Message& message) {
            if (message.id == MSG_EDITOR) {
                editorMessages.push_back(static_cast<MessageEditorOn&>(message).on);
            }
        };
        engine->AddSystem(recorder);
        // Opened as the editor opens a file: the start-up screens must not replace it.
        LevelManager::instance->levelNumber = 0;
        EntityManager::instance->LoadLevel(test::DataPath("physics_ball_rests.xml"));
        editor = Editor::instance;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(static_cast<EditorHooks*>(editor), Graphics::instance->editor.get());
        editor->quickSaveFolder = test::TempDir();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        engine.reset();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Editor::instance, nullptr);
        EXPECT_FALSE(LevelManager::clearEditorSelection);
    }

    // Runs frames with what they print kept aside.
    std::string Run(int frames) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        engine->RunFrames(frames);
        testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout();
    }

    void SwitchOn() {
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ASSERT_TRUE(editor->enabled);
    }

    float BallY() { return EntityManager::instance->FindByName("Ball")->FindTransform()->position.y; }

    std::unique_ptr<Engine> engine;
    Editor* editor = nullptr;
    std::vector<bool> editorMessages;
};

TEST_F(EditorGameTest, CtrlPSwitchesTheEditorOnAndOffAndFreezesTheGame) {
    EXPECT_FALSE(editor->enabled);
    Run(5);
    const float falling = BallY();
    EXPECT_LT(falling, 300.0f);

    const size_t archetypes = EntityManager::instance->archetypes.size();
    SwitchOn();
    EXPECT_EQ(editorMessages, (std::vector<bool>{true}));
    // Each switch-on reads the archetype file again, on top of what is listed.
    const size_t perFile = EntityManager::instance->archetypes.size() - archetypes;
    EXPECT_GE(perFile, 10u);
    EXPECT_TRUE(Graphics::instance->IsEditorOn());

    // While it is on the ball hangs where it was.
    const float frozen = BallY();
    Run(30);
    EXPECT_EQ(BallY(), frozen);

    PushCtrl(SDLK_p, SDL_SCANCODE_P);
    Run(1);
    EXPECT_EQ(editorMessages, (std::vector<bool>{true, false}));
    EXPECT_FALSE(editor->enabled);
    Run(10);
    EXPECT_LT(BallY(), frozen);

    SwitchOn();
    EXPECT_EQ(EntityManager::instance->archetypes.size(), archetypes + 2 * perFile);
}

TEST_F(EditorGameTest, CtrlSWritesALevelThatLoadsBackTheSame) {
    SwitchOn();
    const auto before = NamesAndParents(*EntityManager::instance);
    PushCtrl(SDLK_s, SDL_SCANCODE_S);
    const std::string out = Run(2);
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(editor->quickSaveFolder)) {
        saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u) << out;
    EXPECT_EQ(saved[0].extension(), ".xml");
    EXPECT_NE(out.find("You chose the file \"" + saved[0].string() + "\"\n"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(saved[0].string());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(NamesAndParents(*EntityManager::instance), before);
    EXPECT_EQ(BallY(), 300.0f);
}

TEST_F(EditorGameTest, CtrlNLoadsTheTemplateAndSelectsItsFirstEntity) {
    SwitchOn();
    editorMessages.clear();
    PushCtrl(SDLK_n, SDL_SCANCODE_N);
    Run(1);
    EntityManager* manager = EntityManager::instance;
    EXPECT_EQ(manager->currentLevelFile, "Resources/Levels/New.xml");
    ASSERT_FALSE(manager->entities.empty());
    EXPECT_EQ(editor->selectedEntity, manager->entities.front().get());
    EXPECT_EQ(editor->cameraEntity, manager->FindByName("CAMERA"));
    EXPECT_NE(manager->FindByName("PLAYER"), nullptr);
    // The new level's components hear that the editor is on.
    EXPECT_EQ(editorMessages, (std::vector<bool>{true}));
    EXPECT_FALSE(manager->archetypes.empty());
}

TEST_F(EditorGameTest, StampingTheSelectedArchetypeTwiceGivesTwoEntitiesAtTheCamera) {
    SwitchOn();
    EntityManager* manager = EntityManager::instance;
    Entity* ground = nullptr;
    for (const auto& archetype : manager->archetypes) {
        if (archetype->name == "Ground") {
            ground = archetype.get();
            break;
        }
    }
    ASSERT_NE(ground, nullptr);
    Transform* camera = manager->FindByName("CAMERA")->FindTransform();
    camera->position = Vector3(640.0f, -120.0f, 0.0f);
    editor->selectedArchetype = ground;
    editor->CreateSelectedArchetype();
    editor->CreateSelectedArchetype();
    Run(1);
    std::vector<Entity*> stamped;
    for (const auto& entity : manager->entities) {
        if (entity->name == "Ground") {
            stamped.push_back(entity.get());
        }
    }
    ASSERT_EQ(stamped.size(), 2u);
    EXPECT_NE(stamped[0]->id, stamped[1]->id);
    for (Entity* entity : stamped) {
        EXPECT_EQ(entity->FindTransform()->position.x, 640.0f);
        EXPECT_EQ(entity->FindTransform()->position.y, -120.0f);
        EXPECT_NE(entity->FindTransform(), ground->FindTransform());
    }
}

TEST_F(EditorGameTest, TheOpenDialogWorksFromTheKeyboardAndCancellingKeepsTheLevel) {
    SwitchOn();
    // Cancelled: the level stays.
    PushCtrl(SDLK_o, SDL_SCANCODE_O);
    Run(2);
    ASSERT_TRUE(editor->dialog.IsOpen());
    testing::internal::CaptureStdout();
    editor->dialog.Cancel();
    // The line, then the archetypes read again.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("You cancelled.\n", 0), 0u);
    EXPECT_NE(EntityManager::instance->FindByName("Ball"), nullptr);
    EXPECT_EQ(editor->selectedEntity, EntityManager::instance->entities.front().get());

    // Typed into the name field and confirmed with Enter.
    const std::string level =
        fs::absolute(test::DataPath("levels/three_objects.xml")).lexically_normal().string();
    PushCtrl(SDLK_o, SDL_SCANCODE_O);
    Run(2);
    ASSERT_TRUE(editor->dialog.IsOpen());
    PushText(level);
    Run(2);
    EXPECT_EQ(editor->dialog.fileName, level);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    std::string out = Run(1);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    out += Run(2);
    EXPECT_FALSE(editor->dialog.IsOpen());
    EXPECT_NE(out.find("You chose the file \"" + level + "\"\n"), std::string::npos) << out;
    EXPECT_EQ(EntityManager::instance->currentLevelFile, level);
    EXPECT_EQ(EntityManager::instance->FindByName("Ball"), nullptr);
    EXPECT_TRUE(editor->enabled);
}

TEST_F(EditorGameTest, ARoundOfEditingIsSavedWithExactlyItsChanges) {
    const std::string copy = test::TempDir() + "/Level.xml";
    fs::copy_file("Resources/Levels/New.xml", copy, fs::copy_options::overwrite_existing);
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(copy);
    testing::internal::GetCapturedStdout();
    EntityManager* manager = EntityManager::instance;
    std::vector<std::string> expected = Describe(*manager);
    SwitchOn();

    // Pick the ground with a click between the editor's windows and drag it 30 px right and
    // 10 px up with key 1 held.
    Transform* camera = manager->FindByName("CAMERA")->FindTransform();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const int x = static_cast<int>(300.0f - camera->position.x + display.x * 0.5f);
    const int y = static_cast<int>(display.y - (-100.0f - camera->position.y + display.y * 0.5f));
    ASSERT_GT(x, 310 + display.x / 6.0f);
    ASSERT_LT(x, display.x - display.x / 3.0f);
    PushMouseMove(x, y);
    Run(2);
    PushKey(SDLK_1, SDL_SCANCODE_1, true);
    PushMouseButton(x, y, true);
    Run(2);
    Entity* ground = manager->FindByName("Ground");
    ASSERT_EQ(editor->selectedEntity, ground);
    PushMouseMove(x + 30, y - 10);
    Run(2);
    PushMouseButton(x + 30, y - 10, false);
    PushKey(SDLK_1, SDL_SCANCODE_1, false);
    Run(2);
    const auto replace = [](std::string& line, const std::string& from, const std::string& to) {
        const size_t at = line.find(from);
        ASSERT_NE(at, std::string::npos) << line;
        line.replace(at, from.size(), to);
    };
    ASSERT_EQ(expected[3].rfind("Ground < none: 0.000000 -100.000000 ", 0), 0u);
    replace(expected[3], "0.000000 -100.000000", "30.000000 -90.000000");

    // Through the inspector: the player gets a circle collider and the ground as its parent.
    editor->selectedEntity = manager->FindByName("PLAYER");
    editor->AddComponentToSelected("CircleColliderID");
    editor->SetParentById(ground->id);
    Run(1);
    ASSERT_EQ(expected[2].rfind("PLAYER < none:", 0), 0u);
    replace(expected[2], "< none:", "< Ground:");
    expected[2] += " CircleColliderID";
    EXPECT_EQ(Describe(*manager), expected);

    PushCtrl(SDLK_s, SDL_SCANCODE_S);
    Run(2);
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(editor->quickSaveFolder)) {
        if (entry.path().filename() != "Level.xml") {
            saved.push_back(entry.path());
        }
    }
    ASSERT_EQ(saved.size(), 1u);
    testing::internal::CaptureStdout();
    manager->LoadLevel(saved[0].string());
    testing::internal::GetCapturedStdout();
    // The player now follows its parent in the file, so it comes after the ground.
    std::vector<std::string> reordered = {expected[0], expected[1], expected[3], expected[2]};
    EXPECT_EQ(Describe(*manager), reordered);
}

TEST_F(EditorGameTest, TheInspectorsNameFieldRenamesOnlyOnEnter) {
    SwitchOn();
    EntityManager* manager = EntityManager::instance;
    Entity* ball = manager->FindByName("Ball");
    editor->selectedEntity = ball;
    Run(2);
    // The name field: the inspector's first row, right of its label.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const int x = static_cast<int>(display.x - display.x / 3.0f + 150.0f);
    const int y =
        19 + static_cast<int>(ImGui::GetFrameHeight()) + 4 + static_cast<int>(ImGui::GetFrameHeight() / 2);
    const auto click = [this](int px, int py) {
        PushMouseMove(px, py);
        Run(2);
        PushMouseButton(px, py, true);
        Run(2);
        PushMouseButton(px, py, false);
        Run(2);
    };
    const auto typeName = [this](const std::string& text) {
        // Select what is there and type over it.
        PushKey(SDLK_END, SDL_SCANCODE_END, true);
        Run(1);
        PushKey(SDLK_END, SDL_SCANCODE_END, false);
        for (int i = 0; i < 8; ++i) {
            PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
            Run(1);
            PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false);
            Run(1);
        }
        PushText(text);
        Run(2);
    };
    click(x, y);
    typeName("Hero");
    // Clicking elsewhere (the empty scene) leaves the name as it was.
    click(static_cast<int>(display.x / 2), static_cast<int>(display.y / 2));
    EXPECT_EQ(ball->name, "Ball");

    editor->selectedEntity = ball;
    Run(1);
    click(x, y);
    typeName("Hero");
    EXPECT_EQ(ball->name, "Ball");
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    Run(1);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    Run(2);
    EXPECT_EQ(ball->name, "Hero");
}

TEST_F(EditorGameTest, ASpriteAddedInTheEditorIsDrawn) {
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel("Resources/Levels/New.xml");
    testing::internal::GetCapturedStdout();
    SwitchOn();
    Run(1);
    const int before = Graphics::instance->spritesDrawn;
    editor->CreateEntity();
    Entity* created = editor->selectedEntity;
    ASSERT_NE(created, nullptr);
    created->FindTransform()->scale = Vector3(100.0f, 100.0f, 1.0f);
    editor->AddComponentToSelected("SpriteID");
    Sprite* sprite = created->GetComponent<Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->shader, nullptr);
    Run(2);
    EXPECT_EQ(Graphics::instance->spritesDrawn, before + 1);
}

} // namespace
