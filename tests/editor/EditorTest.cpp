// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's logic without a display: quick-save names, archetype reading, level writing and
// atomic saves, the file dialog's choices, the shortcuts and the performance sampling.
#include "editor/Editor.h"
#include "audio/AudioSystem.h"
#include "editor/FileDialog.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/ComponentPrototypes.h"
#include "entities/EntityManager.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "platform/VirtualKeys.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <tinyxml2.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Noon-ish moments in UTC, so the names do not depend on the machine's zone.
class UtcZone {
public:
    UtcZone() {
        const char* old = std::getenv("TZ");
        hadZone = old != nullptr;
        if (old) {
            oldZone = old;
        }
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone = false;
    std::string oldZone;
};

std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

TEST(QuickSaveNameTest, IsTheLibraryDateWithDashesAndXml) {
    UtcZone utc;
    struct Case {
        std::time_t when;
        const char* name;
    };
    const Case cases[] = {
        {Utc(2026, 12, 20, 11, 16, 19), "Sun Dec 20 11-16-19 2026.xml"},
        // A one-digit day is padded with a space, as the library's fixed form has it.
        {Utc(2027, 2, 5, 0, 0, 0), "Fri Feb  5 00-00-00 2027.xml"},
        {Utc(2026, 7, 1, 23, 59, 59), "Wed Jul  1 23-59-59 2026.xml"},
    };
    for (const Case& c : cases) {
        const std::string name = Editor::QuickSaveName(c.when);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(name.find(':'), std::string::npos);
        EXPECT_EQ(name.find('\n'), std::string::npos);
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
    // A save one second later does not overwrite the last one.
    EXPECT_NE(Editor::QuickSaveName(cases[0].when), Editor::QuickSaveName(cases[0].when + 1));
}

TEST(RelativePathTest, OnlyFilesBelowTheWorkingDirectoryLoseTheirPrefix) {
    const std::string here = fs::current_path().string();
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {here + "/Resources/Images/Player.png", "Resources/Images/Player.png"},
        {here + "/a.ogg", "a.ogg"},
        // Outside, or a folder whose name merely starts like the working directory's.
        {"/elsewhere/x.png", "/elsewhere/x.png"},
        {here + "-other/x.png", here + "-other/x.png"},
        {here, here},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Editor::RelativeToWorkingDirectory(c.path), c.expected) << c.path;
    }
}

// An entity manager and an editor on it, the way the game has them, without GL.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor.archetypeFile = test::TempDir() + "/Archetype.xml";
        editor.quickSaveFolder = test::TempDir();
        editor.settingsFile = test::TempDir() + "/settings.ini";
    }

    void Load(const std::string& path) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        manager.ParseLevel(path);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }

    Entity* Add(const std::string& name, Entity* parent = nullptr) {
        manager.entities.push_back(std::make_unique<Entity>());
        Entity* entity = manager.entities.back().get();
        entity->name = name;
        entity->id = static_cast<int>(manager.entities.size());
        if (parent) {
            entity->parent = parent;
            parent->children.push_back(entity);
        }
        return entity;
    }

    EntityManager manager;
    Editor editor;
};

