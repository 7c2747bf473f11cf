// SPDX-License-Identifier: GPL-3.0-or-later
// The editor inside the whole game: the real window, every system, scripted keys pushed into the
// window's event queue, frames stepped.
#include "EditorGame.h"
#include "Game.h"
#include "editor/Editor.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/Graphics.h"
#include "graphics/Sprite.h"
#include "hazards/RotatingMoths.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace editor_game;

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

// Every component element of a level file as "object/component" and its attributes and child
// elements written out in order, leaving out the named attributes.
void CollectComponentTexts(const tinyxml2::XMLElement* object, std::map<std::string, std::string>& out,
                           const std::set<std::string>& leftOut) {
    const std::function<std::string(const tinyxml2::XMLElement*)> text = [&](const tinyxml2::XMLElement* e) {
        // Attributes by name: the order a class writes them in is not part of the level.
        std::map<std::string, std::string> attributes;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            if (!leftOut.count(a->Name())) {
                attributes[a->Name()] = a->Value();
            }
        }
        std::string line = e->Name();
        for (const auto& [attribute, value] : attributes) {
            line += " " + attribute + "=" + value;
        }
        for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            line += " [" + text(child) + "]";
        }
        return line;
    };
    const std::string name = object->Attribute("Name") ? object->Attribute("Name") : "";
    for (const tinyxml2::XMLElement* e = object->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == "Object") {
            CollectComponentTexts(e, out, leftOut);
        } else {
            out[name + "/" + (e->Attribute("Name") ? e->Attribute("Name") : "")] = text(e);
        }
    }
}

std::map<std::string, std::string> ComponentTexts(const std::string& path,
                                                  const std::set<std::string>& leftOut) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS) << path;
    std::map<std::string, std::string> out;
    for (const tinyxml2::XMLElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        CollectComponentTexts(e, out, leftOut);
    }
    return out;
}

TEST_F(EditorGameTest, CtrlPSwitchesTheEditorOnAndOffAndFreezesTheGame) {
    EXPECT_FALSE(editor->enabled);
    Run(5);
    const float falling = BallY();
    EXPECT_LT(falling, 300.0f);

    const size_t archetypes = EntityManager::instance->archetypes.size();
    SwitchOn();
    EXPECT_EQ(editorMessages, (std::vector<bool>{true}));
    // Each switch-on reads the archetype file again.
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

    // Switched on again, the file is read in place of the last read, not on top of it.
    SwitchOn();
    EXPECT_EQ(EntityManager::instance->archetypes.size(), archetypes + perFile);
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
    // Cancelled from outside its frame, the dialog's pop-up is let go of in the next one; until
    // then the GUI has the keyboard and a Ctrl+O would be its.
    Run(1);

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
    const test::Pixel pick = test::PixelShowing({300.0f, -100.0f, 0.0f}, camera->position,
                                                static_cast<int>(display.x), static_cast<int>(display.y));
    const int x = static_cast<int>(pick.x);
    const int y = static_cast<int>(pick.y);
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
    // By the world distance those pixels show on the ground's plane.
    const float perPixel = test::WorldPerPixel(0.0f, static_cast<int>(display.y));
    const Vector3 dragged = ground->FindTransform()->position;
    EXPECT_NEAR(dragged.x, 30.0f * perPixel, 1e-3f);
    EXPECT_NEAR(dragged.y, -100.0f + 10.0f * perPixel, 1e-3f);
    ASSERT_EQ(expected[3].rfind("Ground < none: 0.000000 -100.000000 ", 0), 0u);
    replace(expected[3], "0.000000 -100.000000", std::to_string(dragged.x) + " " + std::to_string(dragged.y));

    // Through the inspector: the player gets a circle collider and the ground as its parent.
    editor->selectedEntity = manager->FindByName("PLAYER");
    editor->AddComponentToSelected("CircleColliderID");
    editor->SetParentById(ground->id);
    Run(1);
    ASSERT_EQ(expected[2].rfind("PLAYER < none:", 0), 0u);
    replace(expected[2], "< none:", "< Ground:");
    expected[2] += " CircleColliderID";

    // The background gets rotating moths whose beats are typed into the inspector: two beats
    // added, the second set to 4, the divider to 8. The sprite's rows are folded away first.
    Entity* background = manager->FindByName("Background");
    ASSERT_NE(background, nullptr);
    editor->selectedEntity = background;
    editor->AddComponentToSelected("RotatingMothsID");
    ASSERT_EQ(expected[1].rfind("Background < none:", 0), 0u);
    expected[1] += " RotatingMothsID";
    std::vector<InspectorWidget> drawn;
    Editor::inspectorWidgetDrawn = [&drawn](const InspectorWidget& widget) { drawn.push_back(widget); };
    const auto clickWidget = [&](const std::string& section, const std::string& id) {
        drawn.clear();
        Run(1);
        const auto found = std::find_if(drawn.begin(), drawn.end(), [&](const InspectorWidget& w) {
            return w.section == section && w.id == id;
        });
        ASSERT_NE(found, drawn.end()) << id;
        ASSERT_LT(found->max.y, display.y) << id;
        const int wx = static_cast<int>(found->min.x) + 4;
        const int wy = static_cast<int>((found->min.y + found->max.y) / 2);
        PushMouseMove(wx, wy);
        Run(2);
        PushMouseButton(wx, wy, true);
        Run(2);
        PushMouseButton(wx, wy, false);
        Run(2);
    };
    const auto typeInto = [&](const std::string& section, const std::string& id, const std::string& text) {
        clickWidget(section, id);
        PushText(text);
        Run(2);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        Run(1);
        PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        Run(2);
    };
    clickWidget("Sprite", "Sprite");
    clickWidget("RotatingMoths", "Add Beat");
    clickWidget("RotatingMoths", "Add Beat");
    typeInto("RotatingMoths", "##beat1", "4");
    typeInto("RotatingMoths", "##BeatDivider", "8");
    Editor::inspectorWidgetDrawn = nullptr;
    const auto* moths = background->GetComponent<RotatingMoths>();
    ASSERT_NE(moths, nullptr);
    EXPECT_EQ(moths->beats, (std::vector<int>{0, 4}));
    EXPECT_EQ(moths->TotalBeat, 8);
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
    // The player now follows its parent in the file, so it comes after the ground; positions are
    // written with six significant digits.
    const auto written = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return std::to_string(std::strtof(text, nullptr));
    };
    replace(expected[3], std::to_string(dragged.x) + " " + std::to_string(dragged.y),
            written(dragged.x) + " " + written(dragged.y));
    std::vector<std::string> reordered = {expected[0], expected[1], expected[3], expected[2]};
    EXPECT_EQ(Describe(*manager), reordered);
    const auto* reloaded = manager->FindByName("Background")->GetComponent<RotatingMoths>();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->beats, (std::vector<int>{0, 4}));
    EXPECT_EQ(reloaded->TotalBeat, 8);

    // Every value of the file is as it was but the ground's position; the two new components
    // are the only new elements.
    auto before = ComponentTexts(copy, {"PosX", "PosY"});
    auto after = ComponentTexts(saved[0].string(), {"PosX", "PosY"});
    for (const char* added : {"PLAYER/CircleColliderID", "Background/RotatingMothsID"}) {
        EXPECT_EQ(after.erase(added), 1u) << added;
    }
    // The player's body hangs weightless while the editor is on, but it is written as the file
    // has it, with its weight.
    ASSERT_NE(before["PLAYER/RigidBodyID"].find("gravity=true"), std::string::npos);
    EXPECT_EQ(after, before);
    const auto positions = [](const std::string& path) {
        std::map<std::string, std::string> all = ComponentTexts(path, {});
        std::map<std::string, std::string> kept;
        for (const auto& [key, value] : all) {
            if (key.size() > 12 && key.compare(key.size() - 12, 12, "/TransformID") == 0) {
                kept[key] = value;
            }
        }
        return kept;
    };
    auto movedBefore = positions(copy);
    auto movedAfter = positions(saved[0].string());
    ASSERT_EQ(movedAfter.count("Ground/TransformID"), 1u);
    // Written as the level format writes reals: the float as a double with "%g".
    const auto asWritten = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return std::string(text);
    };
    const std::string movedTo = "PosX=" + asWritten(dragged.x) + " PosY=" + asWritten(dragged.y);
    EXPECT_NE(movedAfter["Ground/TransformID"].find(movedTo), std::string::npos)
        << movedAfter["Ground/TransformID"] << " lacks " << movedTo;
    movedBefore.erase("Ground/TransformID");
    movedAfter.erase("Ground/TransformID");
    EXPECT_EQ(movedAfter, movedBefore);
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

