// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhysicsWorld.h"

#include "entities/XmlValues.h"
#include "physics/LineSegment.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>
#include <vector>

using physics_test::PhysicsWorld;

namespace {

// Which kind of rigid body a test collider has.
enum class BodyKind { None, Static, Moving, MovingNonDiscrete };

// One side of a box case. Rows spell it as a brace list, so the field order matters. The velocity
// has no effect when body is None, because MakeBox then creates nothing to carry it.
struct BoxSetUp {
    float x, y, halfWidth, halfHeight;
    BodyKind body;
    Vector3 velocity;
};

// Attaches a body unless the case wants none, then the box. The box finds that body when the world
// starts, so a test makes both sides, calls world.Start() and only then tests them.
AABB* MakeBox(PhysicsWorld& world, const char* name, const BoxSetUp& recipe) {
    Entity* entity = world.Add(name, recipe.x, recipe.y);
    if (recipe.body != BodyKind::None) {
        RigidBody* body = PhysicsWorld::Body(entity, recipe.velocity, recipe.body == BodyKind::Static);
        // MovingNonDiscrete alone turns the flag off. One such side is enough to get the sweep:
        // the table has a discrete faller that is caught because the floor is non-discrete.
        body->discreteCollision = recipe.body != BodyKind::MovingNonDiscrete;
    }
    return PhysicsWorld::Box(entity, recipe.halfWidth, recipe.halfHeight);
}

// When hit is false, penetration and normal are fillers, since the test compares them for hits
// alone.
struct BoxCase {
    const char* what;
    BoxSetUp a, b;
    bool hit;
    // Half sizes added, minus the distance between the centres on the chosen axis. A centre 18
    // above the floor with half heights 5 and 15 gives 20 - 18 = 2. Zero is a shared edge, and a
    // negative value is the gap that a sweep closes: 25 - 30 = -5.
    float penetration;
    // Points from b towards a, the way a has to go to get out. Centres that coincide on the axis
    // give no such direction, and the rows then expect the negative one.
    Vector3 normal;
};

class BoxTestTable : public ::testing::TestWithParam<BoxCase> {};

// Calls BoxTest directly instead of stepping the world, because a step empties the contact list
// when it ends. The contact is checked twice, as the return value and as the list entry.
TEST_P(BoxTestTable, GivesTheContact) {
    const BoxCase& c = GetParam();
    PhysicsWorld world;
    AABB* a = MakeBox(world, "A", c.a);
    AABB* b = MakeBox(world, "B", c.b);
    world.Start();

    const Contact contact = a->BoxTest(kFixedStep, *b);
    EXPECT_EQ(contact.hit, c.hit);
    EXPECT_EQ(contact.a, a);
    EXPECT_EQ(contact.b, b);
    // An ASSERT, so that a wrong count ends the test before contacts[0] reads from an empty list.
    // A miss has to leave the list untouched.
    ASSERT_EQ(world.collision->contacts.size(), c.hit ? 1u : 0u);
    if (c.hit) {
        EXPECT_NEAR(contact.penetration, c.penetration, 1e-4f);
        EXPECT_EQ(contact.normal, c.normal);
        const Contact& listed = world.collision->contacts[0];
        EXPECT_EQ(listed.a, a);
        EXPECT_EQ(listed.b, b);
        EXPECT_EQ(listed.penetration, contact.penetration);
        EXPECT_TRUE(listed.hit);
    }
}

constexpr Vector3 kUp{0, 1, 0};
constexpr Vector3 kDown{0, -1, 0};
constexpr Vector3 kLeft{-1, 0, 0};
constexpr Vector3 kRight{1, 0, 0};
constexpr Vector3 kStill{};
constexpr Vector3 kFalling{0, -600, 0}; // 10 units in one frame

// The axis with the smaller overlap gives the normal. For the wall on the right, x overlaps by 5 +
// 8 - 12 = 1 and y by 100, so x wins; at 8, 8 both overlap by 2 and y is taken. Sweep rows compare
// the gap with one frame's travel: a speed of 600 covers 10 units and crosses a gap of 5, while
// 200 covers about 3.3 and falls short. In the corner row A clears B's right edge after 1 unit
// sideways but reaches its top after 5 down.
INSTANTIATE_TEST_SUITE_P(Cases, BoxTestTable,
                         ::testing::Values(
                             // A player standing 2 units deep in the floor is pushed up.
                             BoxCase{"resting on the floor",
                                     {0, 18, 5, 5, BodyKind::Moving, kStill},
                                     {0, 0, 50, 15, BodyKind::Static, kStill},
                                     true,
                                     2,
                                     kUp},
                             BoxCase{"floor above pushes down",
                                     {0, -18, 5, 5, BodyKind::Moving, kStill},
                                     {0, 0, 50, 15, BodyKind::None, kStill},
                                     true,
                                     2,
                                     kDown},
                             BoxCase{"wall on the right pushes left",
                                     {10, 0, 5, 50, BodyKind::Moving, kStill},
                                     {22, 0, 8, 50, BodyKind::Static, kStill},
                                     true,
                                     1,
                                     kLeft},
                             BoxCase{"wall on the left pushes right",
                                     {10, 0, 5, 50, BodyKind::Moving, kStill},
                                     {-2, 0, 8, 50, BodyKind::Static, kStill},
                                     true,
                                     1,
                                     kRight},
                             BoxCase{"shared edge touches",
                                     {0, 20, 5, 5, BodyKind::Moving, kStill},
                                     {0, 0, 50, 15, BodyKind::Static, kStill},
                                     true,
                                     0,
                                     kUp},
                             BoxCase{"equal overlap chooses y",
                                     {8, 8, 5, 5, BodyKind::Moving, kStill},
                                     {0, 0, 5, 5, BodyKind::Static, kStill},
                                     true,
                                     2,
                                     kUp},
                             // dx = 0 is not "B left of A", so the x normal is (-1, 0, 0).
                             BoxCase{"centred on x axis",
                                     {0, 0, 10, 50, BodyKind::Moving, kStill},
                                     {0, 0, 10, 50, BodyKind::None, kStill},
                                     true,
                                     20,
                                     kLeft},
                             BoxCase{"centred, y chosen",
                                     {0, 0, 50, 10, BodyKind::Moving, kStill},
                                     {0, 0, 50, 10, BodyKind::None, kStill},
                                     true,
                                     20,
                                     kDown},
                             BoxCase{"no bodies never collide",
                                     {0, 0, 10, 10, BodyKind::None, kStill},
                                     {5, 0, 10, 10, BodyKind::None, kStill},
                                     false,
                                     0,
                                     kStill},
                             BoxCase{"both static never collide",
                                     {0, 0, 10, 10, BodyKind::Static, kStill},
                                     {5, 0, 10, 10, BodyKind::Static, kStill},
                                     false,
                                     0,
                                     kStill},
                             BoxCase{"apart and discrete",
                                     {0, 30, 5, 5, BodyKind::Moving, kFalling},
                                     {0, 0, 50, 20, BodyKind::Static, kStill},
                                     false,
                                     0,
                                     kStill},
                             // Sweeps: the falling box is 5 units above the floor.
                             BoxCase{"falling non-discrete box meets the floor",
                                     {0, 30, 5, 5, BodyKind::MovingNonDiscrete, kFalling},
                                     {0, 0, 50, 20, BodyKind::Static, kStill},
                                     true,
                                     -5,
                                     kUp},
                             BoxCase{"non-discrete floor catches a discrete faller",
                                     {0, 30, 5, 5, BodyKind::Moving, kFalling},
                                     {0, 0, 50, 20, BodyKind::MovingNonDiscrete, kStill},
                                     true,
                                     -5,
                                     kUp},
                             BoxCase{"too slow to reach the floor this frame",
                                     {0, 30, 5, 5, BodyKind::MovingNonDiscrete, {0, -200, 0}},
                                     {0, 0, 50, 20, BodyKind::Static, kStill},
                                     false,
                                     0,
                                     kStill},
                             BoxCase{"rising away from the floor",
                                     {0, 30, 5, 5, BodyKind::MovingNonDiscrete, {0, 600, 0}},
                                     {0, 0, 50, 20, BodyKind::Static, kStill},
                                     false,
                                     0,
                                     kStill},
                             BoxCase{"beside the floor, not above it",
                                     {200, 30, 5, 5, BodyKind::MovingNonDiscrete, kFalling},
                                     {0, 0, 50, 20, BodyKind::Static, kStill},
                                     false,
                                     0,
                                     kStill},
                             // Each axis is judged on its own: A leaves B's columns (x) before it
                             // comes down to B's top (y), yet the sweep still reports the contact.
                             BoxCase{"passing a corner still hits",
                                     {0, 30, 5, 5, BodyKind::MovingNonDiscrete, {600, -600, 0}},
                                     {-12, 10, 8, 10, BodyKind::Static, kStill},
                                     true,
                                     -5,
                                     kUp},
                             BoxCase{"running into a wall",
                                     {0, 0, 5, 50, BodyKind::MovingNonDiscrete, {600, 0, 0}},
                                     {14, 0, 5, 50, BodyKind::Static, kStill},
                                     true,
                                     -4,
                                     kLeft}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

// Overlap and sweep need separate flags because CircleTest reports them differently: an overlap is
// returned as a hit and listed, while a swept contact is listed but returned without a hit.
struct CircleCase {
    const char* what;
    Vector3 centreA, centreB;
    float radiusA, radiusB;
    Vector3 velocityA; // B stands still
    bool overlap;      // returned with hit set
    bool listed;       // appended to the contact list (overlap or swept)
    // Radii added minus the centre distance, so a swept contact is negative: 20 - 20.5 = -0.5.
    // Compared only when listed is true.
    float penetration;
    Vector3 normal;
};

class CircleTestTable : public ::testing::TestWithParam<CircleCase> {};

// Runs CircleTest without a pass, so the appended contact is still in the list. Unlike BoxTest it
// takes no time step; the rows probe its sweep with gaps on both sides of one unit.
TEST_P(CircleTestTable, GivesTheContact) {
    const CircleCase& c = GetParam();
    PhysicsWorld world;
    Entity* entityA = world.Add("A", c.centreA.x, c.centreA.y);
    PhysicsWorld::Body(entityA, c.velocityA);
    Circle* a = PhysicsWorld::Ball(entityA, c.radiusA);
    Circle* b = PhysicsWorld::Ball(world.Add("B", c.centreB.x, c.centreB.y), c.radiusB);
    world.Start();
    // Both move after initialising: the test reads the centres again.
    entityA->transform->position = c.centreA + Vector3(0, 0, 1);
    // Both centres shift by the same 1 on z, which leaves the distance and the normal as the row
    // states them. Centres kept from world.Start() would lack that z and fail the two checks
    // below.
    b->owner->transform->position = c.centreB + Vector3(0, 0, 1);

    const Contact contact = a->CircleTest(*b);
    EXPECT_EQ(a->centre, c.centreA + Vector3(0, 0, 1));
    EXPECT_EQ(b->centre, c.centreB + Vector3(0, 0, 1));
    EXPECT_EQ(contact.hit, c.overlap);
    ASSERT_EQ(world.collision->contacts.size(), c.listed ? 1u : 0u);
    if (c.listed) {
        const Contact& listed = world.collision->contacts[0];
        // The listed record has hit set even in the swept row. Resolve ignores a contact without
        // it, so a swept one would otherwise have no effect.
        EXPECT_TRUE(listed.hit);
        EXPECT_EQ(listed.a, a);
        EXPECT_EQ(listed.b, b);
        EXPECT_NEAR(listed.penetration, c.penetration, 1e-4f);
        EXPECT_NEAR(listed.normal.x, c.normal.x, 1e-6f);
        EXPECT_NEAR(listed.normal.y, c.normal.y, 1e-6f);
        EXPECT_NEAR(listed.normal.z, c.normal.z, 1e-6f);
    }
}

// Centres 15 apart with radii 10 and 10 give 5. An offset of (6, 8) is 10 long, so radii 10 and 5
// give 5 again, and the normal is -(6, 8) / 10. Coincident centres expect radius A, 4, and not the
// sum 13. The swept row needs a small gap and A moving closer: reversing the velocity, removing it
// or widening the gap to 2 gives no contact.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleTestTable,
    ::testing::Values(
        CircleCase{"overlapping", {0, 0, 0}, {15, 0, 0}, 10, 10, {}, true, true, 5, {-1, 0, 0}},
        CircleCase{
            "overlapping diagonally", {0, 0, 0}, {6, 8, 0}, 10, 5, {}, true, true, 5, {-0.6f, -0.8f, 0}},
        CircleCase{"touching", {0, 0, 0}, {0, 20, 0}, 10, 10, {}, true, true, 0, {0, -1, 0}},
        CircleCase{
            "coincident push up by radius A", {3, 3, 0}, {3, 3, 0}, 4, 9, {}, true, true, 4, {0, 1, 0}},
        // Swept: half a unit apart and closing; found, but the returned record says no hit.
        CircleCase{"closing within one unit",
                   {0, 0, 0},
                   {20.5f, 0, 0},
                   10,
                   10,
                   {100, 0, 0},
                   false,
                   true,
                   -0.5f,
                   {-1, 0, 0}},
        CircleCase{"closing from further than one unit",
                   {0, 0, 0},
                   {22, 0, 0},
                   10,
                   10,
                   {100, 0, 0},
                   false,
                   false,
                   0,
                   {}},
        CircleCase{"moving apart", {0, 0, 0}, {20.5f, 0, 0}, 10, 10, {-100, 0, 0}, false, false, 0, {}},
        CircleCase{"standing still apart", {0, 0, 0}, {20.5f, 0, 0}, 10, 10, {}, false, false, 0, {}},
        CircleCase{"passing beside", {0, 0, 0}, {20.5f, 30, 0}, 10, 10, {100, 0, 0}, false, false, 0, {}}),
    [](const auto& param) { return test::ParamName(param.param.what); });

// Lists the attributes as name=value in document order, so a comparison also pins the order in
// which Serialize writes them. An element without attributes gives an empty list.
std::vector<std::string> Attributes(const tinyxml2::XMLElement* element) {
    std::vector<std::string> out;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        out.push_back(std::string(a->Name()) + "=" + a->Value());
    }
    return out;
}

// Reads the element with the prototype, writes the result, reads that again.
template <typename T> std::unique_ptr<T> Read(const tinyxml2::XMLElement* element) {
    // The prototype is gone when Read returns, so the result has to be an object of its own.
    T prototype;
    // release() gives up the returned pointer and the new unique_ptr takes it over as a T.
    // static_cast checks nothing at run time, so the element has to describe a T.
    return std::unique_ptr<T>(static_cast<T*>(prototype.Deserialize(element).release()));
}

// Width and height in the XML are half sizes when read and when written. Doubling or halving on
// one side alone would make a box grow or shrink with each save.
TEST(ColliderXmlTest, BoxExtentsAreHalfSizesBothWays) {
    tinyxml2::XMLDocument document;
    document.Parse("<Component Name=\"AABBColliderID\" width=\"50\" height=\"12.5\" ghost=\"Yes\"/>");
    std::unique_ptr<AABB> box = Read<AABB>(document.FirstChildElement());
    EXPECT_FLOAT_EQ(box->halfWidth, 50.0f);
    EXPECT_FLOAT_EQ(box->halfHeight, 12.5f);
    EXPECT_TRUE(box->ghost);
    EXPECT_EQ(box->type, CT_AABB);
    // The outline is 100 units wide, as the box is.
    EXPECT_FLOAT_EQ(box->OutlineModel()[0], 100.0f);
    EXPECT_FLOAT_EQ(box->OutlineModel()[5], 25.0f);

    // The document owns the new element even though it is never inserted, so it needs no delete
    // and must not outlive the document.
    tinyxml2::XMLElement* written = document.NewElement("Component");
    box->Serialize(written);
    EXPECT_EQ(Attributes(written),
              (std::vector<std::string>{"Name=AABBColliderID", "width=50", "height=12.5", "ghost=true"}));
    std::unique_ptr<AABB> again = Read<AABB>(written);
    EXPECT_EQ(again->halfWidth, box->halfWidth);
    EXPECT_EQ(again->halfHeight, box->halfHeight);
    EXPECT_EQ(again->ghost, box->ghost);
}

// The input leaves out ghost, which then reads as false. The save writes it all the same, so the
// saved element has one attribute more than the one read.
TEST(ColliderXmlTest, CircleWritesRadiusAndGhost) {
    tinyxml2::XMLDocument document;
    document.Parse("<Component Name=\"CircleColliderID\" radius=\"7.25\"/>");
    std::unique_ptr<Circle> circle = Read<Circle>(document.FirstChildElement());
    EXPECT_FLOAT_EQ(circle->radius, 7.25f);
    EXPECT_FALSE(circle->ghost);
    tinyxml2::XMLElement* written = document.NewElement("Component");
    circle->Serialize(written);
    EXPECT_EQ(Attributes(written),
              (std::vector<std::string>{"Name=CircleColliderID", "radius=7.25", "ghost=false"}));
    EXPECT_EQ(Read<Circle>(written)->radius, circle->radius);
}

TEST(ColliderXmlTest, LineSegmentKeepsItsGhostFlagThroughASave) {
    tinyxml2::XMLDocument document;
    document.Parse("<Component Name=\"LineSegmentColliderID\" ghost=\"true\"/>");
    std::unique_ptr<LineSegment> segment = Read<LineSegment>(document.FirstChildElement());
    EXPECT_TRUE(segment->ghost);
    EXPECT_EQ(segment->type, CT_LINE_SEGMENT);
    tinyxml2::XMLElement* written = document.NewElement("Component");
    segment->Serialize(written);
    EXPECT_EQ(Attributes(written), (std::vector<std::string>{"Name=LineSegmentColliderID", "ghost=true"}));
    EXPECT_TRUE(Read<LineSegment>(written)->ghost);
}

// A collider of each kind with every field set, as a level or the editor leaves it.
struct CopySource {
    // Members are built in the order written: the world, the entity it makes, then the components
    // attached to that entity. Moving the world further down would use it before it exists.
    PhysicsWorld world;
    Entity* entity = world.Add("Crate", 7, 9);
    RigidBody* body = PhysicsWorld::Body(entity);
    AABB* box = PhysicsWorld::Box(entity, 12, 3);
    Circle* circle = PhysicsWorld::Ball(entity, 4.5f);
    LineSegment* segment = new LineSegment();