TEST_F(EditorFixture, ReadsArchetypesWithTheirLinesAndIdMinusOne) {
    const std::string file = test::WriteTempFile("Archetype.xml", R"(<Object Name="Lamp" ID="7">
    <Component Name="TransformID" PosX="5" PosY="6" PosZ="0" ScaleX="64" ScaleY="96" ScaleZ="1"/>
    <Component Name="NoSuchID" Value="1"/>
    <Object Name="Glow" ID="8">
        <Component Name="CircleColliderID" radius="12" ghost="true"/>
    </Object>
</Object>
<Object Name="Lamp" ID="9"/>
)");
    editor.archetypeFile = file;
    testing::internal::CaptureStdout();
    editor.LoadArchetypes();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Name: Lamp\nID: -1\nParent: None\n"
                   "VALUE: Component\nTransformID\n"
                   // The transform's own report of what it read.
                   "Position:<5 , 6 , 0>\nRotation:<0 , 0 , 0>\nScale:<64 , 96 , 1>\n"
                   "VALUE: Component\n"
                   "VALUE: Object\n"
                   "Name: Glow\nID: -1\nParent: None\n"
                   "VALUE: Component\nCircleColliderID\n"
                   "Name: Lamp\nID: -1\nParent: None\n");
    ASSERT_EQ(manager.archetypes.size(), 2u);
    Entity* lamp = manager.archetypes[0].get();
    EXPECT_EQ(lamp->id, -1);
    ASSERT_EQ(lamp->components.size(), 1u); // the unknown component is dropped
    EXPECT_EQ(lamp->FindTransform()->position.y, 6.0f);
    ASSERT_EQ(lamp->children.size(), 1u);
    EXPECT_EQ(lamp->children[0]->name, "Glow");
    EXPECT_EQ(lamp->children[0]->parent, lamp);
    EXPECT_EQ(lamp->children[0]->id, -1);
    EXPECT_EQ(manager.archetypes[1]->name, "Lamp");
    EXPECT_TRUE(manager.entities.empty()); // archetypes never join the world
}

// Each switch-on reads the file again in place of what the last read listed: the list neither
// grows with every switch-on nor goes doubled into the file by "Save to file", and an archetype
// made in the inspector since stays until it is saved, after which the file holds it.
TEST_F(EditorFixture, EachReadOfTheArchetypeFileReplacesTheLastRead) {
    const auto names = [this]() {
        std::vector<std::string> out;
        for (const auto& archetype : manager.archetypes) {
            out.push_back(archetype->name +
                          (archetype->children.empty() ? "" : "+" + archetype->children[0]->name));
        }
        return out;
    };
    const auto load = [this]() {
        testing::internal::CaptureStdout();
        editor.LoadArchetypes();
        testing::internal::GetCapturedStdout();
    };
    const std::string file = editor.archetypeFile;
    std::ofstream(file) << "<Object Name=\"One\" ID=\"1\"><Object Name=\"Child\" ID=\"2\"/></Object>\n"
                           "<Object Name=\"Two\" ID=\"3\"/>\n";
    load();
    load();
    EXPECT_EQ(names(), (std::vector<std::string>{"One+Child", "Two"}));
    editor.selectedArchetype = manager.archetypes[1].get();

    // As the inspector's "Save As Archetype" appends a copy.
    manager.archetypes.push_back(std::make_unique<Entity>());
    manager.archetypes.back()->name = "Made";
    std::ofstream(file) << "<Object Name=\"Three\" ID=\"4\"/>\n";
    load();
    EXPECT_EQ(names(), (std::vector<std::string>{"Made", "Three"}));
    EXPECT_EQ(editor.selectedArchetype, nullptr) << "the picked archetype is gone";

    testing::internal::CaptureStdout();
    editor.SaveArchetypeList();
    testing::internal::GetCapturedStdout();
    load();
    load();
    // Written once each: a doubled file would read back doubled.
    EXPECT_EQ(names(), (std::vector<std::string>{"Made", "Three"}));

    // A level's parse deletes every archetype; the next read starts a fresh list.
    Load(test::WriteTempFile("level.xml", "<Object Name=\"Ground\" ID=\"1\"/>\n"));
    EXPECT_TRUE(manager.archetypes.empty());
    load();
    EXPECT_EQ(names(), (std::vector<std::string>{"Made", "Three"}));
}

TEST_F(EditorFixture, AMissingOrEmptyArchetypeFileLeavesTheListAsItWas) {
    manager.archetypes.push_back(std::make_unique<Entity>());
    struct Case {
        std::string file;
        std::string firstLine; // what standard error starts with
    };
    const Case cases[] = {
        {test::TempDir() + "/missing.xml",
         "Cannot read \"" + test::TempDir() +
             "/missing.xml\": missing (No such file or directory)\nError=XML_ERROR_FILE_NOT_FOUND"},
        {test::WriteTempFile("comment.xml", "<!-- nothing -->\n"),
         "Failed to load file. Objects Not Found\n"},
    };
    for (const Case& c : cases) {
        editor.archetypeFile = c.file;
        testing::internal::CaptureStderr();
        editor.LoadArchetypes();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(c.firstLine, 0), 0u) << err;
        EXPECT_NE(err.find("Failed to load file. Objects Not Found\n"), std::string::npos) << err;
        EXPECT_EQ(manager.archetypes.size(), 1u);
    }
}

