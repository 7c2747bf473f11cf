// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/EntityManager.h"
#include "engine/Message.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "support/ProbeComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using test::DataPath;
using test::ProbeComponent;

namespace {

// Lists names in world order. Dead entities that have not been removed yet are included, and
// queued clones are not, since those wait in pending.
std::vector<std::string> Names(const EntityManager& manager) {
    std::vector<std::string> names;
    for (const auto& e : manager.entities) {
        names.push_back(e->name);
    }
    return names;
}

// Loads a fixture level without its debug lines cluttering the test output.
void LoadQuietly(EntityManager& manager, const std::string& file) {
    testing::internal::CaptureStdout();
    manager.LoadLevel(DataPath(file));
    testing::internal::GetCapturedStdout();
}

// A live entity in the world with the given components.
Entity* AddEntity(EntityManager& manager, const std::string& name) {
    // The manager owns the entity. The returned pointer stays good when the vector grows, because
    // only the unique_ptr moves, but it dangles once the entity is removed. No id is drawn from
    // nextId here.
    manager.entities.push_back(std::make_unique<Entity>());
    Entity* entity = manager.entities.back().get();
    entity->name = name;
    return entity;
}

// The entity takes ownership, and the returned pointer is good until the component is purged or
// its entity deleted. The type matters to the clone test, where it decides whether the probe is
// copied; log may be null when a test has no use for the record.
ProbeComponent* AddProbe(Entity* entity, std::vector<std::string>* log, const std::string& name,
                         int type = CT_BUTTON) {
    auto* probe = new ProbeComponent(type, log, name);
    entity->AttachComponent(std::unique_ptr<Component>(probe));
    return probe;
}

// A fixture file with the names and ids its entities must have, in the order they stand in the
// world.
struct ParseCase {
    const char* file;
    std::vector<std::string> names;
    std::vector<int> ids;
    std::string stderrLine; // empty when nothing is reported
};

class ParseLevelTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLevelTest, BuildsTheFilesEntitiesInOrder) {
    EntityManager manager;
    // Something for ParseLevel to clear: if the old world survived, this name would show up in the
    // list compared below.
    AddEntity(manager, "old level");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    manager.ParseLevel(DataPath(GetParam().file));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Names(manager), GetParam().names);
    std::vector<int> ids;
    for (const auto& e : manager.entities) {
        ids.push_back(e->id);
    }
    EXPECT_EQ(ids, GetParam().ids);
    // Ids start at 1 and nextId holds the last one given, so three entities leave it at 3 and a
    // file that loads nothing leaves it at 0.
    EXPECT_EQ(manager.nextId, static_cast<int>(GetParam().ids.size()));
    // The file name is recorded even when loading failed.
    EXPECT_EQ(manager.currentLevelFile, DataPath(GetParam().file));
    // The old level is gone whatever happened.
    EXPECT_NE(out.find("ENDING ENTITYMANAGER"), std::string::npos);
    // An empty expectation is strict: a good file may print nothing at all to stderr.
    if (GetParam().stderrLine.empty()) {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_NE(err.find(GetParam().stderrLine), std::string::npos) << err;
    }
}

// Covers nesting, repeated names and an entity without a name, then the ways to get nothing: an
// empty file, only a comment, broken XML and a missing file. Those all end in the same message and
// an empty world.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseLevelTest,
    ::testing::Values(
        ParseCase{"levels/three_objects.xml", {"A", "B", "C"}, {1, 2, 3}, ""},
        ParseCase{"levels/child_between_components.xml",
                  {"Parent", "Child", "Grandchild", "After"},
                  {1, 2, 3, 4},
                  ""},
        ParseCase{"levels/two_players.xml", {"PLAYER", "player", "PLAYER", ""}, {1, 2, 3, 4}, ""},
        ParseCase{"levels/empty.xml", {}, {}, "Failed to load file. Objects Not Found"},
        ParseCase{"levels/comment_only.xml", {}, {}, "Failed to load file. Objects Not Found"},
        ParseCase{"levels/broken.xml", {}, {}, "Failed to load file. Objects Not Found"},
        // The parser keeps the whole first entity; a broken file still loads nothing.
        ParseCase{"levels/broken_after_first.xml", {}, {}, "Failed to load file. Objects Not Found"},
        ParseCase{"levels/no_such_file.xml", {}, {}, "Failed to load file. Objects Not Found"}),
    [](const auto& param) { return test::ParamName(param.param.file); });

