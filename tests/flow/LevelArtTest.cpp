// SPDX-License-Identifier: GPL-3.0-or-later
// What the playable levels draw, read from the shipped files: art at its own scale along the
// dead zones, and the moths' arm and pivot turning with them.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Paths are relative to the working directory. Both tests below go through the whole list, so a
// level added here must meet the dead zone rules and the moths' rules alike.
const char* const kPlayableLevels[] = {"Resources/Levels/TOLVEN - City.xml",
                                       "Resources/Levels/TOLVEN - Carnival.xml",
                                       "Resources/Levels/TOLVEN-Gold.xml"};

// Looks only at the object's direct children, so a component of a nested object is not taken for
// its parent's. The first match wins; without one the result is null, which callers use as the
// answer "has none".
const tinyxml2::XMLElement* ComponentOf(const tinyxml2::XMLElement* object, const char* name) {
    for (const tinyxml2::XMLElement* c = object->FirstChildElement("Component"); c;
         c = c->NextSiblingElement("Component")) {
        if (c->Attribute("Name", name)) {
            return c;
        }
    }
    return nullptr;
}

// An object without a transform gives NAN, which fails every equality and ordering check made on
// it here. A transform that merely lacks the key gives 0, tinyxml2's default, so a left-out
// position passes a check against zero.
float Key(const tinyxml2::XMLElement* object, const char* key) {
    const tinyxml2::XMLElement* transform = ComponentOf(object, "TransformID");
    return transform ? transform->FloatAttribute(key) : NAN;
}

bool HasCollider(const tinyxml2::XMLElement* object) {
    return ComponentOf(object, "AABBColliderID") || ComponentOf(object, "CircleColliderID");
}

// The dead zones' spikes are tiles at the texture's size (128 x 32) side by side under every box,
// and the boxes draw nothing themselves: stretched, the spikes became flat mounds.
TEST(LevelArtTest, DeadZoneSpikesAreTiledAtTheirOwnSizeAlongEveryBox) {
    for (const char* path : kPlayableLevels) {
        SCOPED_TRACE(path);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(path), tinyxml2::XML_SUCCESS) << "run from the repository root";
        // One piece of spike art by its centre; used is set once some dead zone claims it.
        struct Tile {
            float x, y;
            bool used = false;
        };
        std::vector<const tinyxml2::XMLElement*> zones;
        std::vector<Tile> tiles;
        // Zones and tiles are gathered first, since the file may list a tile before or after its
        // box.
        for (const tinyxml2::XMLElement* o = doc.FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object")) {
            const std::string name = o->Attribute("Name") ? o->Attribute("Name") : "";
            if (name == "DeadZone") {
                EXPECT_EQ(ComponentOf(o, "SpriteID"), nullptr)
                    << "a dead zone's box draws no stretched sprite";
                zones.push_back(o);
            } else if (name == "DeadZoneArt") {
                const tinyxml2::XMLElement* sprite = ComponentOf(o, "SpriteID");
                ASSERT_NE(sprite, nullptr);
                EXPECT_STREQ(sprite->Attribute("TextureName"), "DeadZone.png");
                EXPECT_EQ(Key(o, "ScaleX"), 128.0f);
                EXPECT_EQ(Key(o, "ScaleY"), 32.0f);
                EXPECT_FALSE(HasCollider(o)) << "the art hurts nobody; the box does";
                tiles.push_back({Key(o, "PosX"), Key(o, "PosY")});
            }
        }
        ASSERT_FALSE(zones.empty());
        for (const tinyxml2::XMLElement* zone : zones) {
            // The position is the box's centre and the scale its full width: PosX 1000 with ScaleX
            // 300 spans 850 to 1150.
            const float left = Key(zone, "PosX") - Key(zone, "ScaleX") / 2;
            const float right = Key(zone, "PosX") + Key(zone, "ScaleX") / 2;
            std::vector<float> xs;
            for (Tile& tile : tiles) {
                // 64 is half a tile. The comparisons are strict, so a tile that only touches the
                // box's end is not counted. The heights must be exactly equal.
                if (tile.y == Key(zone, "PosY") && tile.x + 64 > left && tile.x - 64 < right) {
                    xs.push_back(tile.x);
                    tile.used = true;
                }
            }
            // File order need not run left to right, while the end checks and the neighbour
            // distances below rely on it.
            std::sort(xs.begin(), xs.end());
            SCOPED_TRACE("the dead zone at x " + std::to_string(Key(zone, "PosX")));
            ASSERT_FALSE(xs.empty());
            EXPECT_LE(xs.front() - 64, left) << "spikes from the box's left end";
            EXPECT_GE(xs.back() + 64, right) << "to its right end";
            // For a box from 850 to 1150 the limit is 428: three tiles (384) pass, while four
            // (512), hanging over both ends, fail.
            EXPECT_LT(128.0f * xs.size(), right - left + 128) << "less than a tile to spare";
            for (size_t i = 1; i < xs.size(); ++i) {
                // Positions are written with six digits: far along a level that is a hundredth.
                EXPECT_NEAR(xs[i] - xs[i - 1], 128.0f, 0.05f)
                    << "tiles side by side, without gaps or overlaps";
            }
        }
        // Runs after all zones of the level, because a tile may belong to any of them.
        EXPECT_TRUE(std::all_of(tiles.begin(), tiles.end(), [](const Tile& t) { return t.used; }))
            << "spikes without a deadly box under them";
    }
}