// Import Audio and Import SFX decode the chosen file first: one that does not decode (here the
// jump sound with a flipped bit, whose header claims an unknown length) is refused with a line
// and a window, and the lists stay as they were; a good one is appended.
TEST_F(EditorFixture, ImportingASoundThatDoesNotDecodeIsRefusedAndTheListKeptAsItWas) {
    const std::string folder = test::TempDir() + "/audio/";
    std::filesystem::create_directories(folder);
    const std::string listed = "<Audio AudioName=\"placeholder_JUMP.ogg\"/>\n";
    std::ofstream(folder + "AudioList.xml") << listed;
    std::ofstream(folder + "SFXList.xml") << listed;
    AudioOptions options;
    options.output = AudioOutput::FrameStepped;
    options.soundFolder = folder;
    options.musicListPath = folder + "AudioList.xml";
    options.effectListPath = folder + "SFXList.xml";
    testing::internal::CaptureStderr();
    AudioSystem audio(options);
    testing::internal::GetCapturedStderr();
    const std::string cwd = std::filesystem::current_path().string();
    const std::string bad = cwd + "/tests/data/bad/sound_unknown_length.ogg";
    const std::string good = cwd + "/Resources/Audio/MenuSFX_Select.wav";
    for (const bool effect : {false, true}) {
        SCOPED_TRACE(effect ? "SFX" : "Audio");
        const std::string list = folder + (effect ? "SFXList.xml" : "AudioList.xml");
        const auto import = [&](const std::string& path) -> std::string {
            effect ? editor.ImportSFX() : editor.ImportAudio();
            if (!editor.dialog.IsOpen()) {
                ADD_FAILURE() << "no dialog";
                return "";
            }
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            editor.dialog.Confirm(path);
            testing::internal::GetCapturedStdout();
            return testing::internal::GetCapturedStderr();
        };
        const std::string refusal = "Editor: cannot import \"" + bad + "\": no samples; nothing added";
        EXPECT_EQ(import(bad), refusal + "\n");
        EXPECT_EQ(editor.importError, refusal);
        EXPECT_EQ(test::ReadFile(list), listed);
        editor.importError.clear();
        import(good);
        EXPECT_EQ(editor.importError, "");
        EXPECT_NE(test::ReadFile(list).find("AudioName=\"MenuSFX_Select.wav\""), std::string::npos);
    }
}

TEST_F(EditorFixture, WritesTopLevelObjectsWithComponentsBeforeChildren) {
    Entity* first = Add("First");
    auto transform = std::make_unique<Transform>();
    transform->position = Vector3(1.5f, -2.0f, 0.0f);
    first->AttachComponent(std::move(transform));
    Entity* second = Add("Second");
    second->AttachComponent(std::make_unique<Transform>());
    Add("Child", second);
    Entity* bare = Add("Bare");
    (void)bare;

    const std::string path = test::TempDir() + "/level.xml";
    ASSERT_TRUE(editor.WriteLevel(path));
    const std::string text = test::ReadFile(path);
    EXPECT_EQ(text.rfind("<Object", 0), 0u) << "no declaration before the first object";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    std::vector<std::string> top;
    for (auto* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        top.push_back(std::string(e->Name()) + " " + e->Attribute("Name") + " " + e->Attribute("ID"));
    }
    EXPECT_EQ(top, (std::vector<std::string>{"Object First 1", "Object Second 2", "Object Bare 4"}));

    const tinyxml2::XMLElement* secondElement = document.FirstChildElement()->NextSiblingElement();
    const tinyxml2::XMLElement* inside = secondElement->FirstChildElement();
    ASSERT_NE(inside, nullptr);
    EXPECT_STREQ(inside->Name(), "Component");
    EXPECT_STREQ(inside->Attribute("Name"), "TransformID");
    inside = inside->NextSiblingElement();
    ASSERT_NE(inside, nullptr);
    EXPECT_STREQ(inside->Name(), "Object");
    EXPECT_STREQ(inside->Attribute("Name"), "Child");
    EXPECT_EQ(inside->NextSiblingElement(), nullptr);
    // Nested elements are indented four spaces a level.
    EXPECT_NE(text.find("\n    <Object Name=\"Child\" ID=\"3\""), std::string::npos) << text;

    // An entity without components is an element with only its name and ID.
    const tinyxml2::XMLElement* bareElement = secondElement->NextSiblingElement();
    EXPECT_EQ(bareElement->FirstChild(), nullptr);
    EXPECT_EQ(bareElement->FirstAttribute()->Next()->Next(), nullptr);
    EXPECT_NE(text.find("<Object Name=\"Bare\" ID=\"4\"/>"), std::string::npos) << text;
}