// A syntax error gives two messages, the parser's own and then the general one, so the cause is
// read before its effect.
TEST(EntityManagerTest, BrokenFileReportsTheParserErrorFirst) {
    for (const char* file : {"levels/broken.xml", "levels/broken_after_first.xml"}) {
        EntityManager manager;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        manager.ParseLevel(DataPath(file));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const size_t parserLine = err.find("XML_ERROR");
        const size_t emptyLine = err.find("Failed to load file. Objects Not Found");
        ASSERT_NE(parserLine, std::string::npos) << file << ": " << err;
        ASSERT_NE(emptyLine, std::string::npos) << file << ": " << err;
        EXPECT_LT(parserLine, emptyLine) << file;
        // Nothing of the file is built, so no entity is reported either.
        EXPECT_EQ(out.find("Name: "), std::string::npos) << file << ": " << out;
    }
}

// The fixture puts a child element between two components of its parent. The component after the
// child must still go to the parent, so the parser has to return to the outer entity once the
// nested one is done.
TEST(EntityManagerTest, ChildrenBetweenComponentsBelongToTheRightEntities) {
    EntityManager manager;
    testing::internal::CaptureStdout();
    manager.ParseLevel(DataPath("levels/child_between_components.xml"));
    const std::string out = testing::internal::GetCapturedStdout();
    Entity* parent = manager.FindByName("Parent");
    Entity* child = manager.FindByName("Child");
    Entity* grandchild = manager.FindByName("Grandchild");
    ASSERT_TRUE(parent && child && grandchild);
    // Both are transforms, at x 5 and x 9, one on either side of the child element.
    EXPECT_EQ(parent->components.size(), 2u);
    EXPECT_EQ(child->components.size(), 1u);
    EXPECT_EQ(child->parent, parent);
    EXPECT_EQ(grandchild->parent, child);
    // The links between parent and child are plain pointers; the entities of a loaded level,
    // children included, are owned by the manager's flat list.
    EXPECT_EQ(parent->children, std::vector<Entity*>{child});
    // Ids follow the order of the opening elements, so a child is numbered before whatever comes
    // after its parent.
    EXPECT_EQ(child->id, parent->id + 1);
    // Parsing alone initialises nothing: the transform cache is still empty.
    EXPECT_EQ(parent->transform, nullptr);
    // The parent is linked after the child is built, so every entity reports no parent.
    EXPECT_EQ(out.find("Parent: Parent"), std::string::npos);
    EXPECT_NE(out.find("Name: Child\nID: 2\nParent: None\n"), std::string::npos) << out;
    EXPECT_NE(out.find("VALUE: Object\n"), std::string::npos);
    EXPECT_NE(out.find("VALUE: Component\nTransformID\n"), std::string::npos);
    // The whole report: a child's block sits inside its parent's, where its element is.
    auto transformAt = [](const std::string& x) {
        return "VALUE: Component\nTransformID\nPosition:<" + x +
               " , 0 , 0>\nRotation:<0 , 0 , 0>\nScale:<1 , 1 , 1>\n";
    };
    // Each entity ends with an empty line. Grandchild and Child therefore close one after the
    // other before the parent's second transform at x 9 is printed, and the parent's own empty
    // line follows that.
    const std::string expected = "ENDING ENTITYMANAGER\n"
                                 "Name: Parent\nID: 1\nParent: None\n" +
                                 transformAt("5") +
                                 "VALUE: Object\n"
                                 "Name: Child\nID: 2\nParent: None\n" +
                                 transformAt("1") +
                                 "VALUE: Object\n"
                                 "Name: Grandchild\nID: 3\nParent: None\n\n"
                                 "\n" +
                                 transformAt("9") +
                                 "\n"
                                 "Name: After\nID: 4\nParent: None\n\n";
    EXPECT_EQ(out, expected);
}