    // The settings get values that differ from a new object's, so a copy that lost one can't look
    // right by chance. Start comes last and fills in run-time state, such as the body pointer,
    // which copies must not take over.
    CopySource() {
        entity->AttachComponent(std::unique_ptr<Component>(segment));
        box->ghost = true;
        circle->ghost = true;
        segment->ghost = true;
        world.Start();
    }
};

struct CopyCase {
    const char* what;
    bool create; // Create, else Clone
};

class ColliderCopyTest : public ::testing::TestWithParam<CopyCase> {};

// Create gives an object of the same kind with default settings, Clone one with the original's
// settings. Neither takes over what comes from being in a world: the body pointer, the
// registration and the circle's centre.
TEST_P(ColliderCopyTest, CopiesOnlyWhatTheCopyKeeps) {
    const bool create = GetParam().create;
    CopySource source;
    auto copyOf = [&](Component& original) { return create ? original.Create() : original.Clone(); };

    auto boxCopy = copyOf(*source.box);
    // The unique_ptr keeps ownership and the cast gives a view. A copy of the wrong kind yields
    // null, and the ASSERT stops before it is used.
    auto* box = dynamic_cast<AABB*>(boxCopy.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->type, CT_AABB);
    // The source flag is true, so Clone expects true and Create the default false.
    EXPECT_EQ(box->ghost, !create);
    EXPECT_EQ(box->halfWidth, create ? 0.0f : 12.0f);
    EXPECT_EQ(box->halfHeight, create ? 0.0f : 3.0f);
    EXPECT_EQ(box->rigidBody, nullptr); // found again when the copy is initialised
    EXPECT_FALSE(box->registered);

    auto circleCopy = copyOf(*source.circle);
    auto* circle = dynamic_cast<Circle*>(circleCopy.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->type, CT_CIRCLE);
    EXPECT_EQ(circle->ghost, !create);
    EXPECT_EQ(circle->radius, create ? 0.0f : 4.5f);
    // The centre is worked out from the entity and is no setting, so even a clone starts at the
    // origin rather than at (7, 9).
    EXPECT_EQ(circle->centre, Vector3());
    EXPECT_EQ(circle->rigidBody, nullptr);
    EXPECT_FALSE(circle->registered);

    auto segmentCopy = copyOf(*source.segment);
    auto* segment = dynamic_cast<LineSegment*>(segmentCopy.get());
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->type, CT_LINE_SEGMENT);
    EXPECT_EQ(segment->ghost, !create);

