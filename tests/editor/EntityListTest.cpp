// SPDX-License-Identifier: GPL-3.0-or-later
// Finding things in the entity list: every level of the hierarchy with each entity's ID, a typed
// filter, the wheel, and the inspector's Parent field naming the real parent.
#include "EditorInput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class EntityListTest : public editor_test::EditorInputTest {
protected:
    Entity* AddChild(Entity* parent, const std::string& name) {
        Entity* child = Add(name, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
        child->parent = parent;
        parent->children.push_back(child);
        return child;
    }
    // The widgets the list and the inspector drew in one frame, by their identifiers.
    std::map<std::string, InspectorWidget> Drawn() {
        std::map<std::string, InspectorWidget> drawn;
        const auto keep = [&drawn](const InspectorWidget& widget) {
            drawn[widget.section + "|" + widget.id] = widget;
        };
        Editor::windowWidgetDrawn = keep;
        Editor::inspectorWidgetDrawn = keep;
        Frame();
        Editor::windowWidgetDrawn = nullptr;
        Editor::inspectorWidgetDrawn = nullptr;
        return drawn;
    }
    static std::string Row(const Entity* entity) {
        return "Entity List|" + entity->name + " (" + std::to_string(entity->id) + ")";
    }
    void Tree() {
        lamps = Add("Lamps", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
        lantern = AddChild(lamps, "Lantern");
        wick = AddChild(lantern, "Wick");
        other = Add("Crate", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    }
    Entity* lamps = nullptr;
    Entity* lantern = nullptr;
    Entity* wick = nullptr;
    Entity* other = nullptr;
};

TEST_F(EntityListTest, EveryLevelOfTheHierarchyIsListedWithItsId) {
    Tree();
    Frame();
    const auto drawn = Drawn();
    for (const Entity* entity : {camera, lamps, lantern, wick, other}) {
        EXPECT_TRUE(drawn.count(Row(entity))) << Row(entity);
    }
    // Each level below and to the right of its parent's row.
    const InspectorWidget& parent = drawn.at(Row(lamps));
    const InspectorWidget& child = drawn.at(Row(lantern));
    const InspectorWidget& grandchild = drawn.at(Row(wick));
    EXPECT_GT(child.min.y, parent.min.y);
    EXPECT_GT(grandchild.min.y, child.min.y);
    EXPECT_GT(child.min.x, parent.min.x);
    EXPECT_GT(grandchild.min.x, child.min.x);
    EXPECT_GT(drawn.at(Row(other)).min.y, grandchild.min.y);
}

TEST_F(EntityListTest, ATypedNameShowsTheEntitiesHoldingItWithTheirParents) {
    Tree();
    Frame();
    const InspectorWidget field = Drawn().at("Entity List|##filter");
    Click(field.min.x + 4.0f, (field.min.y + field.max.y) / 2.0f);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    // Typed between frames, as the window's events come.
    editor.Render();
    for (char c : std::string("WiC")) {
        editor.OnCharacter(static_cast<uint16_t>(c));
    }
    Frame();
    EXPECT_EQ(editor.entityFilter, "WiC");
    const auto drawn = Drawn();
    for (const Entity* entity : {lamps, lantern, wick}) {
        EXPECT_TRUE(drawn.count(Row(entity))) << Row(entity);
    }
    for (const Entity* entity : {camera, other}) {
        EXPECT_FALSE(drawn.count(Row(entity))) << Row(entity);
    }
    // A name nothing holds leaves the list empty; none shows everything again.
    editor.entityFilter = "zz";
    EXPECT_FALSE(Drawn().count(Row(wick)));
    editor.entityFilter.clear();
    EXPECT_TRUE(Drawn().count(Row(other)));
}

TEST_F(EntityListTest, TheWheelScrollsTheList) {
    for (int i = 0; i < 120; ++i) {
        Add("Box" + std::to_string(i), {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    }
    Mouse(60.0f, 300.0f, false);
    Frame();
    Frame();
    const float before = Drawn().at(Row(camera)).min.y;
    // Three notches down.
    input.scroll -= 3;
    Frame();
    Frame();
    const float after = Drawn().at(Row(camera)).min.y;
    EXPECT_LT(after, before - 30.0f);
    // And back up to the top.
    input.scroll += 10;
    Frame();
    Frame();
    EXPECT_EQ(Drawn().at(Row(camera)).min.y, before);
}

TEST_F(EntityListTest, TheParentFieldNamesTheRealParent) {
    Tree();
    const struct {
        Entity* selected;
        std::string shown;
    } cases[] = {
        {wick, "|parent:Lantern (" + std::to_string(lantern->id) + ")"},
        {lantern, "|parent:Lamps (" + std::to_string(lamps->id) + ")"},
        {lamps, "|parent:(none)"},
    };
    for (const auto& c : cases) {
        editor.selectedEntity = c.selected;
        EXPECT_TRUE(Drawn().count(c.shown)) << c.shown;
    }
}

} // namespace