// Every component element of a file, with its entity's name, in document order.
void CollectComponents(const tinyxml2::XMLElement* object, std::vector<const tinyxml2::XMLElement*>& out) {
    for (auto* e = object->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == "Object") {
            CollectComponents(e, out);
        } else {
            out.push_back(e);
        }
    }
}

std::vector<const tinyxml2::XMLElement*> Components(const tinyxml2::XMLDocument& document) {
    std::vector<const tinyxml2::XMLElement*> out;
    for (auto* e = document.FirstChildElement(); e; e = e->NextSiblingElement()) {
        CollectComponents(e, out);
    }
    return out;
}

// The written element has every attribute of the original with the same text, and so do its
// children (animations, beats, waypoints), in order.
void ExpectSameValues(const tinyxml2::XMLElement* original, const tinyxml2::XMLElement* written,
                      const std::string& where) {
    for (auto* a = original->FirstAttribute(); a; a = a->Next()) {
        const char* value = written->Attribute(a->Name());
        ASSERT_NE(value, nullptr) << where << ": " << a->Name() << " was not written";
        EXPECT_STREQ(value, a->Value()) << where << ": " << a->Name();
    }
    const tinyxml2::XMLElement* w = written->FirstChildElement();
    for (auto* o = original->FirstChildElement(); o; o = o->NextSiblingElement()) {
        ASSERT_NE(w, nullptr) << where << ": child " << o->Name() << " was not written";
        ExpectSameValues(o, w, where + "/" + o->Name());
        w = w->NextSiblingElement();
    }
}

std::vector<std::string> NamesAndParents(const EntityManager& manager) {
    std::vector<std::string> out;
    for (const auto& e : manager.entities) {
        out.push_back(e->name + " < " + (e->parent ? e->parent->name : "none") + " " +
                      std::to_string(e->components.size()));
    }
    return out;
}

