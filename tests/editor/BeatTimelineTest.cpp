// SPDX-License-Identifier: GPL-3.0-or-later
// The beat timeline worked with the mouse: slots clicked on and off end up as the obstacle's
// "Beat" children in the saved file, the other obstacles are its lanes, and a lane's click
// selects it. The arithmetic it draws by is checked on its own.
#include "editor/BeatTimeline.h"
#include "EditorFileLevel.h"
#include "editor/Editor.h"
#include "entities/EntityManager.h"
#include "hazards/AlternatingLights.h"
#include "hazards/Hazard.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace {

using beat_timeline::kWindowTitle;

class BeatTimelineTest : public editor_test::EditorFileLevelTest {
protected:
    void SetUp() override {
        EditorFileLevelTest::SetUp();
        Editor::beatTimelineOpen = true;
        Load(test::DataPath("editor/beat_timeline.xml"));
    }
    void TearDown() override {
        Editor::beatTimelineOpen = false;
        EditorFileLevelTest::TearDown();
    }
    Hazard* Schedule(const std::string& name) {
        Entity* entity = manager.FindByName(name);
        return entity ? beat_timeline::ScheduleOf(*entity) : nullptr;
    }
};

// The "Beat" values under the named entity's component element, in file order.
std::vector<int> SavedBeats(const std::string& path, const std::string& entity,
                            const std::string& component) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    std::vector<int> beats;
    for (const tinyxml2::XMLElement* object = document.FirstChildElement("Object"); object;
         object = object->NextSiblingElement("Object")) {
        if (entity != object->Attribute("Name")) {
            continue;
        }
        for (const tinyxml2::XMLElement* part = object->FirstChildElement("Component"); part;
             part = part->NextSiblingElement("Component")) {
            if (component != part->Attribute("Name")) {
                continue;
            }
            for (const tinyxml2::XMLElement* beat = part->FirstChildElement("Beat"); beat;
                 beat = beat->NextSiblingElement("Beat")) {
                beats.push_back(beat->IntAttribute("Beat", -1));
            }
        }
    }
    return beats;
}

TEST_F(BeatTimelineTest, ClickedSlotsAreTheBeatsTheSaveWrites) {
    editor.selectedEntity = manager.FindByName("Lantern");
    // TotalBeat 2: the loop is 16 slots, and no slot past it is drawn.
    ASSERT_TRUE(Locate(kWindowTitle, "slot 15"));
    EXPECT_FALSE(Locate(kWindowTitle, "slot 16"));
    // On: 5 (between the file's 3 and 7), 0 (the loop's start) and 15 (its end); off: 3.
    for (const char* slot : {"slot 5", "slot 3", "slot 0", "slot 15"}) {
        ASSERT_TRUE(ClickWidget(kWindowTitle, slot));
    }
    EXPECT_EQ(Schedule("Lantern")->beats, (std::vector<int>{0, 5, 7, 15}));
    // Play goes on from the edited world: its warnings are half a slot before each beat, the
    // one of slot 0 at the end of the loop.
    EXPECT_EQ(Schedule("Lantern")->warningSlots, (std::vector<float>{15.5f, 4.5f, 6.5f, 14.5f}));

    const std::string saved = test::TempDir() + "/saved.xml";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(editor.WriteLevel(saved));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SavedBeats(saved, "Lantern", "AlternatingLightsID"), (std::vector<int>{0, 5, 7, 15}));
    // The other obstacles keep theirs.
    EXPECT_EQ(SavedBeats(saved, "Moths", "RotatingMothsID"), (std::vector<int>{6, 9}));

    // A second click takes a beat off again; the file read back has the list the timeline shows.
    ASSERT_TRUE(ClickWidget(kWindowTitle, "slot 15"));
    ASSERT_TRUE(editor.WriteLevel(saved));
    EXPECT_EQ(SavedBeats(saved, "Lantern", "AlternatingLightsID"), (std::vector<int>{0, 5, 7}));
}