TEST(EntityManagerTest, UnknownAndMisspeltComponentsAreSkippedSilently) {
    EntityManager manager;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    manager.ParseLevel(DataPath("levels/unknown_components.xml"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Every element is reported; only a known component names its key and prints its values.
    EXPECT_EQ(out, "ENDING ENTITYMANAGER\nName: Odd\nID: 1\nParent: None\n"
                   "VALUE: Component\nVALUE: Component\nVALUE: Component\nVALUE: Component\n"
                   "VALUE: Component\nTransformID\nPosition:<4 , 0 , 0>\nRotation:<0 , 0 , 0>\n"
                   "Scale:<1 , 1 , 1>\n\n");
    // The five elements yield one component; the other four are passed over without dropping the
    // entity.
    ASSERT_EQ(manager.entities.size(), 1u);
    Entity& odd = *manager.entities[0];
    ASSERT_EQ(odd.components.size(), 1u); // only "TransformID"
    auto* transform = dynamic_cast<Transform*>(odd.components[0].get());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->position.x, 4.0f);
    // Attaching a component sets its owner, which components rely on to reach their entity.
    EXPECT_EQ(transform->owner, &odd);
}

// The names in the file are PLAYER, player, PLAYER and an empty one, which makes both the order
// and the letter case count.
TEST(EntityManagerTest, FindByNameTakesTheFirstExactMatch) {
    EntityManager manager;
    LoadQuietly(manager, "levels/two_players.xml");
    Entity* player = manager.FindByName("PLAYER");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->transform, nullptr); // LoadLevel initialised it
    // x is 1 on the first PLAYER, which tells it apart from the later entity of the same name.
    EXPECT_EQ(player->transform->position.x, 1.0f);
    EXPECT_EQ(manager.FindByName("player")->id, 2);
    EXPECT_EQ(manager.FindByName("Player"), nullptr);
    // An empty name is matched like any other, so it finds the unnamed fourth entity instead of
    // returning null.
    EXPECT_EQ(manager.FindByName("")->id, 4);
}

// Setting dead stops updates at once, while deletion waits. That lets a component kill its
// neighbours during the walk without pulling them out from under it.
TEST(EntityManagerTest, UpdateRunsLiveComponentsAndSkipsDeadOnes) {
    std::vector<std::string> log;
    EntityManager manager;
    Entity* a = AddEntity(manager, "a");
    ProbeComponent* a1 = AddProbe(a, &log, "a1");
    ProbeComponent* a2 = AddProbe(a, &log, "a2");
    Entity* b = AddEntity(manager, "b");
    AddProbe(b, &log, "b1");
    // a1 kills a2 (same entity, later in order) and b (later entity) during the walk.
    a1->onUpdate = [&](ProbeComponent&) {
        a2->dead = true;
        b->dead = true;
    };
    manager.Update(0.01666f);
    EXPECT_EQ(log, std::vector<std::string>{"a1 update"});
    // The dead component is purged at its entity's next turn; the dead entity at the next Update.
    EXPECT_EQ(a->components.size(), 2u);
    // Entity b was marked dead after this Update had begun, so it is skipped but still listed.
    EXPECT_EQ(manager.entities.size(), 2u);
    log.clear();
    // The callback writes through a2 and b, and both are deleted during the next Update, so it has
    // to be gone before then.
    a1->onUpdate = nullptr;
    manager.Update(0.01666f);
    EXPECT_EQ(log, std::vector<std::string>{"a1 update"});
    EXPECT_EQ(a->components.size(), 1u);
    EXPECT_EQ(Names(manager), std::vector<std::string>{"a"});
}

// The dead flag is checked per entity when a message goes out, not per component. No Update runs
// in between, so nothing has been purged when the message is sent.
TEST(EntityManagerTest, DeadComponentsStillGetMessagesDeadEntitiesDoNot) {
    std::vector<std::string> log;
    EntityManager manager;
    Entity* a = AddEntity(manager, "a");
    AddProbe(a, &log, "a1")->dead = true;
    Entity* b = AddEntity(manager, "b");
    AddProbe(b, &log, "b1");
    b->dead = true;
    MessageEditorOn message(true);
    manager.SendMessage(message);
    // 200 is the type number of the editor message, as the probe writes it to its log.
    EXPECT_EQ(log, std::vector<std::string>{"a1 message 200"});
}

