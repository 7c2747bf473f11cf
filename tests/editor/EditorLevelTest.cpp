// SPDX-License-Identifier: GPL-3.0-or-later
// The editor against the faults that lost levels: clicks and keys that went through its windows,
// copies that ran while it was on, saves of what play had changed, start-up screens that replaced
// an opened level, and tempos lost on saving. Driven through the real GUI with pushed input.
#include "EditorGame.h"

#include "entities/LevelParts.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"

#include <imgui.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using namespace editor_game;

const char* const kFixture = "editor/behind_the_windows.xml";

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every element of a level file in document order, one line each: its depth, its name and every
// attribute by name (the order a class writes them in is not part of the level; a boolean
// written as a word or a digit is the same value). The level settings on the first top-level
// CAMERA go into `settings`.
std::vector<std::string> Flatten(const std::string& path,
                                 std::map<std::string, std::string>* settings = nullptr) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    std::vector<std::string> lines;
    bool cameraSeen = false;
    const std::function<void(const tinyxml2::XMLElement*, int)> walk = [&](const tinyxml2::XMLElement* e,
                                                                           int depth) {
        const bool camera = depth == 0 && !cameraSeen && e->Attribute("Name") &&
                            std::string(e->Attribute("Name")) == "CAMERA";
        cameraSeen = cameraSeen || camera;
        std::string line = std::to_string(depth) + " " + e->Name();
        std::map<std::string, std::string> attributes;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            const bool setting = name == level::kTempoAttribute || name.rfind("CameraOffset", 0) == 0;
            if (camera && setting && settings) {
                (*settings)[name] = a->Value();
                continue;
            }
            const std::string value = a->Value();
            attributes[name] = value == "true" ? "1" : value == "false" ? "0" : value;
        }
        for (const auto& [name, value] : attributes) {
            line += " " + name + "=\"" + value + "\"";
        }
        lines.push_back(line);
        for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            walk(child, depth + 1);
        }
    };
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        walk(e, 0);
    }
    return lines;
}

// The lines where two flattened files differ, for a readable failure; empty when they agree.
std::vector<std::string> Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string left = i < a.size() ? a[i] : "(none)";
        const std::string right = i < b.size() ? b[i] : "(none)";
        if (left != right) {
            out.push_back(std::to_string(i) + ": " + left + "  <>  " + right);
        }
    }
    return out;
}

std::string Written(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

class EditorLevelTest : public EditorGameTest {
protected:
    void Load(const std::string& path) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EntityManager::instance->LoadLevel(path);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    // A level of the table, as the menus ask for it.
    void Request(int level) {
        LevelManager::instance->RequestLevel(level);
        Run(1);
    }
    Entity* Find(const std::string& name) { return EntityManager::instance->FindByName(name); }
    // Where the entity's point (x, y) at depth 0 is drawn, through the level's camera.
    test::Pixel PixelOf(float x, float y) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        return test::PixelShowing({x, y, 0.0f}, editor->cameraEntity->FindTransform()->position,
                                  static_cast<int>(display.x), static_cast<int>(display.y));
    }
    // Ctrl+S, and the file it wrote (empty when it wrote none).
    std::string QuickSave() {
        const std::set<fs::path> before = Saved();
        PushCtrl(SDLK_s, SDL_SCANCODE_S);
        Run(2);
        for (const fs::path& path : Saved()) {
            if (!before.count(path)) {
                return path.string();
            }
        }
        return {};
    }
    std::set<fs::path> Saved() const {
        std::set<fs::path> files;
        for (const auto& entry : fs::directory_iterator(editor->quickSaveFolder)) {
            files.insert(entry.path());
        }
        return files;
    }
    // The quick save's name changes with the second; two saves a second apart keep both files.
    std::string QuickSaveAgain() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::string path = QuickSave();
            if (!path.empty()) {
                return path;
            }
            SDL_Delay(1000);
        }
        return {};
    }
};

