// SPDX-License-Identifier: GPL-3.0-or-later
// What the shipped levels promise a first-time player, read from the level files: both ends
// closed, a respawn point near the first obstacle of each kind, the first row of lights of each
// kind shown over solid ground behind a sign, and every music layer playing in the last third.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The tests below treat x as the object's middle and w as its full width, so its edges lie at x -
// w / 2 and x + w / 2.
struct Placed {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    std::string audio; // the AudioID's file, for looping layers
};

std::vector<Placed> ReadLevel(const std::string& path) {
    tinyxml2::XMLDocument doc;
    std::vector<Placed> out;
    // An unreadable file marks the test as failed but does not stop it. The caller gets an empty
    // list, in which First finds nothing.
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        ADD_FAILURE() << path << " cannot be read";
        return out;
    }
    for (auto* obj = doc.FirstChildElement("Object"); obj; obj = obj->NextSiblingElement("Object")) {
        Placed p;
        p.name = obj->Attribute("Name") ? obj->Attribute("Name") : "";
        for (auto* c = obj->FirstChildElement("Component"); c; c = c->NextSiblingElement("Component")) {
            const std::string kind = c->Attribute("Name") ? c->Attribute("Name") : "";
            if (kind == "TransformID") {
                p.x = c->FloatAttribute("PosX");
                p.y = c->FloatAttribute("PosY");
                p.w = c->FloatAttribute("ScaleX");
                p.h = c->FloatAttribute("ScaleY");
            } else if (kind == "AudioID" && c->IntAttribute("OneShot") == 0 && c->Attribute("filename")) {
                // IntAttribute gives 0 when OneShot is absent, so a sound without that attribute
                // counts as looping.
                p.audio = c->Attribute("filename");
            }
        }
        out.push_back(p);
    }
    return out;
}

// The order of layers matters: each one must start further right than the one before it.
struct Level {
    const char* file;
    const char* exit;
    const char* layers[3]; // drums, bass, lead
};