// Children are separate entries in the manager's list, so the death of a parent does not take them
// along; the link has to be cut on both sides, or one would keep a pointer to a deleted entity.
TEST(EntityManagerTest, RemovingADeadParentLeavesItsChildrenTopLevel) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    Entity* parent = manager.FindByName("Parent");
    Entity* child = manager.FindByName("Child");
    parent->dead = true;
    manager.Update(0.01666f);
    EXPECT_EQ(manager.FindByName("Parent"), nullptr);
    EXPECT_EQ(child->parent, nullptr);
    // Only the link is cleared: the child is not marked dead with its parent.
    EXPECT_FALSE(child->dead);
    // With the parent gone, the child's world matrix is its own again.
    EXPECT_FLOAT_EQ(child->transform->matrix[3], 1.0f);

    // A dead child leaves its parent's children.
    Entity* grandchild = manager.FindByName("Grandchild");
    // The other direction: here the child dies and the surviving parent must drop it from its
    // list.
    grandchild->dead = true;
    manager.Update(0.01666f);
    EXPECT_TRUE(child->children.empty());
}

// Entity::transform is a cached pointer to one of the entity's own components, so purging that
// component has to reset the cache before the remaining components update.
TEST(EntityManagerTest, AComponentOutlivingItsEntitysTransformNeverReadsTheDeletedOne) {
    EntityManager manager;
    Entity* entity = AddEntity(manager, "e");
    // Attached first so that it is components[0], which is marked dead further down.
    entity->AttachComponent(std::make_unique<Transform>());
    ProbeComponent* reader = AddProbe(entity, nullptr, "reader");
    // Fills the transform cache; attaching alone leaves it null.
    entity->InitializeComponents();
    entity->transform->position.x = 7.0f;
    // Starts at a value that neither update produces, so a callback that did not run would be
    // noticed.
    float seenX = -1.0f;
    reader->onUpdate = [&](ProbeComponent& self) {
        seenX = self.owner->transform ? self.owner->transform->position.x : 0.0f;
    };
    manager.Update(0.01666f);
    EXPECT_EQ(seenX, 7.0f);
    // The dead transform is purged at the entity's next turn, before the reader runs, so the
    // reader already finds null in that same Update and reports 0.
    entity->components[0]->dead = true; // the transform, as the editor's remove does
    manager.Update(0.01666f);
    EXPECT_EQ(entity->transform, nullptr);
    EXPECT_EQ(seenX, 0.0f);
}

// Deleting a component can call back into the manager. While the dead entities are being
// destroyed, the list that FindByName walks must hold no freed or half-moved entries.
TEST(EntityManagerTest, ComponentsOfDeadEntitiesMayLookEntitiesUpWhileTheyAreDeleted) {
    // A dying component that finds another entity by name, as components undoing a link do.
    struct LooksUpWhenDeleted : ProbeComponent {
        explicit LooksUpWhenDeleted(Entity** result) : found(result) {}
        // Runs while Update deletes the entity, and goes through EntityManager::instance as a
        // component without a manager pointer would.
        ~LooksUpWhenDeleted() override { *found = EntityManager::instance->FindByName("survivor"); }
        Entity** found;
    };
    EntityManager manager;
    Entity* found = nullptr;
    Entity* first = AddEntity(manager, "first to die");
    first->AttachComponent(std::make_unique<LooksUpWhenDeleted>(&found));
    // Stands between the two dying entities, so it changes its place in the list as they are taken
    // out.
    Entity* survivor = AddEntity(manager, "survivor");
    Entity* second = AddEntity(manager, "second to die");
    second->AttachComponent(std::make_unique<LooksUpWhenDeleted>(&found));
    first->dead = true;
    second->dead = true;
    manager.Update(0.01666f);
    EXPECT_EQ(found, survivor);
    EXPECT_EQ(Names(manager), std::vector<std::string>{"survivor"});
}

TEST(EntityManagerTest, ChildMatrixIncludesTheParentsAfterLoad) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    manager.Update(0.01666f);
    Entity* child = manager.FindByName("Child");
    // The 5 comes from the first of the parent's two transforms; the one at x 9 plays no part.
    EXPECT_FLOAT_EQ(child->transform->matrix[3], 6.0f); // 5 + 1
}