TEST_F(EditorFixture, ASavedLevelOpensAgainWithTheSameEntitiesAndValues) {
    // The fixture's values for the classes it knows, and a default component of every other
    // registered class, so a class registered later takes part as well.
    tinyxml2::XMLDocument original;
    ASSERT_EQ(original.LoadFile(test::DataPath("editor/every_component.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::set<std::string> covered;
    for (const tinyxml2::XMLElement* c : Components(original)) {
        covered.insert(c->Attribute("Name"));
    }
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        if (covered.count(id)) {
            continue;
        }
        tinyxml2::XMLElement* object = original.NewElement("Object");
        object->SetAttribute("Name", ("Default " + id).c_str());
        object->SetAttribute("ID", 0);
        tinyxml2::XMLElement* component = original.NewElement("Component");
        prototype->Create()->Serialize(component);
        object->InsertEndChild(component);
        original.InsertEndChild(object);
    }
    const std::string source = test::TempDir() + "/source.xml";
    ASSERT_EQ(original.SaveFile(source.c_str()), tinyxml2::XML_SUCCESS);

    Load(source);
    const auto loaded = NamesAndParents(manager);
    ASSERT_GE(loaded.size(), 4u);
    const std::string saved = test::TempDir() + "/saved.xml";
    ASSERT_TRUE(editor.WriteLevel(saved));
    Load(saved);
    EXPECT_EQ(NamesAndParents(manager), loaded);
    EXPECT_EQ(manager.FindByName("Spark")->parent, manager.FindByName("Layer"));

    tinyxml2::XMLDocument written;
    ASSERT_EQ(written.LoadFile(saved.c_str()), tinyxml2::XML_SUCCESS);
    const auto before = Components(original);
    const auto after = Components(written);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        ExpectSameValues(before[i], after[i], before[i]->Attribute("Name"));
    }
    // Saving what was opened again gives the same file.
    const std::string again = test::TempDir() + "/again.xml";
    ASSERT_TRUE(editor.WriteLevel(again));
    EXPECT_EQ(test::ReadFile(again), test::ReadFile(saved));
}

TEST_F(EditorFixture, SaveToFileWithNoArchetypesLeavesTheFileAlone) {
    const std::string file = test::WriteTempFile("Archetype.xml", "<Object Name=\"Kept\" ID=\"-1\"/>\n");
    editor.archetypeFile = file;
    editor.SaveArchetypeList();
    EXPECT_EQ(test::ReadFile(file), "<Object Name=\"Kept\" ID=\"-1\"/>\n");

    // With archetypes the list replaces the file, parents first with their children inside.
    manager.archetypes.push_back(std::make_unique<Entity>());
    manager.archetypes.back()->name = "Stamp";
    manager.archetypes.back()->id = -1;
    editor.SaveArchetypeList();
    EXPECT_EQ(test::ReadFile(file), "<Object Name=\"Stamp\" ID=\"-1\"/>\n");
}

TEST_F(EditorFixture, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    const std::string path = test::WriteTempFile("kept.xml", "<Object Name=\"Old\" ID=\"1\"/>\n");
    for (int i = 0; i < 200; ++i) {
        Entity* entity = Add("Entity number " + std::to_string(i));
        entity->AttachComponent(std::make_unique<Transform>());
    }
    // A file-size limit makes the write run out of room part-way, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const bool saved = editor.WriteLevel(path);
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved);
    EXPECT_EQ(test::ReadFile(path), "<Object Name=\"Old\" ID=\"1\"/>\n");
    EXPECT_EQ(err, "Editor: cannot save \"" + path + "\": File too large\n");
    EXPECT_EQ(editor.saveError + "\n", err);
    // Nothing is left beside it.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("kept.xml.", 0), std::string::npos) << entry.path();
    }

    // A folder that does not exist is reported the same way.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor.WriteLevel(test::TempDir() + "/no/such/level.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Editor: cannot save \"" + test::TempDir() +
                  "/no/such/level.xml\": No such file or directory\n");
}

// The editor's frames, as the renderer runs them, without drawing.
class EditorFrames : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        Add("CAMERA")->AttachComponent(std::make_unique<Transform>());
        Add("PLAYER");
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        editor.Initialize();
        editor.OnCharacter(16);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        editor.SetDisplaySize(1280, 720);
    }
    void TearDown() override { editor.Render(); }

    void Frame() {
        editor.Render();
        editor.Frame(0.01666f);
    }

    std::vector<std::string> Saves() {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(editor.quickSaveFolder)) {
            if (entry.path().extension() == ".xml" && entry.path().filename() != "Archetype.xml") {
                files.push_back(entry.path().filename().string());
            }
        }
        return files;
    }
};

TEST_F(EditorFrames, InitialisationSelectsThePlayerAndFindsTheCamera) {
    EXPECT_EQ(editor.selectedEntity, manager.FindByName("PLAYER"));
    EXPECT_EQ(editor.cameraEntity, manager.FindByName("CAMERA"));
    EXPECT_TRUE(editor.enabled);
    EXPECT_TRUE(ImGui::GetIO().MouseDrawCursor);
    // Level requests clear the selection while the editor lives.
    ASSERT_TRUE(LevelManager::clearEditorSelection);
    LevelManager::clearEditorSelection();
    EXPECT_EQ(editor.selectedEntity, nullptr);
}

