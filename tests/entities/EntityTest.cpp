// SPDX-License-Identifier: GPL-3.0-or-later
#include "entities/Entity.h"
#include "entities/Transform.h"
#include "support/ProbeComponent.h"

#include <gtest/gtest.h>

using test::DerivedProbe;
using test::ProbeComponent;

namespace {

// The lookup compares the exact class. With just a DerivedProbe attached, asking for
// ProbeComponent yields null, so a caller cannot find a component through its base class.
TEST(EntityTest, GetComponentMatchesTheExactClassOnly) {
    Entity entity;
    auto* derived = new DerivedProbe();
    // The entity takes ownership here. The raw pointer is kept for the identity checks and stays
    // valid as long as the entity holds the component.
    entity.AttachComponent(std::unique_ptr<Component>(derived));
    EXPECT_EQ(entity.GetComponent<ProbeComponent>(), nullptr);
    EXPECT_EQ(entity.GetComponent<DerivedProbe>(), derived);

    // The plain probe is attached second, so the lookup has to pass over the DerivedProbe at index
    // 0 to reach it.
    auto* base = new ProbeComponent();
    entity.AttachComponent(std::unique_ptr<Component>(base));
    EXPECT_EQ(entity.GetComponent<ProbeComponent>(), base);
    EXPECT_EQ(entity.GetComponent<Transform>(), nullptr);
}

// The entity keeps its transform in a cached pointer that InitializeComponents fills. With two
// candidates the one attached first wins.
TEST(EntityTest, TwoTransformsCacheTheFirst) {
    Entity entity;
    auto* first = new Transform();
    entity.AttachComponent(std::unique_ptr<Component>(first));
    entity.AttachComponent(std::make_unique<Transform>());
    entity.InitializeComponents();
    EXPECT_EQ(entity.transform, first);
}

// AddComponent takes a raw pointer, sets the owner and initialises the component in the same call,
// so no InitializeComponents call follows here.
TEST(EntityTest, AddComponentInitialisesAndCachesOnlyATransform) {
    Entity entity;
    auto* probe = new ProbeComponent();
    entity.AddComponent(probe);
    EXPECT_EQ(probe->owner, &entity);
    EXPECT_EQ(probe->initializations, 1);
    EXPECT_EQ(entity.transform, nullptr);

    auto* transform = new Transform();
    entity.AddComponent(transform);
    EXPECT_EQ(entity.transform, transform);

    // A second transform refreshes the cache by lookup, which still finds the first one.
    entity.AddComponent(new Transform());
    EXPECT_EQ(entity.transform, transform);
    // Adding a component of another class must leave an already filled cache alone.
    entity.AddComponent(new ProbeComponent());
    EXPECT_EQ(entity.transform, transform);
}

// The components go straight into the vector, so the owners checked at the end can only come from
// InitializeComponents.
TEST(EntityTest, InitializeComponentsSetsOwnersInOrderAndClearsDead) {
    std::vector<std::string> log;
    Entity entity;
    entity.dead = true;
    entity.components.push_back(std::make_unique<ProbeComponent>(CT_BUTTON, &log, "a"));
    entity.components.push_back(std::make_unique<ProbeComponent>(CT_BUTTON, &log, "b"));
    entity.InitializeComponents();
    EXPECT_FALSE(entity.dead);
    // The log is shared by both probes, so its order shows that initialisation follows the order
    // of the vector.
    EXPECT_EQ(log, (std::vector<std::string>{"a init", "b init"}));
    for (const auto& c : entity.components) {
        EXPECT_EQ(c->owner, &entity);
    }
}

TEST(EntityTest, PurgeKeepsTheOrderOfLiveComponents) {
    Entity entity;
    for (const char* name : {"a", "b", "c", "d"}) {
        entity.AttachComponent(std::make_unique<ProbeComponent>(CT_BUTTON, nullptr, name));
    }
    // Marking indexes 0 and 2 of a, b, c, d leaves b and d, which move up to indexes 0 and 1.
    entity.components[0]->dead = true;
    entity.components[2]->dead = true;
    entity.PurgeDeadComponents();
    // A fatal check, because the lines below index the vector and would read past its end if too
    // much had been purged.
    ASSERT_EQ(entity.components.size(), 2u);
    EXPECT_EQ(static_cast<ProbeComponent*>(entity.components[0].get())->name, "b");
    EXPECT_EQ(static_cast<ProbeComponent*>(entity.components[1].get())->name, "d");
}

// The cache is a plain pointer to an object that the component vector owns. Purging deletes that
// object, so the cache must move to the next transform, or to null when there is none.
TEST(EntityTest, PurgingTheCachedTransformNeverLeavesTheCacheDangling) {
    struct Case {
        const char* what;
        int transforms;
    };
    for (const Case& c : {Case{"only transform", 1}, Case{"second transform takes over", 2}}) {
        Entity entity;
        for (int i = 0; i < c.transforms; ++i) {
            entity.AttachComponent(std::make_unique<Transform>());
        }
        // The probe survives the purge, so the expected size equals the number of transforms: 1 +
        // 1 - 1 = 1 and 2 + 1 - 1 = 2.
        entity.AttachComponent(std::make_unique<ProbeComponent>());
        entity.InitializeComponents();
        ASSERT_EQ(entity.transform, entity.components[0].get()) << c.what;
        // Taken before the purge, since removing index 0 shifts the second transform down to that
        // index.
        Component* second = c.transforms > 1 ? entity.components[1].get() : nullptr;
        entity.components[0]->dead = true;
        entity.PurgeDeadComponents();
        EXPECT_EQ(entity.components.size(), static_cast<size_t>(c.transforms)) << c.what;
        EXPECT_EQ(entity.transform, second) << c.what;
    }
}

// A deep copy means new component and child objects with equal values, with the child's parent
// pointer redirected to the copy.
TEST(EntityTest, CopyFromMakesADeepCopyWithOwnChildren) {
    Entity source;
    source.name = "Lamp";
    source.id = 12;
    auto transform = std::make_unique<Transform>();
    transform->position = {3, 4, 5};
    source.AttachComponent(std::move(transform));
    Entity child;
    child.name = "Bulb";
    child.AttachComponent(std::make_unique<ProbeComponent>());
    source.children.push_back(&child);
    child.parent = &source;

    Entity copy;
    // The target starts with a component of its own. The later count of one shows that CopyFrom
    // replaces what was there and does not append to it.
    copy.AttachComponent(std::make_unique<ProbeComponent>());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.name, "Lamp");
    EXPECT_EQ(copy.id, 12);
    ASSERT_EQ(copy.components.size(), 1u);
    ASSERT_NE(copy.transform, nullptr);
    EXPECT_NE(copy.transform, source.transform);
    EXPECT_EQ(copy.transform->position, Vector3(3, 4, 5));
    ASSERT_EQ(copy.children.size(), 1u);
    EXPECT_NE(copy.children[0], &child);
    EXPECT_EQ(copy.children[0]->name, "Bulb");
    EXPECT_EQ(copy.children[0]->parent, &copy);
    EXPECT_EQ(copy.children[0]->components.size(), 1u);