    // Copies are not listed until initialised.
    EXPECT_EQ(source.world.collision->boxes, std::vector<AABB*>{source.box});
    EXPECT_EQ(source.world.collision->circles, std::vector<Circle*>{source.circle});
}

INSTANTIATE_TEST_SUITE_P(Copies, ColliderCopyTest,
                         ::testing::Values(CopyCase{"create", true}, CopyCase{"clone", false}),
                         [](const auto& param) { return test::ParamName(param.param.what); });

TEST(ColliderTest, OutlineFollowsTheWorldMatrixAtTheBoxSize) {
    PhysicsWorld world;
    Entity* entity = world.Add("Crate", 30, 40);
    AABB* box = PhysicsWorld::Box(entity, 50, 20);
    world.Start();
    // The sprite's scale does not change the outline's size, only its place.
    entity->transform->scale = Vector3(3, 4, 1);
    // Transform first, then box, because the box places its outline by the matrix that this call
    // rebuilds. The other way round, the new scale would not be in the matrix yet and the test
    // would prove nothing about it.
    entity->transform->Update(kFixedStep);
    box->Update(kFixedStep);
    // Twice the half sizes 50 and 20. Had the scale of 3 and 4 leaked in, these would be 300 and
    // 160.
    EXPECT_FLOAT_EQ(box->outlineModel[0], 100.0f);
    EXPECT_FLOAT_EQ(box->outlineModel[5], 40.0f);
    EXPECT_FLOAT_EQ(box->outlineModel[3], 30.0f);
    EXPECT_FLOAT_EQ(box->outlineModel[7], 40.0f);
    EXPECT_FLOAT_EQ(box->outlineModel[10], 1.0f);
    EXPECT_FLOAT_EQ(box->outlineModel[15], 1.0f);
}