// A click over any editor window or dialog picks nothing, whatever has the keyboard: a text field
// active in the inspector made the GUI's hovered-window query answer for that window alone.
TEST_F(EditorLevelTest, NoClickOverAWindowOrDialogPicksWhateverHasTheKeyboard) {
    Load(test::DataPath(kFixture));
    SwitchOn();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    Entity* ball = Find("Ball");
    ASSERT_NE(ball, nullptr);

    // The inspector's name field typed into, then a click lower down in its own window, where the
    // backdrop lies behind it.
    editor->selectedEntity = ball;
    ASSERT_TRUE(ClickWidget("", "##name"));
    PushText("Hero");
    Run(2);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    Click(static_cast<int>(display.x - display.x / 6.0f), static_cast<int>(display.y - 30.0f));
    EXPECT_EQ(editor->selectedEntity, ball);
    EXPECT_EQ(ball->name, "Ball");

    // The open dialog, its name box active as it opens: a click on the dialog picks nothing.
    PushCtrl(SDLK_o, SDL_SCANCODE_O);
    Run(2);
    ASSERT_TRUE(editor->dialog.IsOpen());
    Click(static_cast<int>(display.x / 2.0f), static_cast<int>(display.y / 2.0f));
    EXPECT_EQ(editor->selectedEntity, ball);
    testing::internal::CaptureStdout();
    editor->dialog.Cancel();
    testing::internal::GetCapturedStdout();
    Run(1);

    // With nothing in the way the same click picks the backdrop.
    editor->selectedEntity = ball;
    Click(static_cast<int>(display.x / 2.0f), static_cast<int>(display.y / 2.0f));
    EXPECT_EQ(editor->selectedEntity, Find("Backdrop"));
}

// While a text field has the keyboard, Ctrl+V, Ctrl+Z and Ctrl+S are the field's: the level is
// left as it is, and nothing fires later once the field lets go.
TEST_F(EditorLevelTest, LevelShortcutsDoNothingWhileAFieldHasTheKeyboard) {
    Load(test::DataPath(kFixture));
    SwitchOn();
    EntityManager* manager = EntityManager::instance;
    const test::Pixel ball = PixelOf(0.0f, 300.0f);
    Click(static_cast<int>(ball.x), static_cast<int>(ball.y));
    Entity* picked = Find("Ball");
    ASSERT_EQ(editor->selectedEntity, picked);
    ASSERT_NE(editor->snapshot, nullptr);
    const size_t count = manager->entities.size();

    ASSERT_TRUE(ClickWidget("", "##name"));
    ASSERT_TRUE(ImGui::GetIO().WantCaptureKeyboard);
    PushCtrl(SDLK_v, SDL_SCANCODE_V);
    Run(2);
    PushCtrl(SDLK_z, SDL_SCANCODE_Z);
    Run(2);
    const std::string saved = QuickSave();
    EXPECT_EQ(saved, "");
    EXPECT_EQ(manager->entities.size(), count);
    EXPECT_TRUE(manager->pending.empty());
    EXPECT_EQ(Find("Ball"), picked);
    EXPECT_EQ(editor->selectedEntity, picked);

    // Enter lets the field go; nothing typed before fires now, and the next Ctrl+V pastes.
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    Run(2);
    EXPECT_EQ(manager->entities.size(), count);
    EXPECT_EQ(Saved().size(), 0u);
    PushCtrl(SDLK_v, SDL_SCANCODE_V);
    Run(2);
    EXPECT_EQ(manager->entities.size(), count + 1);
}

// Every entity that joins while the editor is on stands still from its first frame: a paste and
// a restore of a falling ball, and a ball stamped from an archetype.
TEST_F(EditorLevelTest, CopiesThatJoinWhileTheEditorIsOnStandStill) {
    Load(test::DataPath(kFixture));
    SwitchOn();
    EntityManager* manager = EntityManager::instance;
    const test::Pixel ball = PixelOf(0.0f, 300.0f);
    Click(static_cast<int>(ball.x), static_cast<int>(ball.y));
    ASSERT_EQ(editor->selectedEntity, Find("Ball"));
    editor->SaveSelectedAsArchetype();
    Entity* archetype = manager->archetypes.back().get();

    struct Case {
        const char* action;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"paste", [] { PushCtrl(SDLK_v, SDL_SCANCODE_V); }},
        {"restore", [] { PushCtrl(SDLK_z, SDL_SCANCODE_Z); }},
        {"stamp",
         [this, archetype] {
             editor->selectedArchetype = archetype;
             editor->CreateSelectedArchetype();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        std::set<const Entity*> before;
        for (const auto& entity : manager->entities) {
            before.insert(entity.get());
        }
        c.act();
        Run(2);
        Entity* joined = nullptr;
        for (const auto& entity : manager->entities) {
            if (!before.count(entity.get())) {
                joined = entity.get();
            }
        }
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->name, "Ball");
        const float y = joined->FindTransform()->position.y;
        Run(30);
        EXPECT_EQ(joined->FindTransform()->position.y, y);
        // A restore takes the snapshot; the next case needs one again.
        if (!editor->snapshot) {
            editor->TakeSnapshot(*joined);
        }
    }
}