const Level kLevels[] = {
    {"Resources/Levels/TOLVEN - City.xml",
     "Exit",
     {"02.Drums_Loop_96bpm.ogg", "03.Bass_Loop_96bpm.ogg", "04.Lead_Loop_96bpm.ogg"}},
    {"Resources/Levels/TOLVEN - Carnival.xml",
     "Exit2",
     {"Carnival_Drums_Loop_134bpm.ogg", "Carnival_Bass_Loop_134bpm.ogg", "Carnival_Lead_Loop_134bpm.ogg"}},
    {"Resources/Levels/TOLVEN-Gold.xml",
     "Exit3",
     {"Gold_Drums_Loop_118bpm.ogg", "Gold_Bass_Loop_118bpm.ogg", "Gold_Lead_Loop_118bpm.ogg"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Level's namespace.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Level& level, std::ostream* out) {
    *out << level.file;
}

// Picks by position, not by order in the file: of objects at 500, 200 and 900 it gives the one at
// 200. On a tie the earlier entry stays. The pointer leads into the given list, which must outlive
// it, and is null if the name does not occur.
const Placed* First(const std::vector<Placed>& level, const std::string& name) {
    const Placed* first = nullptr;
    for (const Placed& p : level) {
        if (p.name == name && (!first || p.x < first->x)) {
            first = &p;
        }
    }
    return first;
}

class ShippedLayoutTest : public testing::TestWithParam<Level> {};

TEST_P(ShippedLayoutTest, BothEndsAreWallsTallerThanAJump) {
    const std::vector<Placed> level = ReadLevel(GetParam().file);
    const Placed* player = First(level, "PLAYER");
    const Placed* exit = First(level, GetParam().exit);
    ASSERT_TRUE(player && exit);
    bool left = false, right = false;
    for (const Placed& p : level) {
        if (p.name == "Ground" && p.h >= 1000) {
            // Compares edges, not middles. With the player at 0, a wall at -100 that is 100 wide
            // ends at -50, left of -24, and counts. On the other side, an exit at 5000 that is 200
            // wide needs a wall starting at 5100 or beyond.
            left = left || p.x + p.w / 2 <= player->x - 24;
            right = right || p.x - p.w / 2 >= exit->x + exit->w / 2;
        }
    }
    EXPECT_TRUE(left) << "no wall left of the start";
    EXPECT_TRUE(right) << "no wall past the exit";
}

TEST_P(ShippedLayoutTest, TheFirstObstacleOfEachKindHasARespawnPointWithinAScreen) {
    const std::vector<Placed> level = ReadLevel(GetParam().file);
    for (const char* kind : {"Lantern", "DanceFloorTile", "MovingPlatform", "Moths", "Cat", "PINGU"}) {
        const Placed* first = First(level, kind);
        if (!first) {
            continue;
        }
        // The start counts as the first respawn point. With the start at 0, checkpoints at 1500
        // and 4000 and an obstacle at 3000, nearest becomes 1500 and the distance is 1500. The
        // checkpoint at 4000 lies past the obstacle and is ignored.
        float nearest = First(level, "PLAYER")->x;
        for (const Placed& p : level) {
            if (p.name == "CheckPoint" && p.x < first->x) {
                nearest = std::max(nearest, p.x);
            }
        }
        // The camera shows about 2,020 units: the respawn point is on the screen the obstacle is.
        EXPECT_LT(first->x - nearest, 2020.0f) << kind;
    }
}

TEST_P(ShippedLayoutTest, TheFirstRowOfEachKindIsShownOverSolidGroundBehindASign) {
    const std::vector<Placed> level = ReadLevel(GetParam().file);
    for (const char* kind : {"Lantern", "DanceFloorTile"}) {
        const Placed* first = First(level, kind);
        if (!first) {
            continue;
        }
        // The nearest thing under the first light is ground (a fall costs a step), not a dead zone.
        const Placed* below = nullptr;
        for (const Placed& p : level) {
            const bool under = std::fabs(p.x - first->x) <= p.w / 2 && p.y < first->y;
            // Keeps the highest candidate. With a light at y 300, ground at 100 and a dead zone at
            // -200, below ends as the ground and the drop is 200, inside the limit of 220.
            if (under && (p.name == "Ground" || p.name == "DeadZone") && (!below || p.y > below->y)) {
                below = &p;
            }
        }
        ASSERT_TRUE(below) << kind << " over nothing";
        EXPECT_EQ(below->name, "Ground") << kind;
        EXPECT_LT(first->y - below->y, 220.0f) << kind << ": deeper than a jump";
        bool sign = false;
        for (const Placed& p : level) {
            sign = sign || (p.name == "Sign" && p.x < first->x && first->x - p.x < 1000.0f);
        }
        EXPECT_TRUE(sign) << "no sign before the first " << kind;
    }
}

TEST_P(ShippedLayoutTest, TheLayersComeInOneAfterAnotherAndAllPlayThroughTheLastThird) {
    const std::vector<Placed> level = ReadLevel(GetParam().file);
    const Placed* exit = First(level, GetParam().exit);
    ASSERT_TRUE(exit);
    float previousStart = -std::numeric_limits<float>::infinity();
    for (const char* layer : GetParam().layers) {
        // Start and end begin crossed, so a layer placed nowhere leaves start above end, and one
        // placed once makes them equal. The single strict comparison after the loop catches both.
        float start = std::numeric_limits<float>::infinity();
        float end = -std::numeric_limits<float>::infinity();
        for (const Placed& p : level) {
            if (p.audio == layer) {
                start = std::min(start, p.x);
                end = std::max(end, p.x);
            }
        }
        ASSERT_LT(start, end) << layer << " is placed nowhere or once";
        EXPECT_GT(start, previousStart) << layer << " comes in with the one before it";
        // With the exit at 9000, a layer must start by 6000 and have its last entity past 6980.
        EXPECT_LE(start, exit->x * 2 / 3) << layer << " comes in after the last third began";
        // A layer is loud while its entity is on screen: the last one is near the exit.
        EXPECT_GT(end, exit->x - 2020.0f) << layer << " stops before the exit";
        previousStart = start;
    }
}

// The path cannot serve as a test name because of its slashes. A file that matches neither City
// nor Carnival is called Gold, so a fourth level needs a branch of its own: two cases may not
// share a name.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLayoutTest, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<Level>& param) {
                             const std::string file = param.param.file;
                             return std::string(file.find("City") != std::string::npos       ? "City"
                                                : file.find("Carnival") != std::string::npos ? "Carnival"
                                                                                             : "Gold");
                         });

} // namespace