TEST(ColliderTest, ChildCentreIsTheWorldTranslation) {
    PhysicsWorld world;
    Entity* parent = world.Add("Platform", 100, 50);
    Entity* child = world.Add("Spike", 5, 0);
    child->parent = parent;
    parent->children.push_back(child);
    Circle* circle = PhysicsWorld::Ball(child, 2);
    world.Start();
    // Parent before child, since the child's matrix builds on the parent's.
    parent->transform->Update(kFixedStep);
    child->transform->Update(kFixedStep);
    const Vector3 centre = circle->Centre();
    EXPECT_EQ(centre, Vector3(child->transform->matrix[3], child->transform->matrix[7],
                              child->transform->matrix[11]));
    // Rules out a Centre that returns the local position, (5, 0, 0), and so ignores the platform
    // at (100, 50).
    EXPECT_NE(centre, child->transform->position);
}

TEST(ColliderTest, RegistersOnceAndLeavesOnDestruction) {
    PhysicsWorld world;
    Entity* entity = world.Add("Thing", 0, 0);
    RigidBody* body = PhysicsWorld::Body(entity);
    AABB* box = PhysicsWorld::Box(entity, 1, 1);
    Circle* circle = PhysicsWorld::Ball(entity, 1);
    auto* segment = new LineSegment();
    entity->AttachComponent(std::unique_ptr<Component>(segment));
    world.Start();
    world.Start(); // initialised again: still listed once

    EXPECT_EQ(box->rigidBody, body);
    EXPECT_EQ(circle->rigidBody, body);
    EXPECT_EQ(world.collision->boxes, std::vector<AABB*>{box});
    EXPECT_EQ(world.collision->circles, std::vector<Circle*>{circle});

    // A copy joins the lists only when initialised, and finds its own entity's body.
    Entity* other = world.Add("Other", 0, 0);
    auto cloned = box->Clone();
    // Taken before std::move empties cloned. The object stays where it is when ownership passes to
    // the entity, so the pointer remains good.
    auto* clone = static_cast<AABB*>(cloned.get());
    EXPECT_EQ(clone->rigidBody, nullptr);
    EXPECT_FLOAT_EQ(clone->halfWidth, 1.0f);
    other->AttachComponent(std::move(cloned));
    // Attaching does not list the clone. InitializeComponents does, and appends it behind the box.
    EXPECT_EQ(world.collision->boxes.size(), 1u);
    other->InitializeComponents();
    EXPECT_EQ(world.collision->boxes, (std::vector<AABB*>{box, clone}));
    // The new entity has no body, so null is right; anything else would be the first entity's body
    // carried along by the clone.
    EXPECT_EQ(clone->rigidBody, nullptr);

    // Deletes the entity at once. Its box, circle and body pointers dangle from here on, so the
    // checks below name the clone alone.
    world.entities->DestroyNow(entity);
    EXPECT_EQ(world.collision->boxes, std::vector<AABB*>{clone});
    EXPECT_TRUE(world.collision->circles.empty());
}