TEST_F(EditorFrames, TheKeyMapGoesByVirtualKeyAndLeavesEscapeToThePause) {
    const ImGuiIO& io = ImGui::GetIO();
    struct Case {
        ImGuiKey key;
        int virtualKey;
    };
    for (const Case& c : {Case{ImGuiKey_Tab, 9}, Case{ImGuiKey_LeftArrow, 37}, Case{ImGuiKey_UpArrow, 38},
                          Case{ImGuiKey_PageDown, 34}, Case{ImGuiKey_Delete, 46}, Case{ImGuiKey_Backspace, 8},
                          Case{ImGuiKey_Enter, 13}, Case{ImGuiKey_A, 65}, Case{ImGuiKey_Z, 90},
                          Case{ImGuiKey_Escape, -1}, Case{ImGuiKey_Space, -1}}) {
        EXPECT_EQ(io.KeyMap[c.key], c.virtualKey) << c.key;
    }
}

TEST_F(EditorFrames, HeldCtrlSSavesOnceAndAgainAfterARelease) {
    ImGuiIO& io = ImGui::GetIO();
    // Ctrl+S as the window procedure hands it on: the key flag, then the control character.
    editor.SetKeyDown(VK_CONTROL, true);
    editor.SetKeyDown('S', true);
    editor.OnCharacter(19);
    testing::internal::CaptureStdout();
    Frame();
    EXPECT_EQ(Saves().size(), 1u);
    EXPECT_FALSE(io.KeysDown['S']);
    // The key's repeats while it is held do nothing more.
    for (int i = 0; i < 3; ++i) {
        editor.SetKeyDown('S', true);
        editor.OnCharacter(19);
        Frame();
    }
    EXPECT_EQ(Saves().size(), 1u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("You chose the file \"" + editor.quickSaveFolder + "/", 0), 0u) << out;

    // Released and pressed again within one frame (a quick tap), it saves again.
    for (const auto& name : Saves()) {
        fs::remove(editor.quickSaveFolder + "/" + name);
    }
    editor.SetKeyDown('S', false);
    editor.SetKeyDown('S', true);
    editor.OnCharacter(19);
    editor.SetKeyDown('S', false);
    testing::internal::CaptureStdout();
    Frame();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Saves().size(), 1u);

    // S without Ctrl is only a letter.
    for (const auto& name : Saves()) {
        fs::remove(editor.quickSaveFolder + "/" + name);
    }
    editor.SetKeyDown(VK_CONTROL, false);
    editor.SetKeyDown('S', true);
    editor.OnCharacter('s');
    Frame();
    Frame();
    EXPECT_TRUE(Saves().empty());
}

TEST_F(EditorFrames, SamplesEverySixtyFirstFrameIntoTheLastSlot) {
    PerformanceStats& stats = editor.stats;
    manager.updateTime = 0.004f;
    for (int frame = 1; frame <= 60; ++frame) {
        Frame();
    }
    EXPECT_EQ(stats.overlay, "FPS: ");
    EXPECT_EQ(stats.entityTimes[59], 0.0f);
    Frame(); // the 61st: the timer is past one second
    EXPECT_EQ(stats.overlay, "DrawCalls: 0");
    EXPECT_EQ(stats.sampleTimer, 0.0f);
    EXPECT_FLOAT_EQ(stats.frameTimes[58], 0.01666f);
    EXPECT_FLOAT_EQ(stats.frameTimes[59], 0.01666f);
    EXPECT_FLOAT_EQ(stats.entityTimes[58], 0.004f);
    EXPECT_EQ(stats.entityTimes[57], 0.0f);

    // The next sample moves the first one forward; the last slot repeats the newest.
    manager.updateTime = 0.008f;
    for (int frame = 0; frame < 61; ++frame) {
        Frame();
    }
    EXPECT_FLOAT_EQ(stats.entityTimes[57], 0.004f);
    EXPECT_FLOAT_EQ(stats.entityTimes[58], 0.008f);
    EXPECT_FLOAT_EQ(stats.entityTimes[59], 0.008f);

    // Closed, the window is gone for good but sampling goes on.
    Editor::performanceOpen = false;
    for (int frame = 0; frame < 61; ++frame) {
        Frame();
    }
    EXPECT_EQ(stats.sampleTimer, 0.0f);
    Editor::performanceOpen = true;
}

