// SPDX-License-Identifier: GPL-3.0-or-later
// The order-keeping list behind the renderer's sprites, the colliders and the debug outlines.
#include "engine/OrderedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item {
    char name;
    int slot = -1;
};

using List = OrderedList<Item, &Item::slot>;

std::string Walk(const List& list) {
    std::string names;
    for (Item* item : list) {
        names += item->name;
    }
    return names;
}

std::string Indexed(const List& list) {
    std::string names;
    for (size_t i = 0; i < list.size(); ++i) {
        names += list[i]->name;
    }
    return names;
}

struct RemovalCase {
    const char* what;
    std::string removed;
    std::string left;
};

class OrderedListRemoval : public ::testing::TestWithParam<RemovalCase> {};

// Whatever is taken out, the rest keeps its order, walked or indexed, and a later addition goes
// to the end; an item taken out and added again goes to the end too.
TEST_P(OrderedListRemoval, TheRestKeepsItsOrder) {
    const RemovalCase& c = GetParam();
    std::vector<Item> items{{'a'}, {'b'}, {'c'}, {'d'}, {'e'}};
    List list;
    for (Item& item : items) {
        EXPECT_TRUE(list.Add(&item));
    }
    for (char name : c.removed) {
        EXPECT_TRUE(list.Remove(&items[static_cast<size_t>(name - 'a')]));
    }
    EXPECT_EQ(Walk(list), c.left);
    EXPECT_EQ(list.size(), c.left.size());
    EXPECT_EQ(Indexed(list), c.left);
    Item late{'f'};
    list.Add(&late);
    EXPECT_EQ(Walk(list), c.left + "f");
    if (!c.removed.empty()) {
        Item& again = items[static_cast<size_t>(c.removed[0] - 'a')];
        EXPECT_FALSE(list.Contains(&again));
        list.Add(&again);
        EXPECT_EQ(Indexed(list), c.left + "f" + c.removed[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedListRemoval,
    ::testing::Values(RemovalCase{"nothing", "", "abcde"}, RemovalCase{"first", "a", "bcde"},
                      RemovalCase{"last", "e", "abcd"}, RemovalCase{"two in the middle", "bd", "ace"},
                      RemovalCase{"back to front", "edcb", "a"}, RemovalCase{"all", "acebd", ""}),
    [](const auto& param) {
        std::string name;
        for (char ch : std::string(param.param.what)) {
            name += ch == ' ' ? '_' : ch;
        }
        return name;
    });

TEST(OrderedList, AddsOnceAndRemovesOnlyWhatIsListed) {
    Item a{'a'};
    Item b{'b'};
    List list;
    EXPECT_TRUE(list.Add(&a));
    EXPECT_FALSE(list.Add(&a));
    EXPECT_FALSE(list.Remove(&b));
    EXPECT_EQ(Walk(list), "a");
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_FALSE(list.Remove(&a));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(a.slot, -1);
}

// An item taken out while the list is walked (a dying component leaving it) is not visited;
// the walk goes on with the next ones in order.
TEST(OrderedList, RemovingWhileWalkingSkipsTheRemovedOnes) {
    std::vector<Item> items{{'a'}, {'b'}, {'c'}, {'d'}};
    List list;
    for (Item& item : items) {
        list.Add(&item);
    }
    std::string visited;
    for (Item* item : list) {
        visited += item->name;
        if (item->name == 'a') {
            list.Remove(&items[1]);
        }
        if (item->name == 'c') {
            list.Remove(&items[3]);
            list.Remove(&items[0]);
        }
    }
    EXPECT_EQ(visited, "ac");
    EXPECT_EQ(Indexed(list), "c");
    EXPECT_EQ(items[2].slot, 0);
}

} // namespace