TEST(ColliderTest, ABodyDeletedOnItsOwnLeavesItsCollidersWithoutOne) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* box = PhysicsWorld::Box(player, 5, 5);
    Circle* circle = PhysicsWorld::Ball(player, 5);
    Entity* ground = world.Add("Ground", 0, 0);
    // The ground has no body. Its box and circle give each of the player's colliders a partner,
    // both pairs 20 - 18 = 2 deep.
    PhysicsWorld::Box(ground, 50, 15);
    PhysicsWorld::Ball(ground, 15);
    world.Start();
    ASSERT_EQ(box->rigidBody, body);

    // The body alone is removed (as the editor removes a component): the colliders stay.
    body->dead = true;
    // Update removes the components marked dead. The local body pointer dangles afterwards, so its
    // absence is checked through GetComponent.
    world.entities->Update(kFixedStep);
    ASSERT_EQ(player->GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(box->rigidBody, nullptr);
    EXPECT_EQ(circle->rigidBody, nullptr);
    // The pass reads no deleted body (the sanitizer build catches a use after free here): the
    // bodiless box now counts as static like the floor, so the boxes no longer meet, while the
    // circles, which need no body, still do.
    world.Step();
    EXPECT_EQ(world.collisions.size(), 1u);
    // The contact that is left joins two circles without bodies, so resolving it moves nothing.
    EXPECT_EQ(player->transform->position, Vector3(0, 18, 0));
}

