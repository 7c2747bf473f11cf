// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/RigidBody.h"
#include "engine/Engine.h"
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>

namespace {

// An entity with a Transform at the origin and a rigid body, owned by the test.
struct BodyOnEntity {
    // The entity takes ownership of both components through unique_ptr, and the raw pointers kept
    // here are only views that stay valid while this struct lives. InitializeComponents runs last,
    // once both components are attached and the mass is set.
    BodyOnEntity() {
        entity.name = "Ball";
        auto* t = new Transform();
        t->scale = Vector3(1, 1, 1);
        entity.AttachComponent(std::unique_ptr<Component>(t));
        body = new RigidBody();
        // SetMass fills inverseMass along with mass, here 1 / 10 = 0.1, which is the factor the
        // expected velocities below use.
        body->SetMass(10.0f);
        entity.AttachComponent(std::unique_ptr<Component>(body));
        entity.InitializeComponents();
        transform = t;
    }
    Entity entity;
    Transform* transform = nullptr;
    RigidBody* body = nullptr;
};

// Wraps the attributes in a single Component element and reads it through a throwaway prototype,
// so each test covers the same path as a file load. Stdout is captured around the read because the
// creation line is itself checked, exactly and with its newline.
std::unique_ptr<RigidBody> ReadBody(const std::string& attributes) {
    tinyxml2::XMLDocument document;
    const std::string text = "<Component Name=\"RigidBodyID\" " + attributes + "/>";
    EXPECT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
    RigidBody prototype;
    testing::internal::CaptureStdout();
    std::unique_ptr<Component> read = prototype.Deserialize(document.FirstChildElement());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rigidBody created\n");
    // Ownership moves from the base pointer to the derived one. The cast is unchecked, so it
    // relies on RigidBody's Deserialize handing back a RigidBody.
    return std::unique_ptr<RigidBody>(static_cast<RigidBody*>(read.release()));
}

// The text in what becomes the test name through ParamName, so it must differ between the cases of
// one suite.
struct SliceCase {
    const char* what;
    float dt;
    float expectedTime; // seconds the body actually moved for
};

class RigidBodySliceTest : public ::testing::TestWithParam<SliceCase> {};

TEST_P(RigidBodySliceTest, MovesByVelocityTimesTheSlicedTime) {
    BodyOnEntity world;
    world.body->velocity = Vector3(100.0f, -50.0f, 2.0f);
    world.body->Update(GetParam().dt);
    const float t = GetParam().expectedTime;
    EXPECT_NEAR(world.transform->position.x, 100.0f * t, 1e-4f);
    EXPECT_NEAR(world.transform->position.y, -50.0f * t, 1e-4f);
    EXPECT_NEAR(world.transform->position.z, 2.0f * t, 1e-5f);
    // Without force the velocity is untouched.
    EXPECT_EQ(world.body->velocity, Vector3(100.0f, -50.0f, 2.0f));
}

// A remainder is dropped only after at least one full slice: 0.01666 loses 0.00066 and 0.05 loses
// 0.002, while 0.01 is shorter than a slice and is used whole.
INSTANTIATE_TEST_SUITE_P(Frames, RigidBodySliceTest,
                         ::testing::Values(SliceCase{"engine step is one slice of 0.016", 0.01666f, 0.016f},
                                           SliceCase{"0.05 is three slices, 0.002 dropped", 0.05f, 0.048f},
                                           SliceCase{"exactly one slice", 0.016f, 0.016f},
                                           SliceCase{"short step taken whole", 0.01f, 0.01f},
                                           SliceCase{"zero step does nothing", 0.0f, 0.0f}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

TEST(RigidBodyTest, ThreeSlicesOfGravityForAFiftyMillisecondFrame) {
    BodyOnEntity world;
    world.body->gravity = true;
    world.body->Update(0.05f);
    // Three kicks of 981 x 0.1 x 0.016 each; the position follows each new velocity.
    const float kick = -981.0f * 0.1f * 0.016f;
    EXPECT_NEAR(world.body->velocity.y, 3.0f * kick, 1e-4f);
    // The velocity is 1, 2 and then 3 kicks when each slice moves the body, so the sum is 6 kicks
    // x 0.016, about -0.1507. Moving before the kick would give 0 + 1 + 2 = 3 kicks, half the
    // distance.
    EXPECT_NEAR(world.transform->position.y, (1.0f + 2.0f + 3.0f) * kick * 0.016f, 1e-5f);
}

TEST(RigidBodyTest, GravityFromRestReadFromAFileWithoutMass) {
    // No mass attribute is given, so the read has to supply both the default mass and its matching
    // inverse; without the inverse, gravity would have no effect.
    std::unique_ptr<RigidBody> read = ReadBody("gravity=\"true\" staticObj=\"false\"");
    EXPECT_FLOAT_EQ(read->mass, 10.0f);
    EXPECT_FLOAT_EQ(read->inverseMass, 0.1f);

    Entity entity;
    auto* transform = new Transform();
    entity.AttachComponent(std::unique_ptr<Component>(transform));
    // The raw pointer is taken before the move below, because read is null once the entity owns
    // the body.
    RigidBody* body = read.get();
    entity.AttachComponent(std::move(read));
    entity.InitializeComponents();

    body->Update(kFixedStep);
    // One slice from rest gives v = -1.5696 and y = -1.5696 x 0.016, about -0.0251.
    const float expectedVelocity = -981.0f * 0.1f * 0.016f;
    EXPECT_FLOAT_EQ(body->velocity.y, expectedVelocity);
    EXPECT_FLOAT_EQ(transform->position.y, expectedVelocity * 0.016f);
    EXPECT_EQ(body->velocity.x, 0.0f);
    EXPECT_EQ(transform->position.x, 0.0f);
    // The gravity force does not pile up between steps.
    EXPECT_EQ(body->force, Vector3());
}

TEST(RigidBodyTest, AForceActsInExactlyOneStep) {
    BodyOnEntity world;
    world.body->force = Vector3(50.0f, 0.0f, 0.0f);
    world.body->Update(kFixedStep);
    // 50 x 0.1 x 0.016 = 0.08. Gravity is not switched on here, so this force is the only source
    // of acceleration.
    EXPECT_FLOAT_EQ(world.body->velocity.x, 50.0f * 0.1f * 0.016f);
    EXPECT_EQ(world.body->force, Vector3());
    const float afterOne = world.body->velocity.x;
    world.body->Update(kFixedStep);
    // Update cleared the force in the first step, so a second step must leave the velocity as it
    // was; a force left in place would take it to 0.16.
    EXPECT_FLOAT_EQ(world.body->velocity.x, afterOne);
}

// id picks the message to send, while paused and lost say which flag of a MessagePause is raised.
struct FreezeCase {
    const char* what;
    MessageId id;
    bool paused, lost, editorOn;
};

class RigidBodyFreezeTest : public ::testing::TestWithParam<FreezeCase> {};

// Gravity and a sideways velocity are both set, so a body that was not frozen would show it in two
// ways: ten steps would add downward speed and move x by 30 x 0.016 x 10 = 4.8.
TEST_P(RigidBodyFreezeTest, KeepsVelocityAndPlaceUntilReleased) {
    const FreezeCase& c = GetParam();
    BodyOnEntity world;
    world.body->gravity = true;
    world.body->velocity = Vector3(30.0f, 0.0f, 0.0f);

    auto send = [&](bool on) {
        if (c.id == MSG_EDITOR) {
            MessageEditorOn message(on);
            world.body->SendMessage(message);
        } else {
            // With on false both flags are false, so the same call releases either case. For
            // "focus lost" it sends (false, true) and later (false, false).
            MessagePause message(on && c.paused, on && c.lost);
            world.body->SendMessage(message);
        }
    };
    send(true);
    for (int i = 0; i < 10; ++i) {
        world.body->Update(kFixedStep);
    }
    EXPECT_EQ(world.body->velocity, Vector3(30.0f, 0.0f, 0.0f)) << c.what;
    EXPECT_EQ(world.transform->position, Vector3()) << c.what;

    send(false);
    world.body->Update(kFixedStep);
    // Frozen time is not made up afterwards: the first step after release moves x by one slice,
    // 0.48, and not by eleven slices, 5.28.
    EXPECT_FLOAT_EQ(world.transform->position.x, 30.0f * 0.016f) << c.what;
    EXPECT_LT(world.body->velocity.y, 0.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Messages, RigidBodyFreezeTest,
                         ::testing::Values(FreezeCase{"paused", MSG_PAUSE, true, false, false},
                                           FreezeCase{"focus lost", MSG_PAUSE, false, true, false},
                                           FreezeCase{"editor on", MSG_EDITOR, false, false, true}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

// Goes from text to body to element and back to a body. The flags are given in mixed spellings
// (YES, 1, no) to show that they are accepted on reading but written back as plain true or false.
TEST(RigidBodyXmlTest, ReadsEveryKeyAndWritesThemBackInOrder) {
    std::unique_ptr<RigidBody> read =
        ReadBody("mass=\"4\" restitution=\"0.5\" staticFriction=\"0.25\" dynamicFriction=\"0.125\" "
                 "gravity=\"YES\" kinematics=\"1\" staticObj=\"false\" discreteCollision=\"no\"");
    EXPECT_FLOAT_EQ(read->mass, 4.0f);
    EXPECT_FLOAT_EQ(read->inverseMass, 0.25f);
    EXPECT_FLOAT_EQ(read->restitution, 0.5f);
    EXPECT_FLOAT_EQ(read->staticFriction, 0.25f);
    EXPECT_FLOAT_EQ(read->dynamicFriction, 0.125f);
    EXPECT_TRUE(read->gravity);
    EXPECT_TRUE(read->kinematics);
    EXPECT_FALSE(read->staticObject);
    EXPECT_FALSE(read->discreteCollision);
    EXPECT_EQ(read->type, CT_RIGID_BODY);

    tinyxml2::XMLDocument document;
    // The document owns the element, so it has to outlive every use of it, including the second
    // read below.
    tinyxml2::XMLElement* element = document.NewElement("Component");
    document.InsertEndChild(element);
    read->Serialize(element);
    std::vector<std::string> names;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        names.push_back(std::string(a->Name()) + "=" + a->Value());
    }
    // Comparing the whole list checks names, values and order together, and would also catch an
    // extra attribute. The inverse mass is not written.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Name=RigidBodyID", "mass=4", "restitution=0.5",
                                        "staticFriction=0.25", "dynamicFriction=0.125", "gravity=true",
                                        "kinematics=true", "staticObj=false", "discreteCollision=false"}));

    RigidBody prototype;
    testing::internal::CaptureStdout();
    auto again = prototype.Deserialize(element);
    testing::internal::GetCapturedStdout();
    auto* body = static_cast<RigidBody*>(again.get());
    EXPECT_FLOAT_EQ(body->mass, read->mass);
    // Since the inverse is not among the written attributes, equality here shows that the read
    // derives it again from mass 4 as 0.25.
    EXPECT_FLOAT_EQ(body->inverseMass, read->inverseMass);
    EXPECT_FLOAT_EQ(body->restitution, read->restitution);
    EXPECT_FLOAT_EQ(body->staticFriction, read->staticFriction);
    EXPECT_FLOAT_EQ(body->dynamicFriction, read->dynamicFriction);
    EXPECT_EQ(body->gravity, read->gravity);
    EXPECT_EQ(body->kinematics, read->kinematics);
    EXPECT_EQ(body->staticObject, read->staticObject);
    EXPECT_EQ(body->discreteCollision, read->discreteCollision);
}

// Covers three kinds of bad value, a word for a number, an unknown word for a flag and an empty
// string, beside keys that are absent. staticObject and discreteCollision default to true, so
// leaving them out does not mean false.
TEST(RigidBodyXmlTest, MissingOrBadKeysKeepTheDefaults) {
    std::unique_ptr<RigidBody> read = ReadBody("mass=\"heavy\" gravity=\"maybe\" restitution=\"\"");
    EXPECT_FLOAT_EQ(read->mass, 10.0f);
    EXPECT_FLOAT_EQ(read->inverseMass, 0.1f);
    EXPECT_FALSE(read->gravity);
    EXPECT_FALSE(read->kinematics);
    EXPECT_TRUE(read->staticObject);
    EXPECT_TRUE(read->discreteCollision);
    EXPECT_EQ(read->restitution, 0.0f);
}

// The mass is kept as text so that the parsing is tested along with the inversion.
struct MassCase {
    const char* what;
    const char* text;
};

class RigidBodyMassTest : public ::testing::TestWithParam<MassCase> {};

TEST_P(RigidBodyMassTest, AMassWithoutInverseTakesNoAccelerationAndIsReported) {
    std::unique_ptr<RigidBody> read =
        ReadBody(std::string("mass=\"") + GetParam().text + "\" gravity=\"true\"");
    EXPECT_EQ(read->inverseMass, 0.0f);

    Entity entity;
    entity.name = "Heavy Crate";
    auto* transform = new Transform();
    transform->position = Vector3(5, 6, 0);
    entity.AttachComponent(std::unique_ptr<Component>(transform));
    RigidBody* body = read.get();
    // An outside force is added to gravity, so both sources of acceleration must be cancelled by
    // the zero inverse.
    body->force = Vector3(100, 0, 0);
    entity.AttachComponent(std::move(read));
    // The report comes from initialisation, not from the read, which is why the entity's name, set
    // earlier, can appear in it.
    testing::internal::CaptureStderr();
    entity.InitializeComponents();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"Heavy Crate\""), std::string::npos) << err;
    EXPECT_NE(err.find("no acceleration"), std::string::npos) << err;