namespace {

TEST_F(EditorGameTest, RemovingEntitiesTheEditorHoldsLeavesNothingDangling) {
    const std::string copy = test::TempDir() + "/City.xml";
    fs::copy_file("Resources/Levels/TOLVEN - City.xml", copy, fs::copy_options::overwrite_existing);
    testing::internal::CaptureStdout();
    EntityManager::instance->LoadLevel(copy);
    testing::internal::GetCapturedStdout();
    EntityManager* manager = EntityManager::instance;
    struct Case {
        const char* selected; // removed with its subtree
        const char* dragged;  // a list drag under way, or none
    };
    const Case cases[] = {
        // A button the pause menu holds, selected and dragged at once.
        {"ResumeButton", "ResumeButton"},
        // The camera: the music, the layers and the menus look it up.
        {"CAMERA", nullptr},
        // A parent, with one of its children in the drag.
        {"InGameMenus", "QuitButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        SwitchOn();
        Entity* selected = manager->FindByName(c.selected);
        ASSERT_NE(selected, nullptr);
        editor->selectedEntity = selected;
        editor->createdEntity = selected;
        editor->dragSource = c.dragged ? manager->FindByName(c.dragged) : nullptr;
        editor->dragging = true;
        testing::internal::CaptureStdout();
        editor->TakeSnapshot(*selected);
        editor->RemoveSelectedEntity();
        testing::internal::GetCapturedStdout();
        Run(3);
        EXPECT_EQ(manager->FindByName(c.selected), nullptr);
        EXPECT_EQ(editor->selectedEntity, nullptr);
        EXPECT_EQ(editor->createdEntity, nullptr);
        EXPECT_EQ(editor->dragSource, nullptr);
        // The snapshot is a copy of its own.
        ASSERT_NE(editor->snapshot, nullptr);
        EXPECT_EQ(editor->snapshot->name, c.selected);

        // The game goes on without it, paused and resumed too.
        PushCtrl(SDLK_p, SDL_SCANCODE_P);
        Run(5);
        ASSERT_FALSE(editor->enabled);
        for (int press = 0; press < 2; ++press) {
            PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
            Run(2);
            PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
            Run(5);
        }
    }
}

} // namespace