// Cloning copies the entity with its children, initialises the copies and queues them in pending,
// from where the next Update moves them into the world.
TEST(EntityManagerTest, CloneEntityQueuesAnInitialisedCopyWithIdsAdvancedByTwo) {
    std::vector<std::string> log;
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    ASSERT_EQ(manager.nextId, 4);
    Entity* source = manager.FindByName("Child");
    AddProbe(source, &log, "probe");
    // Whether a component is copied depends on its type number, not on its class: these three are
    // ProbeComponents like the first and differ only in the type passed in.
    AddProbe(source, &log, "camera", CT_CAMERA);
    AddProbe(source, &log, "parallax", CT_PARALLAX);
    AddProbe(source, &log, "untyped", CT_NONE);

    Entity* copy = manager.CloneEntity(source);
    // Child first gets 4 then 6; its own child (Grandchild's copy) 7 then 9.
    EXPECT_EQ(copy->id, 6);
    ASSERT_EQ(copy->children.size(), 1u);
    // Each cloned entity moves nextId on by two: it goes from 4 to 6 for the copy and to 8 for the
    // copy's child.
    EXPECT_EQ(copy->children[0]->id, 8);
    EXPECT_EQ(copy->children[0]->parent, copy);
    EXPECT_EQ(manager.nextId, 8);
    // The child copy gets an entry of its own in the queue, after its parent, instead of being
    // held by it.
    EXPECT_EQ(manager.pending.size(), 2u);
    EXPECT_EQ(manager.pending.front().get(), copy);
    // Transform and probe copied; camera, parallax and untyped components are not.
    ASSERT_EQ(copy->components.size(), 2u);
    EXPECT_NE(copy->transform, nullptr);
    // The cache must point to the copy's own transform; sharing the source's would move both
    // entities together.
    EXPECT_NE(copy->transform, source->transform);
    auto* probeCopy = copy->GetComponent<ProbeComponent>();
    ASSERT_NE(probeCopy, nullptr);
    EXPECT_EQ(probeCopy->owner, copy);
    // Exactly once: joining the world later must not initialise the copy again.
    EXPECT_EQ(probeCopy->initializations, 1);
    // Not in the world yet.
    EXPECT_EQ(manager.entities.size(), 4u);
    manager.Update(0.01666f);
    EXPECT_EQ(manager.entities.size(), 6u);
    // The four loaded entities keep places 0 to 3 and the copies follow in queue order.
    EXPECT_EQ(manager.entities[4].get(), copy);
}

// A new entity waits in pending because adding to the entity list during the walk could move the
// storage being walked.
TEST(EntityManagerTest, CloneMadeDuringUpdateJoinsAtItsEndAndUpdatesNextFrame) {
    std::vector<std::string> log;
    EntityManager manager;
    Entity* bulletTemplate = AddEntity(manager, "Bullet");
    AddProbe(bulletTemplate, &log, "bullet");
    Entity* cat = AddEntity(manager, "Cat");
    ProbeComponent* trigger = AddProbe(cat, nullptr, "cat");
    Entity* found = nullptr;
    trigger->onUpdate = [&](ProbeComponent&) {
        Entity* copy = manager.CloneEntity(bulletTemplate);
        copy->name = "Fired";
        copy->GetComponent<ProbeComponent>()->updates.clear(); // the copy starts with the template's record
        // The lookup covers the world and not the queue, so this finds nothing although the copy
        // exists already.
        found = manager.FindByName("Fired");
        // Fires once, so the second Update makes no further clone.
        trigger->onUpdate = nullptr;
    };
    manager.Update(0.01666f);
    EXPECT_EQ(found, nullptr);
    EXPECT_NE(manager.FindByName("Fired"), nullptr);
    auto* firedProbe = manager.FindByName("Fired")->GetComponent<ProbeComponent>();
    EXPECT_TRUE(firedProbe->updates.empty());
    manager.Update(0.01666f);
    EXPECT_EQ(firedProbe->updates.size(), 1u);
}

// CopyEntity hands the copy to the caller, who owns it together with its children. Nothing enters
// the world or the queue, which suits archetypes kept for later use.
TEST(EntityManagerTest, CopyEntityIsNeitherInitialisedNorQueued) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    // Added after loading, so its count starts at 0 and would reveal any initialisation done by
    // the copy.
    AddProbe(manager.FindByName("Parent"), nullptr, "probe");
    std::unique_ptr<Entity> copy = manager.CopyEntity(manager.FindByName("Parent"));
    EXPECT_TRUE(manager.pending.empty());
    EXPECT_EQ(copy->id, 4);
    EXPECT_EQ(manager.nextId, 7); // 4 for the copy, 5 for Child, 6 for Grandchild
    EXPECT_EQ(copy->GetComponent<ProbeComponent>()->initializations, 0);
    ASSERT_EQ(copy->children.size(), 1u);
    ASSERT_EQ(copy->children[0]->children.size(), 1u);
    EXPECT_EQ(copy->children[0]->children[0]->name, "Grandchild");
}