TEST_F(BeatTimelineTest, OtherObstaclesAreLanesAndALaneClickSelectsIt) {
    editor.selectedEntity = manager.FindByName("Lantern");
    std::vector<std::string> lanes;
    for (const std::string& id : Drawn(kWindowTitle)) {
        if (id.rfind("lane ", 0) == 0) {
            lanes.push_back(id);
        }
    }
    // Every obstacle but the selected one, in the level's order; the camera and the ground have
    // no beats.
    EXPECT_EQ(lanes, (std::vector<std::string>{"lane Moths (ID 4)", "lane Dancer (ID 5)"}));

    ASSERT_TRUE(ClickWidget(kWindowTitle, "lane Moths (ID 4)"));
    EXPECT_EQ(editor.selectedEntity, manager.FindByName("Moths"));
    // Now the moths' 32 slots are drawn and the lantern is a lane.
    EXPECT_TRUE(Locate(kWindowTitle, "slot 31"));
    EXPECT_TRUE(Locate(kWindowTitle, "lane Lantern (ID 3)"));
    EXPECT_FALSE(Locate(kWindowTitle, "lane Moths (ID 4)"));

    // With no obstacle selected there are no slots to click, and every obstacle has its lane.
    editor.selectedEntity = manager.FindByName("Ground");
    const std::vector<std::string> ids = Drawn(kWindowTitle);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"lane Lantern (ID 3)", "lane Moths (ID 4)", "lane Dancer (ID 5)"}));
}

TEST_F(BeatTimelineTest, ClosedWindowDrawsNothing) {
    editor.selectedEntity = manager.FindByName("Lantern");
    Editor::beatTimelineOpen = false;
    EXPECT_TRUE(Drawn(kWindowTitle).empty());
}

TEST(BeatTimelineRules, ToggleKeepsAnOrderedListInOrder) {
    struct Case {
        std::vector<int> before;
        int slot;
        std::vector<int> after;
        bool added;
    } const cases[] = {
        {{3, 7}, 5, {3, 5, 7}, true},
        {{3, 7}, 0, {0, 3, 7}, true},
        {{3, 7}, 9, {3, 7, 9}, true},
        {{}, 4, {4}, true},
        {{3, 7}, 3, {7}, false},
        // A slot listed twice fires twice on nothing; one click takes both.
        {{3, 3, 7}, 3, {7}, false},
    };
    for (const Case& c : cases) {
        AlternatingLights lights;
        lights.TotalBeat = 2;
        lights.beats = c.before;
        EXPECT_EQ(beat_timeline::ToggleBeat(lights, c.slot), c.added) << c.slot;
        EXPECT_EQ(lights.beats, c.after) << c.slot;
    }
}

TEST(BeatTimelineRules, LoopAndTogetherness) {
    // 96 bpm: a bar is 2.5 s, the 8-bar loop 20 s; the playhead wraps with the loop.
    EXPECT_FLOAT_EQ(beat_timeline::LoopFraction(5.0f, 96), 0.25f);
    EXPECT_FLOAT_EQ(beat_timeline::LoopFraction(25.0f, 96), 0.25f);
    EXPECT_FLOAT_EQ(beat_timeline::LoopFraction(10.0f, 120), 10.0f / 16.0f);
    EXPECT_FLOAT_EQ(beat_timeline::LoopFraction(3.0f, 0), 0.0f);
    // Slots of different sizes meet when they start at the same moment of the bar.
    EXPECT_TRUE(beat_timeline::BeatsTogether(3, 2, 6, 4));
    EXPECT_TRUE(beat_timeline::BeatsTogether(0, 2, 0, 8));
    EXPECT_FALSE(beat_timeline::BeatsTogether(3, 2, 5, 4));
    EXPECT_FALSE(beat_timeline::BeatsTogether(3, 2, 3, 4));
    EXPECT_FALSE(beat_timeline::BeatsTogether(0, 0, 0, 4));

    AlternatingLights lights;
    lights.TotalBeat = 4;
    EXPECT_EQ(beat_timeline::LoopSlots(lights), 32);
    lights.TotalBeat = 0;
    EXPECT_EQ(beat_timeline::LoopSlots(lights), 0);
}

} // namespace
