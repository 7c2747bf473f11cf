// SPDX-License-Identifier: GPL-3.0-or-later
#include "../gameplay/GameplayWorld.h"

#include "entities/Transform.h"
#include "graphics/Sprite.h"
#include "hazards/MovingPlatform.h"
#include "physics/RigidBody.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>
#include <vector>

using test::Body;
using test::Box;
using test::GameplayWorld;
using test::MusicCamera;
using test::Object;
using test::SpriteWith;
using test::TransformAt;

namespace {

// Tempo 960 with TotalBeat 4: slots of 0.0625 s, a two-second track is 8 bars. Beats on slots 2
// and 20 come at 0.125 s and 1.25 s.
std::string PlatformObject(const std::string& waypoints, const std::string& name = "MovingPlatform",
                           bool withBody = true) {
    // The waypoint text goes in after the two beats of the same component, so an empty string
    // gives a platform that has a schedule but no route. With withBody false the object lacks its
    // RigidBody.
    return Object(
        name, TransformAt(0, 0, 100, 20) + SpriteWith(1) + (withBody ? Body(false, true) : "") + Box(50, 10) +
                  "<Component Name=\"MovingPlatformID\" TotalBeat=\"4\" MoveSpeed=\"300\" Section=\"1\">\n"
                  "<Beat Name=\"Beat\" Beat=\"2\"/>\n<Beat Name=\"Beat\" Beat=\"20\"/>\n" +
                  waypoints + "</Component>\n");
}

// std::to_string writes six decimals, so 100 becomes "100.000000"; the reader has to accept that
// form.
std::string Waypoint(float x, float y) {
    return "<Waypoint Name=\"Waypoint\" PosX=\"" + std::to_string(x) + "\" PosY=\"" + std::to_string(y) +
           "\"/>\n";
}

// Loads one platform and keeps raw pointers to its entity and components. The loaded world owns
// them, so they hold only while that entity lives. Find has to succeed, because its result is
// dereferenced at once; PlatformObject's default name matches the name looked up.
struct PlatformWorld : GameplayWorld {
    explicit PlatformWorld(const std::string& waypoints) {
        Load(MusicCamera() + PlatformObject(waypoints));
        entity = Find("MovingPlatform");
        platform = entity->GetComponent<MovingPlatform>();
        body = entity->GetComponent<RigidBody>();
        sprite = entity->GetComponent<Sprite>();
    }
    // One sample of the platform, taken after a frame has run; red and alpha are entries 0 and 3
    // of the sprite's colour.
    struct Frame {
        float x;
        float vx;
        float vy;
        int state;
        float red;
        float alpha;
    };
    // Steps one frame at a time, so that each sample shows the state right after its frame.
    // GoogleTest allows one stdout capture at a time, so a caller must not hold another around
    // this call.
    std::vector<Frame> Run(int frames) {
        std::vector<Frame> seen;
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            seen.push_back({entity->transform->position.x, body->velocity.x, body->velocity.y,
                            platform->state, sprite->color[0], sprite->color[3]});
        }
        // Replaced on each call, so a search in it sees the output of the latest run alone.
        printed = testing::internal::GetCapturedStdout();
        return seen;
    }
    Entity* entity;
    MovingPlatform* platform;
    RigidBody* body;
    Sprite* sprite;
    std::string printed;
};