TEST_F(EditorFrames, CtrlPSwitchesOffAndOnAndEachSwitchOnReloadsTheArchetypes) {
    editor.archetypeFile = test::WriteTempFile("Archetype.xml", "<Object Name=\"One\" ID=\"-1\"/>\n");
    const size_t before = manager.archetypes.size();
    editor.OnCharacter(16);
    EXPECT_FALSE(editor.enabled);
    EXPECT_EQ(manager.archetypes.size(), before);
    testing::internal::CaptureStdout();
    editor.OnCharacter(16);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(editor.enabled);
    EXPECT_EQ(manager.archetypes.size(), before + 1);
}

TEST_F(EditorFrames, ASelectedArchetypeThatWasDeletedIsForgotten) {
    manager.archetypes.push_back(std::make_unique<Entity>());
    editor.selectedArchetype = manager.archetypes.back().get();
    Frame();
    EXPECT_NE(editor.selectedArchetype, nullptr);
    // Parsing a level deletes every archetype.
    Load(test::DataPath("editor/every_component.xml"));
    Frame();
    EXPECT_EQ(editor.selectedArchetype, nullptr);
    // A parsed level never announces its camera: the editor finds the new one itself.
    EXPECT_EQ(editor.cameraEntity, manager.FindByName("CAMERA"));
    EXPECT_NE(editor.cameraEntity, nullptr);
    editor.CreateSelectedArchetype(); // nothing to copy, nothing happens
    EXPECT_TRUE(manager.pending.empty());
}

TEST(EditorSettingsTest, AnEmptySettingsFileIsNoSettingsAndTheWindowsAreWrittenBack) {
    EntityManager manager;
    for (const char* text : {"", "[Window][Performance]\nPos=5,7\n", "garbage \x01 [[["}) {
        const std::string path = test::WriteTempFile("imgui.ini", text);
        {
            Editor editor;
            editor.settingsFile = path;
            editor.archetypeFile = test::TempDir() + "/none.xml";
            testing::internal::CaptureStderr();
            editor.Initialize();
            editor.OnCharacter(16);
            testing::internal::GetCapturedStderr();
            editor.SetDisplaySize(800, 600);
            editor.Frame(0.01666f);
            editor.Render();
        }
        // On exit the windows' places are written back, whole.
        const std::string saved = test::ReadFile(path);
        EXPECT_NE(saved.find("[Window][ Archetype List]\nPos=310,19\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("[Window][Performance]\nPos=0,480\n"), std::string::npos) << saved;
    }
}

// The dialog's choices, without drawing it.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::TempDir();
        fs::create_directories(folder + "/Sub");
        std::ofstream(folder + "/b.xml") << "<Object/>";
        std::ofstream(folder + "/a.XML") << "<Object/>";
        std::ofstream(folder + "/notes.txt") << "x";
        std::ofstream(folder + "/Sub/inner.xml") << "<Object/>";
    }

    void OpenFor(FileDialogMode mode) {
        FileDialogRequest request;
        request.mode = mode;
        request.title = mode == FileDialogMode::Open ? "Open File" : "Save File";
        request.filters = {{"XML Files", "*.xml"}, {"Any File", "*.*"}};
        request.folder = folder;
        chosen.clear();
        cancelled = false;
        dialog.Open(
            request, [this](const std::string& path) { chosen = path; }, [this]() { cancelled = true; });
    }

    std::string folder;
    FileDialog dialog;
    std::string chosen;
    bool cancelled = false;
};