// Unlike setting dead, this takes effect without an Update. Child goes together with Grandchild,
// its direct child, and the surviving parent drops its link.
TEST(EntityManagerTest, DestroyNowRemovesTheEntityAndItsChildrenAtOnce) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    Entity* child = manager.FindByName("Child");
    Entity* parent = manager.FindByName("Parent");
    manager.DestroyNow(child);
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Parent", "After"}));
    EXPECT_TRUE(parent->children.empty());
}

// Only one level of children goes along: Parent and Child are removed, while Grandchild stays in
// the world as a top-level entity. Its parent pointer must be cleared, since Child no longer
// exists.
TEST(EntityManagerTest, DestroyNowOfAGrandparentFreesTheGrandchild) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    Entity* grandchild = manager.FindByName("Grandchild");
    manager.DestroyNow(manager.FindByName("Parent"));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Grandchild", "After"}));
    EXPECT_EQ(grandchild->parent, nullptr);
    manager.Update(0.01666f); // must not touch the deleted parents
}

TEST(EntityManagerTest, ClearAllEmptiesTheWorldAndArchetypesButNotPending) {
    EntityManager manager;
    LoadQuietly(manager, "levels/child_between_components.xml");
    // An archetype with two generations of children of its own.
    manager.archetypes.push_back(manager.CopyEntity(manager.FindByName("Parent")));
    // A copied tree is nested by ownership: the archetype owns Child's copy, which in turn owns
    // Grandchild's. Clearing the archetypes therefore frees all of it.
    ASSERT_EQ(manager.archetypes.back()->ownedChildren.size(), 1u);
    manager.CloneEntity(manager.FindByName("After"));
    // Any value but 0 would do; it makes the reset below visible.
    manager.nextId = 9;
    testing::internal::CaptureStdout();
    manager.ClearAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ENDING ENTITYMANAGER\n");
    EXPECT_TRUE(manager.entities.empty());
    EXPECT_TRUE(manager.archetypes.empty());
    // The queued copy of After is still there; that entity has no children, hence a single entry.
    EXPECT_EQ(manager.pending.size(), 1u);
    EXPECT_EQ(manager.nextId, 0);
}

// SendMessage switches the level before it hands the message on, so the old entities are deleted
// without hearing it. The pointer to the old entity dangles from then on.
TEST(EntityManagerTest, LevelMessageLoadsBeforeTheNewComponentsReceiveIt) {
    EntityManager manager;
    Entity* old = AddEntity(manager, "old");
    std::vector<std::string> log;
    AddProbe(old, &log, "old");
    testing::internal::CaptureStdout();
    LevelMessage message(3); // the end screen
    manager.SendMessage(message);
    testing::internal::GetCapturedStdout();
    // The old probe would have logged the message had it been delivered before the switch.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.currentLevelFile, "Resources/Levels/EndScreen.xml");
    EXPECT_NE(manager.FindByName("CAMERA"), nullptr);
}

TEST(EntityManagerTest, TempoFollowsTheLevelTable) {
    struct TempoCase {
        int level;
        int tempo; // what the tempo is after switching; levels without one keep the last
    };
    EntityManager manager;
    EXPECT_EQ(manager.tempo, 134);
    // The order matters, since a level without a tempo shows the previous one. Going back to 5
    // (96) before 8 proves that 8 sets 118 itself, while 4 and 9 load no level and leave the 118
    // in place.
    for (const TempoCase& c : {TempoCase{5, 96}, TempoCase{6, 134}, TempoCase{7, 118}, TempoCase{5, 96},
                               TempoCase{8, 118}, TempoCase{10, 118}, TempoCase{4, 118}, TempoCase{9, 118}}) {
        testing::internal::CaptureStdout();
        manager.SwitchLevel(c.level);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(manager.tempo, c.tempo) << "level " << c.level;
        const bool hasLevel = c.level != 4 && c.level != 9;
        // Compares two yes-or-no values, so the error must appear for 4 and 9 and must be absent
        // for the others.
        EXPECT_EQ(out.find("ERROR: NO LEVEL DETECTED") != std::string::npos, !hasLevel)
            << "level " << c.level;
    }
}