// Ten seconds of play draw nothing anybody looks at: a small scene keeps them quick.
class EditorPlayTest : public EditorLevelTest {
protected:
    EditorPlayTest() {
        options.drawWidth = 320;
        options.drawHeight = 180;
    }
};

// The editor saves the level as authored: after ten seconds of play (lanterns flipped, platforms
// and PINGUs moved, moths turned, bullets flying, the menu's board slid in), switched on and saved
// without edits, it writes exactly what it writes for the level just loaded. A game level's file
// gets the tempo and camera offset its table entry gives.
TEST_F(EditorPlayTest, PlayThenSaveWritesTheLevelAsLoaded) {
    struct Case {
        int level;
        std::map<std::string, std::string> settings;
    };
    const Case cases[] = {
        {level::kCity,
         {{"Tempo", "96"}, {"CameraOffsetX", "150"}, {"CameraOffsetY", "0"}, {"CameraOffsetZ", "0"}}},
        {level::kCarnival,
         {{"Tempo", "134"}, {"CameraOffsetX", "150"}, {"CameraOffsetY", "250"}, {"CameraOffsetZ", "0"}}},
        {level::kMainMenu, {}},
    };
    for (const Case& c : cases) {
        const std::string file = FindLevelInfo(c.level)->file;
        SCOPED_TRACE(file);
        Request(c.level);
        ASSERT_EQ(EntityManager::instance->currentLevelFile, file);
        // What the editor writes for the level as it was just loaded.
        const std::string loaded = test::TempDir() + "/loaded.xml";
        SwitchOn();
        ASSERT_TRUE(editor->WriteLevel(loaded));
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ASSERT_FALSE(editor->enabled);
        // The same structure as the file, element for element.
        std::map<std::string, std::string> settings;
        EXPECT_EQ(Flatten(loaded, &settings).size(), Flatten(file).size());
        EXPECT_EQ(settings, c.settings);

        Run(600);
        SwitchOn();
        const std::string saved = QuickSave();
        ASSERT_NE(saved, "");
        EXPECT_EQ(Differences(Flatten(saved), Flatten(loaded)), std::vector<std::string>{});
        EXPECT_EQ(ReadAll(saved), ReadAll(loaded));
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ASSERT_FALSE(editor->enabled);
        fs::remove(saved);
    }
}

// With one drag after play, that entity's position is the only difference.
TEST_F(EditorLevelTest, OneDragAfterPlayIsTheOnlyDifference) {
    Request(level::kCity);
    const std::string loaded = test::TempDir() + "/loaded.xml";
    SwitchOn();
    ASSERT_TRUE(editor->WriteLevel(loaded));
    PushCtrl(SDLK_p, SDL_SCANCODE_P);
    Run(181);
    SwitchOn();
    // A point in the free middle of the view, right of the archetype list.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const int x = static_cast<int>(display.x / 2.0f);
    const int y = static_cast<int>(display.y / 2.0f);
    PushMouseMove(x, y);
    Run(2);
    PushKey(SDLK_1, SDL_SCANCODE_1, true);
    PushMouseButton(x, y, true);
    Run(2);
    Entity* dragged = editor->selectedEntity;
    ASSERT_NE(dragged, nullptr);
    const Vector3 from = dragged->FindTransform()->position;
    PushMouseMove(x + 30, y - 10);
    Run(2);
    PushMouseButton(x + 30, y - 10, false);
    PushKey(SDLK_1, SDL_SCANCODE_1, false);
    Run(2);
    const Vector3 to = dragged->FindTransform()->position;
    ASSERT_NE(to.x, from.x);

    const std::string saved = QuickSave();
    ASSERT_NE(saved, "");
    const std::vector<std::string> before = Flatten(loaded);
    const std::vector<std::string> after = Flatten(saved);
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) {
            differing.push_back(i);
        }
    }
    ASSERT_EQ(differing.size(), 1u) << testing::PrintToString(Differences(after, before));
    std::string expected = before[differing[0]];
    const auto replace = [&expected](const std::string& key, const std::string& value) {
        const size_t at = expected.find(" " + key + "=\"");
        ASSERT_NE(at, std::string::npos) << expected;
        const size_t end = expected.find('"', at + key.size() + 3);
        expected.replace(at, end + 1 - at, " " + key + "=\"" + value + "\"");
    };
    replace("PosX", Written(to.x));
    replace("PosY", Written(to.y));
    EXPECT_EQ(after[differing[0]], expected);
}