    for (int i = 0; i < 60; ++i) {
        body->Update(kFixedStep);
    }
    EXPECT_EQ(body->velocity, Vector3());
    EXPECT_EQ(transform->position, Vector3(5, 6, 0));

    // Reported once, not on every initialisation.
    testing::internal::CaptureStderr();
    entity.InitializeComponents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// 1e-45 is not zero as a float: it rounds to the smallest subnormal, about 1.4e-45, whose
// reciprocal of about 7e44 is beyond the float range. Testing the mass against zero alone would
// miss it.
INSTANTIATE_TEST_SUITE_P(Masses, RigidBodyMassTest,
                         ::testing::Values(MassCase{"zero", "0"}, MassCase{"negative zero", "-0"},
                                           MassCase{"too small to invert", "1e-45"}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

// A mass that is not a number never reaches the body from a file: the read names it and the body
// keeps the default mass, with its inverse.
TEST(RigidBodyXmlTest, AMassThatIsNotANumberIsNamedAndKeepsTheDefault) {
    // ReadBody captures stdout while this capture is open; gtest keeps the two streams apart, so
    // they can overlap.
    testing::internal::CaptureStderr();
    std::unique_ptr<RigidBody> read = ReadBody("mass=\"nan\" gravity=\"true\"");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"RigidBodyID\" mass nan is not a finite number; it keeps 10"), std::string::npos)
        << err;
    EXPECT_FLOAT_EQ(read->mass, 10.0f);
    EXPECT_FLOAT_EQ(read->inverseMass, 0.1f);
}

// Create gives the default mass but leaves the inverse at 0, unlike a read without a mass key,
// which gives 0.1. A body from Create alone therefore takes no acceleration until its inverse is
// set.
TEST(RigidBodyCopyTest, CreateKeepsInverseMassZero) {
    RigidBody prototype;
    auto created = prototype.Create();
    auto* body = static_cast<RigidBody*>(created.get());
    EXPECT_FLOAT_EQ(body->mass, 10.0f);
    EXPECT_EQ(body->inverseMass, 0.0f);
    EXPECT_TRUE(body->staticObject);
    EXPECT_TRUE(body->discreteCollision);
    EXPECT_EQ(body->type, CT_RIGID_BODY);
}

TEST(RigidBodyCopyTest, CloneKeepsEveryFileKeyButDropsInverseMassAndFrozenFlags) {
    RigidBody source;
    // Gives the source an inverse of 0.25, so the zero found in the clone is a dropped value and
    // not one copied from the source.
    source.SetMass(4.0f);
    source.restitution = 0.7f;
    source.staticFriction = 0.2f;
    source.dynamicFriction = 0.1f;
    source.force = Vector3(1, 2, 3);
    source.velocity = Vector3(4, 5, 6);
    source.gravity = true;
    source.kinematics = true;
    source.staticObject = false;
    source.discreteCollision = false;
    source.editorOn = true;
    source.paused = true;

    auto cloned = source.Clone();
    auto* clone = static_cast<RigidBody*>(cloned.get());
    EXPECT_EQ(clone->type, CT_RIGID_BODY);
    EXPECT_FLOAT_EQ(clone->mass, 4.0f);
    EXPECT_EQ(clone->inverseMass, 0.0f);
    EXPECT_FLOAT_EQ(clone->restitution, 0.7f);
    EXPECT_FLOAT_EQ(clone->staticFriction, 0.2f);
    EXPECT_FLOAT_EQ(clone->dynamicFriction, 0.1f);
    EXPECT_EQ(clone->force, Vector3(1, 2, 3));
    EXPECT_EQ(clone->velocity, Vector3(4, 5, 6));
    EXPECT_TRUE(clone->gravity);
    EXPECT_TRUE(clone->kinematics);
    EXPECT_FALSE(clone->staticObject);
    EXPECT_FALSE(clone->discreteCollision);
    EXPECT_FALSE(clone->editorOn);
    EXPECT_FALSE(clone->paused);

    // The entity copy (a fired bullet) is whole: it still responds to forces and impulses.
    auto copied = source.CopyForEntity();
    auto* copy = static_cast<RigidBody*>(copied.get());
    EXPECT_FLOAT_EQ(copy->inverseMass, 0.25f);
    EXPECT_FLOAT_EQ(copy->restitution, 0.7f);
    EXPECT_EQ(copy->velocity, Vector3(4, 5, 6));
    // CopyForEntity keeps the editor flag that Clone resets, so the two ways of copying are not
    // interchangeable.
    EXPECT_TRUE(copy->editorOn);
}

} // namespace