// One manager goes through all the levels, so each offset has to be applied to the camera just
// loaded and not carried over from the level before.
TEST(EntityManagerTest, GameLevelsGiveTheLoadedCameraTheirOffset) {
    struct OffsetCase {
        int level;
        Vector3 offset; // levels without one keep what the file's camera has
    };
    EntityManager manager;
    for (const OffsetCase& c :
         {OffsetCase{6, {150, 250, 0}}, OffsetCase{10, {150, 0, 0}}, OffsetCase{7, {150, 100, 0}},
          OffsetCase{8, {150, 100, 0}}, OffsetCase{5, {150, 0, 0}}}) {
        testing::internal::CaptureStdout();
        manager.SwitchLevel(c.level);
        testing::internal::GetCapturedStdout();
        // Looked up again after each switch, because the previous level's camera was deleted with
        // its world.
        Entity* cameraEntity = manager.FindByName("CAMERA");
        ASSERT_NE(cameraEntity, nullptr) << "level " << c.level;
        auto* camera = cameraEntity->GetComponent<CameraComponent>();
        ASSERT_NE(camera, nullptr) << "level " << c.level;
        EXPECT_EQ(Vector3(camera->offsetX, camera->offsetY, camera->offsetZ), c.offset)
            << "level " << c.level;
    }
}

// The steps other layers plug in: one set per owner, run in registration order, for loaded and
// cloned entities (initialised), copies (not initialised) and the loaded level as a whole.
TEST(EntityManagerTest, HooksRunForLoadedClonedAndCopiedEntitiesUntilRemoved) {
    // Hooks are registered through static calls and so do not belong to this manager; they stay
    // until RemoveHooks is called with the same owner.
    EntityManager manager;
    std::vector<std::string> log;
    // Only the addresses of these two serve, as owner keys; their values are not read.
    int first = 0;
    int second = 0;
    auto hooks = [&log](const std::string& who) {
        EntityHooks set;
        set.entityReady = [&log, who](Entity& entity) {
            // The transform cache is filled by initialisation, so the suffix proves that the hook
            // ran after it. B has no transform and therefore logs without the suffix.
            log.push_back(who + " ready " + entity.name + (entity.transform ? " initialised" : ""));
        };
        set.entityCopied = [&log, who](Entity& entity) { log.push_back(who + " copied " + entity.name); };
        set.levelLoaded = [&log, who]() { log.push_back(who + " level"); };
        return set;
    };
    // This set is replaced below before anything loads, so "old" must not turn up in the log.
    EntityManager::SetHooks(&first, hooks("old"));
    EntityManager::SetHooks(&second, hooks("second"));
    // A second set for the same owner replaces the first, keeping its place.
    EntityManager::SetHooks(&first, hooks("first"));
    LoadQuietly(manager, "levels/three_objects.xml");
    // For each entity the owners are called in turn before the next entity follows, and the level
    // steps run once at the end, when all entities are ready.
    EXPECT_EQ(log, (std::vector<std::string>{"first ready A initialised", "second ready A initialised",
                                             "first ready B", "second ready B", "first ready C initialised",
                                             "second ready C initialised", "first level", "second level"}));

    log.clear();
    EntityManager::RemoveHooks(&second);
    testing::internal::CaptureStdout();
    manager.CloneEntity(manager.entities[0].get());
    std::unique_ptr<Entity> copy = manager.CopyEntity(manager.entities[1].get());
    testing::internal::GetCapturedStdout();
    // A clone reports ready and not copied, although it is a copy too; a plain CopyEntity reports
    // copied alone. The removed second owner hears neither.
    EXPECT_EQ(log, (std::vector<std::string>{"first ready A initialised", "first copied B"}));

    // The hooks hold a reference to the local log, so they must be removed before the test ends,
    // or a later load would write into a destroyed vector.
    EntityManager::RemoveHooks(&first);
    log.clear();
    LoadQuietly(manager, "levels/three_objects.xml");
    EXPECT_TRUE(log.empty());
}

} // namespace