// Loaded and saved with the editor on, every shipped level writes back its entities and
// components element for element; its second generation is the same bytes. (Values are left out
// of the first comparison: a few classes write defaults the file left out, or what their set-up
// gives, such as the level selection's shuffled card depths.)
TEST_F(EditorLevelTest, EveryShippedLevelRoundTripsExactly) {
    const auto structure = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            const size_t name = line.find(" Name=\"");
            out.push_back(
                line.substr(0, line.find(' ', 2)) +
                (name == std::string::npos ? "" : line.substr(name, line.find('"', name + 7) - name + 1)));
        }
        return out;
    };
    size_t levels = 0;
    for (const auto& entry : fs::directory_iterator("Resources/Levels")) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        Load(file);
        SwitchOn();
        const std::string first = test::TempDir() + "/first.xml";
        ASSERT_TRUE(editor->WriteLevel(first));
        EXPECT_EQ(Differences(structure(Flatten(first)), structure(Flatten(file))),
                  std::vector<std::string>{});
        Load(first);
        const std::string second = test::TempDir() + "/second.xml";
        ASSERT_TRUE(editor->WriteLevel(second));
        EXPECT_EQ(ReadAll(second), ReadAll(first));
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(1);
        ++levels;
    }
    EXPECT_GE(levels, 9u);
}