TEST(MovingPlatformTest, EachBeatSendsItToTheNextWaypointAtItsSpeedAndItStopsWithinTen) {
    PlatformWorld world(Waypoint(100, 0) + Waypoint(0, 0));
    EXPECT_TRUE(world.body->kinematics);
    EXPECT_FALSE(world.body->gravity);
    EXPECT_FALSE(world.body->staticObject);
    EXPECT_EQ(world.sprite->color[0], 0.7f);

    // About one second: long enough for the beat at 0.125 s and the whole trip, too short for the
    // beat at 1.25 s.
    const auto frames = world.Run(60);
    size_t start = 0;
    while (start < frames.size() && frames[start].vx == 0.0f) {
        ++start;
    }
    // If the platform never left, start would equal the size and the indexing below would run past
    // the end.
    ASSERT_LT(start, frames.size());
    EXPECT_EQ(frames[start].vx, 300.0f);
    EXPECT_EQ(frames[start].vy, 0.0f);
    EXPECT_EQ(frames[start].state, MovingPlatform::kMoving);
    for (size_t i = 0; i < start; ++i) {
        EXPECT_EQ(frames[i].x, 0.0f);
    }
    // Brightened during the warning, the brightening frozen while it moves.
    EXPECT_GT(frames[start].red, 0.71f);
    // The movement cuts the brightening short, so red is above its resting 0.7 but has not reached
    // 1.
    EXPECT_LT(frames[start].red, 1.0f);
    size_t stop = start;
    while (stop < frames.size() && frames[stop].vx != 0.0f) {
        EXPECT_EQ(frames[stop].red, frames[start].red);
        ++stop;
    }
    ASSERT_LT(stop, frames.size());
    EXPECT_EQ(frames[stop].state, MovingPlatform::kResting);
    // At 300 units per second a frame covers about 5 units, so roughly 18 frames bring it to 90
    // and the next one takes it inside the limit. That is why the frame count below is near 20 but
    // not exactly 20.
    EXPECT_GT(frames[stop].x, 90.0f);
    EXPECT_LE(frames[stop - 1].x, 90.0f) << "it stops on the first frame within 10 units";
    // 100 units at 300 per second: about 20 frames.
    EXPECT_NEAR(static_cast<float>(stop - start), 20.0f, 2.0f);
    // It stays there and dims back to grey within 0.3 s; alpha never changes.
    for (size_t i = stop; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].x, frames[stop].x);
        EXPECT_EQ(frames[i].alpha, 1.0f);
    }
    EXPECT_NEAR(frames.back().red, 0.7f, 0.01f);
    // The platform prints its unit direction when it sets off: from (0, 0) to (100, 0) that is (1,
    // 0, 0).
    EXPECT_NE(world.printed.find("<1 , 0 , 0>\n"), std::string::npos) << world.printed;

    // The second beat at 1.25 s sends it back to the second waypoint.
    const auto back = world.Run(60);
    // This run continues at about 1 s, so the beat is due some 15 frames in, which leaves about 45
    // for the way back.
    size_t leave = 0;
    while (leave < back.size() && back[leave].vx == 0.0f) {
        ++leave;
    }
    ASSERT_LT(leave, back.size());
    EXPECT_EQ(back[leave].vx, -300.0f);
    // It set off from beyond 90 and the target is x 0, so the same limit of 10 units now applies
    // from the other side.
    EXPECT_LT(back.back().x, 10.0f);
    EXPECT_EQ(back.back().vx, 0.0f);
    EXPECT_NE(world.printed.find("<-1 , 0 , 0>\n"), std::string::npos) << world.printed;
}

TEST(MovingPlatformTest, AWaypointWithinTenStopsItOnTheFrameItStarts) {
    // (3, 4) is 5 units from the start, already inside the limit of 10.
    PlatformWorld world(Waypoint(3, 4) + Waypoint(100, 0));
    const auto frames = world.Run(30);
    for (const auto& frame : frames) {
        EXPECT_EQ(frame.vx, 0.0f);
        EXPECT_EQ(frame.x, 0.0f);
    }
    // The index moves on although the platform did not, so the next beat would aim at (100, 0).
    EXPECT_EQ(world.platform->waypointIndex, 1) << "the beat was taken";
    EXPECT_EQ(world.platform->state, MovingPlatform::kResting);
    // The printed direction, 3/5 and 4/5, shows that a start did take place and was ended within
    // the same frame.
    EXPECT_NE(world.printed.find("<0.6 , 0.8 , 0>\n"), std::string::npos) << world.printed;
}

TEST(MovingPlatformTest, PausedOrEditedItTakesNoBeatAndKeepsItsColour) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "pause");
        PlatformWorld world(Waypoint(100, 0) + Waypoint(0, 0));
        if (editor) {
            MessageEditorOn on(true);
            world.Broadcast(on);
        } else {
            MessagePause on(false, true);
            world.Broadcast(on);
        }
        // The next test runs the same 40 frames without a message and finds one beat taken, so an
        // index of 0 here comes from the message.
        const auto frames = world.Run(40);
        for (const auto& frame : frames) {
            EXPECT_EQ(frame.x, 0.0f);
            EXPECT_EQ(frame.red, 0.7f);
        }
        EXPECT_EQ(world.platform->beatIndex, 0);
    }
}