    // Copying again replaces the copied child rather than leaking or keeping it.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.children.size(), 1u);
    // Copied children appear in both lists: children links them, ownedChildren holds them for the
    // copy. Both must stay at one entry after a repeat.
    EXPECT_EQ(copy.ownedChildren.size(), 1u);
}

TEST(EntityTest, CopyFromLetsGoOfChildrenThatBelongToTheWorld) {
    // The entity manager owns a world entity's children: copying over the parent must neither
    // delete them nor leave them pointing at it.
    Entity worldChild;
    worldChild.name = "In the world";
    Entity target;
    // The child is linked through children but not entered in ownedChildren, which is what sets it
    // apart from a child made by CopyFrom.
    target.children.push_back(&worldChild);
    worldChild.parent = &target;
    Entity source;
    source.name = "Source";
    target.CopyFrom(source);
    EXPECT_EQ(target.name, "Source");
    EXPECT_TRUE(target.children.empty());
    EXPECT_EQ(worldChild.parent, nullptr);
    EXPECT_EQ(worldChild.name, "In the world");
}

TEST(EntityTest, DestructionMarksComponentsDeadBeforeDeleting) {
    struct Watch : ProbeComponent {
        explicit Watch(bool* flag) : seenDead(flag) {}
        // The base part of an object is destroyed after this body runs, so dead can still be read
        // here. The value goes to an outside flag because the component itself is about to vanish.
        ~Watch() override { *seenDead = dead; }
        bool* seenDead;
    };
    bool seenDead = false;
    {
        // The inner scope ends the entity's life before the flag is checked.
        Entity entity;
        entity.AttachComponent(std::make_unique<Watch>(&seenDead));
    }
    EXPECT_TRUE(seenDead);
}

} // namespace