// A level opened or made in the editor during the start-up screens stays: neither the next
// screen nor the main menu the logo asks for replaces it.
TEST_F(EditorLevelTest, NewOrOpenEndsTheStartUpScreens) {
    struct Case {
        const char* when;
        int level;
        float timer; // the logo's timer runs out in the frame of the Ctrl+N
    };
    const Case cases[] = {{"splash", 1, 0.0f}, {"logo", 2, 0.0f}, {"logo ending", 2, 0.195f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        LevelManager* levels = LevelManager::instance;
        Load(c.level == 1 ? "Resources/Levels/SplashScreen.xml" : "Resources/Levels/TeamLogo.xml");
        levels->levelNumber = c.level;
        // Short screens: what matters is that their time runs out after the Ctrl+N.
        levels->splashTime = 0.2f;
        levels->logoTime = 0.2f;
        levels->timer = c.timer;
        levels->changeRequest = false;
        if (!editor->enabled) {
            SwitchOn();
        }
        PushCtrl(SDLK_n, SDL_SCANCODE_N);
        Run(1);
        ASSERT_EQ(EntityManager::instance->currentLevelFile, kNewLevelFile);
        Run(30);
        EXPECT_EQ(EntityManager::instance->currentLevelFile, kNewLevelFile);
        EXPECT_NE(Find("PLAYER"), nullptr);
    }
}

// A saved level keeps its tempo and camera offset: started from its own file as a level outside
// the table (at 120 bpm by the table's rule) it plays at its own; the inspector's "Level" rows
// show and change them, and what they change is saved.
TEST_F(EditorLevelTest, ASavedLevelKeepsItsTempoAndCameraOffset) {
    Request(level::kCarnival);
    SwitchOn();
    const std::string saved = QuickSave();
    ASSERT_NE(saved, "");
    const auto startFrom = [this](const std::string& path) {
        EntityManager::instance->tempo = 120;
        LevelManager::instance->levelNumber = 0;
        Load(path);
    };
    const auto offsetOf = [this]() {
        const auto* camera = Find("CAMERA")->GetComponent<CameraComponent>();
        return Vector3(camera->offsetX, camera->offsetY, camera->offsetZ);
    };
    startFrom(saved);
    EXPECT_EQ(EntityManager::instance->tempo, 134);
    EXPECT_EQ(offsetOf(), Vector3(150.0f, 250.0f, 0.0f));

    // Shown in the inspector and typed into it.
    editor->selectedEntity = Find("CAMERA");
    std::vector<InspectorWidget> drawn = Widgets();
    const auto has = [&drawn](const std::string& id) {
        return std::any_of(drawn.begin(), drawn.end(),
                           [&id](const InspectorWidget& w) { return w.section == "Level" && w.id == id; });
    };
    ASSERT_TRUE(has("##Tempo"));
    ASSERT_TRUE(has("##CameraOffset"));
    const auto typeInto = [this](const std::string& id, const std::string& text) {
        ASSERT_TRUE(ClickWidget("Level", id));
        PushCtrl(SDLK_a, SDL_SCANCODE_A);
        Run(1);
        for (int i = 0; i < 8; ++i) {
            PressKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        }
        PushText(text);
        Run(2);
        PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    typeInto("##Tempo", "100");
    typeInto("##CameraOffset", "75");
    EXPECT_EQ(EntityManager::instance->tempo, 100);
    EXPECT_EQ(offsetOf(), Vector3(75.0f, 250.0f, 0.0f));
    const std::string edited = QuickSaveAgain();
    ASSERT_NE(edited, "");
    startFrom(edited);
    EXPECT_EQ(EntityManager::instance->tempo, 100);
    EXPECT_EQ(offsetOf(), Vector3(75.0f, 250.0f, 0.0f));

    // A file without them keeps the table's rule; one with a tempo that cannot be keeps it too.
    startFrom(test::DataPath(kFixture));
    EXPECT_EQ(EntityManager::instance->tempo, 120);
    const std::string broken = test::WriteTempFile(
        "broken_tempo.xml",
        R"(<Object Name="CAMERA" Tempo="0" CameraOffsetX="12" CameraOffsetY="oops" CameraOffsetZ="0">
    <Component Name="TransformID" PosX="0" PosY="0" PosZ="0" ScaleX="1" ScaleY="1" ScaleZ="1"/>
    <Component Name="CameraID" Target="PLAYER"/>
</Object>
)");
    startFrom(broken);
    EXPECT_EQ(EntityManager::instance->tempo, 120);
    EXPECT_EQ(offsetOf(), Vector3(150.0f, 0.0f, 0.0f));
}

} // namespace

namespace {

// A whole round of editing through the GUI, as a designer does it, run under the sanitizers with
// the rest: pick, drag, rename, paste, restore, remove, add a component, save and open the file.
TEST_F(EditorLevelTest, AScriptedRoundOfEditingSavesAndReopensWhatWasMade) {
    const std::string copy = test::TempDir() + "/Round.xml";
    fs::copy_file(test::DataPath(kFixture), copy, fs::copy_options::overwrite_existing);
    Load(copy);
    SwitchOn();
    const auto pickAt = [this](float x, float y) {
        const test::Pixel pixel = PixelOf(x, y);
        Click(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    };
    const auto drag = [this](float x, float y, int dx, int dy) {
        const test::Pixel pixel = PixelOf(x, y);
        const int px = static_cast<int>(pixel.x);
        const int py = static_cast<int>(pixel.y);
        PushMouseMove(px, py);
        Run(2);
        PushKey(SDLK_1, SDL_SCANCODE_1, true);
        PushMouseButton(px, py, true);
        Run(2);
        PushMouseMove(px + dx, py + dy);
        Run(2);
        PushMouseButton(px + dx, py + dy, false);
        PushKey(SDLK_1, SDL_SCANCODE_1, false);
        Run(2);
    };

    // Pick the ball and paste a copy of it at the camera.
    pickAt(0.0f, 300.0f);
    ASSERT_EQ(editor->selectedEntity, Find("Ball"));
    PushCtrl(SDLK_v, SDL_SCANCODE_V);
    Run(2);

    // Drag the lantern (a child) and rename it in the inspector.
    pickAt(-200.0f, -200.0f);
    Entity* lantern = Find("Lantern");
    ASSERT_EQ(editor->selectedEntity, lantern);
    drag(-200.0f, -200.0f, 30, -10);
    const Vector3 dragged = lantern->FindTransform()->position;
    ASSERT_GT(dragged.x, -200.0f);
    ASSERT_TRUE(ClickWidget("", "##name"));
    PressKey(SDLK_END, SDL_SCANCODE_END);
    for (int i = 0; i < 8; ++i) {
        PressKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    }
    PushText("Lamp");
    Run(2);
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(lantern->name, "Lamp");

    // Pick the ball again, drag it away and restore it where it was picked.
    pickAt(0.0f, 300.0f);
    Entity* ball = editor->selectedEntity;
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->name, "Ball");
    drag(0.0f, 300.0f, 40, 0);
    PushCtrl(SDLK_z, SDL_SCANCODE_Z);
    Run(2);
    Entity* restored = editor->selectedEntity;
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->FindTransform()->position.y, 300.0f);
    EXPECT_EQ(restored->FindTransform()->position.x, 0.0f);

    // Give the restored ball a circle collider, then remove the backdrop with its button.
    editor->AddComponentToSelected("CircleColliderID");
    editor->selectedEntity = Find("Backdrop");
    ASSERT_TRUE(ClickWidget("", "Remove Entity"));
    Run(2);
    EXPECT_EQ(Find("Backdrop"), nullptr);

    const std::string saved = QuickSave();
    ASSERT_NE(saved, "");

    // Opened again through the dialog, typed.
    PushCtrl(SDLK_o, SDL_SCANCODE_O);
    Run(2);
    ASSERT_TRUE(editor->dialog.IsOpen());
    PushText(fs::absolute(saved).lexically_normal().string());
    Run(2);
    PressKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_FALSE(editor->dialog.IsOpen());
    std::vector<std::string> reopened;
    for (const auto& entity : EntityManager::instance->entities) {
        const Vector3& p = entity->FindTransform()->position;
        std::string line = entity->name + " < " + (entity->parent ? entity->parent->name : "none") + " " +
                           Written(p.x) + " " + Written(p.y);
        for (const auto& component : entity->components) {
            line += " " + component->GetID();
        }
        reopened.push_back(line);
    }
    const std::vector<std::string> expected = {
        "CAMERA < none 0 0 TransfromID",
        "Lamps < none -300 -200 TransfromID",
        "Lamp < Lamps " + Written(dragged.x) + " " + Written(dragged.y) + " TransfromID",
        "Ball < none 0 0 TransfromID RigidBodyID",
        "Ball < none 0 300 TransfromID RigidBodyID CircleColliderID",
    };
    EXPECT_EQ(reopened, expected);
}

} // namespace