// A collider removed before its body, and boxes removed from the middle of the list: the body's
// later deletion touches no deleted collider (the sanitizer build catches that), and the boxes
// left are tested in their order.
TEST(ColliderTest, CollidersRemovedBeforeTheirBodyAndFromTheMiddleOfTheList) {
    PhysicsWorld world;
    world.Add("CAMERA", 0, 0);
    Entity* player = world.Add("PLAYER", 0, 18);
    PhysicsWorld::MakePlayer(player);
    RigidBody* body = PhysicsWorld::Body(player, {0, -100, 0});
    AABB* box = PhysicsWorld::Box(player, 5, 5);
    Circle* circle = PhysicsWorld::Ball(player, 5);
    std::vector<AABB*> others;
    for (int i = 0; i < 4; ++i) {
        // At x = 100, 200, 300 and 400 the boxes are clear of the player and of each other, so no
        // contact moves anything here.
        others.push_back(PhysicsWorld::Box(world.Add("Box" + std::to_string(i), 100.0f * (i + 1), 0), 5, 5));
    }
    world.Start();
    ASSERT_EQ(world.collision->boxes, (std::vector<AABB*>{box, others[0], others[1], others[2], others[3]}));

    // Two kinds of removal in one update: whole entities for others[0] and others[2], but only the
    // box component of the player, whose circle and body live on.
    others[0]->owner->dead = true;
    others[2]->owner->dead = true;
    box->dead = true;
    world.entities->Update(kFixedStep);
    // The survivors keep their order after positions 0, 1 and 3 are taken out. The removed boxes'
    // pointers dangle and are not used again.
    EXPECT_EQ(world.collision->boxes, (std::vector<AABB*>{others[1], others[3]}));
    // The box that shared this body is gone, yet the circle's link is intact. Without it, the
    // second half would test nothing.
    ASSERT_EQ(circle->rigidBody, body);

    body->dead = true;
    world.entities->Update(kFixedStep);
    EXPECT_EQ(circle->rigidBody, nullptr);
    world.Step();
    EXPECT_EQ(world.collision->circles, std::vector<Circle*>{circle});
}

TEST(ColliderTest, OutlivesTheCollisionManager) {
    // These colliders have no entity, and they are declared outside the scope below so that they
    // live longer than the manager.
    auto box = std::make_unique<AABB>();
    auto circle = std::make_unique<Circle>();
    {
        // Constructing a manager makes it the current instance, which is how Initialize reaches it
        // without being handed one.
        CollisionManager manager;
        box->Initialize();
        circle->Initialize();
        EXPECT_EQ(manager.boxes.size(), 1u);
    }
    // The manager is gone and let go of them; destroying them must not reach for it (the
    // sanitizer build catches a use after free here).
    EXPECT_EQ(CollisionManager::instance, nullptr);
    // The manager clears the flag of the colliders it lists when it is destroyed, so they have no
    // list left to leave.
    EXPECT_FALSE(box->registered);
    EXPECT_FALSE(circle->registered);
    box.reset();
    circle.reset();
}

} // namespace