TEST(MovingPlatformTest, ResetBeatsRewindsTheScheduleAndTheWaypoints) {
    PlatformWorld world(Waypoint(100, 0) + Waypoint(0, 0));
    // 40 frames pass the beat at 0.125 s but not the one at 1.25 s, so both indexes stand at 1.
    world.Run(40);
    ASSERT_EQ(world.platform->beatIndex, 1);
    ASSERT_EQ(world.platform->waypointIndex, 1);
    world.platform->ResetBeats();
    EXPECT_EQ(world.platform->beatIndex, 0);
    EXPECT_EQ(world.platform->waypointIndex, 0);
    // Slot 2 times 0.0625 s, the time of the first beat again.
    EXPECT_FLOAT_EQ(world.platform->nextBeatTime, 0.125f);
}

TEST(MovingPlatformTest, XmlKeepsItsOrderWithWaypointsLastAndCloneKeepsTheRoute) {
    tinyxml2::XMLDocument document;
    document.Parse(
        R"(<Component Name="MovingPlatformID" TotalBeat="4" NumOfBeats="9" MoveSpeed="120" Section="2">
        <Waypoint Name="Waypoint" PosX="5" PosY="-7.5"/>
        <Beat Name="Beat" Beat="3"/>
        <Waypoint Name="waypoint" PosX="1" PosY="1"/>
        <Waypoint Name="Waypoint" PosX="oops"/>
    </Component>)");
    MovingPlatform prototype;
    auto read = prototype.Deserialize(document.FirstChildElement());
    auto* platform = static_cast<MovingPlatform*>(read.get());
    EXPECT_EQ(platform->type, CT_MOVING_PLATFORM);
    EXPECT_EQ(platform->MoveSpeed, 120.0f);
    // The child named "waypoint" in lower case is skipped. The last one counts: its unreadable
    // PosX and absent PosY both become 0.
    ASSERT_EQ(platform->waypoints.size(), 2u);
    EXPECT_EQ(platform->waypoints[0], Vector3(5.0f, -7.5f, 0.0f));
    EXPECT_EQ(platform->waypoints[1], Vector3(0.0f, 0.0f, 0.0f));

    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    platform->Serialize(element);
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    // NumOfBeats is written from the beats held, 1 here, and not from the 9 that was read. Beats
    // come before waypoints although the input mixed them.
    EXPECT_STREQ(printer.CStr(), "<Component Name=\"MovingPlatformID\" TotalBeat=\"4\" NumOfBeats=\"1\" "
                                 "MoveSpeed=\"120\" Section=\"2\"><Beat Name=\"Beat\" Beat=\"3\"/>"
                                 "<Waypoint Name=\"Waypoint\" PosX=\"5\" PosY=\"-7.5\"/>"
                                 "<Waypoint Name=\"Waypoint\" PosX=\"0\" PosY=\"0\"/></Component>");

    // Sets running state as well as settings, to show which of it a clone takes over: state and
    // waypointIndex are kept, colour and target start afresh.
    platform->state = MovingPlatform::kMoving;
    platform->waypointIndex = 1;
    platform->colour[0] = 0.9f;
    platform->target = Vector3(5.0f, 5.0f, 0.0f);
    auto cloned = platform->Clone();
    auto* copy = static_cast<MovingPlatform*>(cloned.get());
    EXPECT_EQ(copy->state, MovingPlatform::kMoving);
    EXPECT_EQ(copy->waypointIndex, 1);
    EXPECT_EQ(copy->MoveSpeed, 120.0f);
    EXPECT_EQ(copy->waypoints, platform->waypoints);
    EXPECT_EQ(copy->beats, std::vector<int>{3});
    EXPECT_EQ(copy->colour[0], 0.0f);
    EXPECT_EQ(copy->target, Vector3());
    // A tween copied with its target would still point at the original's colour.
    EXPECT_EQ(copy->redTween.target, nullptr) << "tweens of its own";
}

TEST(MovingPlatformTest, APlatformWithoutWaypointsOrBodyStaysAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::string object;
        const char* line;
    };
    const Case cases[] = {
        {"no waypoints", PlatformObject(""),
         "MovingPlatform: \"MovingPlatform\" has no waypoints; it does not move\n"},
        {"no body", PlatformObject(Waypoint(100, 0), "MovingPlatform", false),
         "MovingPlatform: \"MovingPlatform\" has no RigidBody; it does not move\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayWorld world;
        world.Load(MusicCamera() + c.object);
        Entity* entity = world.Find("MovingPlatform");
        // Capturing starts after Load, so the expected line has to come from the running frames.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // 150 frames are about 2.5 s, past both beats and into the next loop, so a message
        // repeated per beat would break the exact comparison below.
        world.RunFrames(150);
        // Ends the stdout capture; the text itself is not needed.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(entity->transform->position, Vector3());
    }
}

} // namespace