TEST_F(FileDialogTest, ListsFoldersThenTheFilesTheFilterLetsThrough) {
    OpenFor(FileDialogMode::Open);
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "Sub/", "a.XML", "b.xml"}));
    dialog.filter = 1;
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "Sub/", "a.XML", "b.xml", "notes.txt"}));
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    for (const Case& c : {Case{"level.xml", "*.xml", true}, Case{"LEVEL.XML", "*.xml", true},
                          Case{"level.xml.bak", "*.xml", false}, Case{"xml", "*.xml", false},
                          Case{"song.ogg", "*.png", false}, Case{"anything", "*.*", true}}) {
        EXPECT_EQ(FileDialog::Matches(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    }
}

// A save killed before its rename leaves a private "<name>.xml.XXXXXX" file: never listed,
// while a shared file of the same shape and other private files are.
TEST_F(FileDialogTest, TheTemporariesOfKilledSavesAreNotListed) {
    std::ofstream(folder + "/b.xml.a1B2c3") << "<Obj";
    fs::permissions(folder + "/b.xml.a1B2c3", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(folder + "/shared.xml.a1B2c3") << "<Object/>";
    fs::permissions(folder + "/shared.xml.a1B2c3", fs::perms(0644));
    std::ofstream(folder + "/private.txt") << "x";
    fs::permissions(folder + "/private.txt", fs::perms::owner_read | fs::perms::owner_write);
    OpenFor(FileDialogMode::Open);
    dialog.filter = 1;
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "Sub/", "a.XML", "b.xml", "notes.txt",
                                                          "private.txt", "shared.xml.a1B2c3"}));
}

TEST_F(FileDialogTest, OpenNeedsAnExistingFileAndEntersFolders) {
    OpenFor(FileDialogMode::Open);
    dialog.Confirm("missing.xml");
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.message, "File not found: missing.xml");
    EXPECT_TRUE(chosen.empty());

    dialog.Confirm("Sub");
    EXPECT_EQ(dialog.folder, folder + "/Sub");
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "inner.xml"}));
    dialog.Confirm("../b.xml");
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(chosen, folder + "/b.xml");
    EXPECT_FALSE(cancelled);
}

TEST_F(FileDialogTest, SaveAsksBeforeReplacingAFile) {
    OpenFor(FileDialogMode::Save);
    dialog.Confirm("new.xml");
    EXPECT_EQ(chosen, folder + "/new.xml"); // a new name needs no question

    OpenFor(FileDialogMode::Save);
    dialog.Confirm("b.xml");
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.pendingOverwrite, folder + "/b.xml");
    EXPECT_TRUE(chosen.empty());
    dialog.Confirm("b.xml"); // the answer yes
    EXPECT_EQ(chosen, folder + "/b.xml");

    OpenFor(FileDialogMode::Save);
    dialog.Confirm("Nowhere/level.xml");
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.message, "No such folder: " + folder + "/Nowhere");
    dialog.Cancel();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(dialog.IsOpen());
}

} // namespace

namespace {

// The places of the request (the shipped levels and the user's own) come first in every folder
// but their own, and a click on one goes there.
TEST_F(FileDialogTest, ListsThePlacesAndGoesToOne) {
    FileDialogRequest request;
    request.title = "Open File";
    request.filters = {{"XML Files", "*.xml"}};
    request.folder = folder;
    request.places = {folder + "/Sub/", folder + "/missing"};
    dialog.Open(
        request, [](const std::string&) {}, []() {});
    EXPECT_EQ(dialog.Entries(),
              (std::vector<std::string>{folder + "/Sub/", "../", "Sub/", "a.XML", "b.xml"}));
    dialog.Navigate(folder + "/Sub/");
    EXPECT_EQ(dialog.folder, folder + "/Sub");
    EXPECT_EQ(dialog.Entries(), (std::vector<std::string>{"../", "inner.xml"}));
}

// A name the field would have had to cut short (losing its extension) is refused, with a message
// short enough for the dialog whatever the name.
TEST_F(FileDialogTest, ANameOverTheLimitIsRefusedWithAShortMessage) {
    for (FileDialogMode mode : {FileDialogMode::Save, FileDialogMode::Open}) {
        OpenFor(mode);
        const std::string name = std::string(300, 'a') + ".xml";
        dialog.Confirm(name);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(dialog.message.rfind("Name too long: ", 0), 0u) << dialog.message;
        EXPECT_LT(dialog.message.size(), 80u);
        // One that fits still saves.
        if (mode == FileDialogMode::Save) {
            dialog.Confirm("short.xml");
            EXPECT_EQ(chosen, folder + "/short.xml");
        }
    }
}

} // namespace