// Each turning moths entity holds a drawn arm reaching both moths and a pivot at its centre,
// behind the moths and without colliders: only the moths hurt.
TEST(LevelArtTest, EveryMothsPairTurnsOnAVisibleArmAndPivot) {
    int pairs = 0;
    for (const char* path : kPlayableLevels) {
        SCOPED_TRACE(path);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile(path), tinyxml2::XML_SUCCESS) << "run from the repository root";
        for (const tinyxml2::XMLElement* o = doc.FirstChildElement("Object"); o;
             o = o->NextSiblingElement("Object")) {
            if (!ComponentOf(o, "RotatingMothsID")) {
                continue;
            }
            ++pairs;
            const tinyxml2::XMLElement* arm = nullptr;
            const tinyxml2::XMLElement* pivot = nullptr;
            std::vector<const tinyxml2::XMLElement*> moths;
            for (const tinyxml2::XMLElement* c = o->FirstChildElement("Object"); c;
                 c = c->NextSiblingElement("Object")) {
                const std::string name = c->Attribute("Name") ? c->Attribute("Name") : "";
                if (name == "MothArm") {
                    arm = c;
                } else if (name == "MothPivot") {
                    pivot = c;
                } else {
                    // Any child object with another name counts as a moth, so an extra part fails
                    // the count of two below.
                    moths.push_back(c);
                }
            }
            ASSERT_NE(arm, nullptr);
            ASSERT_NE(pivot, nullptr);
            ASSERT_EQ(moths.size(), 2u);
            for (const tinyxml2::XMLElement* part : {arm, pivot}) {
                EXPECT_NE(ComponentOf(part, "SpriteID"), nullptr);
                EXPECT_FALSE(HasCollider(part));
                EXPECT_EQ(Key(part, "PosX"), 0.0f) << "centred on the turning point";
                EXPECT_EQ(Key(part, "PosY"), 0.0f);
                for (const tinyxml2::XMLElement* moth : moths) {
                    // A smaller Z is farther back; with the check after this loop the order is
                    // arm, pivot, moths.
                    EXPECT_LT(Key(part, "PosZ"), Key(moth, "PosZ")) << "drawn behind the moths";
                }
            }
            EXPECT_LT(Key(arm, "PosZ"), Key(pivot, "PosZ")) << "the hub over the rod";
            for (const tinyxml2::XMLElement* moth : moths) {
                EXPECT_EQ(Key(moth, "PosY"), 0.0f);
                // The absolute value serves either side: moths at -60 and 60 both ask for an arm
                // 120 wide.
                EXPECT_FLOAT_EQ(std::fabs(Key(moth, "PosX")) * 2, Key(arm, "ScaleX"))
                    << "the arm reaches each moth";
                EXPECT_TRUE(HasCollider(moth));
            }
        }
    }
    // Counted over all levels together, so a level may have no pair, but the test cannot pass
    // without having checked one.
    EXPECT_GT(pairs, 0);
}

} // namespace