namespace {

// Sound lists of their own, so imports never touch the game's.
class EditorImportTest : public EditorLevelTest {
protected:
    void SetUp() override {
        folder = test::TempDir() + "/audio/";
        fs::create_directories(folder);
        fs::copy_file("Resources/Audio/01.Base_Loop_96bpm.ogg", folder + "base.ogg");
        fs::copy_file("Resources/Audio/01.Base_Loop_96bpm.ogg", folder + "extra.ogg");
        std::ofstream(folder + "AudioList.xml") << "<Audio AudioName=\"base.ogg\"/>\n";
        std::ofstream(folder + "SFXList.xml") << "<Audio AudioName=\"base.ogg\"/>\n";
        options.audioFolder = folder;
        EditorLevelTest::SetUp();
    }
    static size_t Lines(const std::string& path, const std::string& name) {
        const std::string text = ReadAll(path);
        size_t count = 0;
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            ++count;
        }
        return count;
    }
    std::string folder;
};

// Importing a sound its list already names adds no second line; a new one is added once.
TEST_F(EditorImportTest, ASoundAlreadyListedIsNotListedTwice) {
    SwitchOn();
    struct Case {
        const char* list;
        bool music;
    };
    const Case cases[] = {{"AudioList.xml", true}, {"SFXList.xml", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        for (const std::string file : {"base.ogg", "extra.ogg", "extra.ogg"}) {
            if (c.music) {
                editor->ImportAudio();
            } else {
                editor->ImportSFX();
            }
            Run(1);
            ASSERT_TRUE(editor->dialog.IsOpen());
            testing::internal::CaptureStdout();
            editor->dialog.Confirm(folder + file);
            testing::internal::GetCapturedStdout();
            Run(1);
        }
        EXPECT_EQ(Lines(folder + c.list, "\"base.ogg\""), 1u);
        EXPECT_EQ(Lines(folder + c.list, "\"extra.ogg\""), 1u);
    }
}

} // namespace
