// SPDX-License-Identifier: GPL-3.0-or-later
// The entity inspector worked like a designer works it: widgets found where they were drawn,
// clicked with the mouse, typed into and confirmed with Enter, frames run without drawing.
#include "EditorInput.h"
#include "editor/Editor.h"
#include "entities/ComponentPrototypes.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/Transform.h"
#include "gameplay/PlayerController.h"
#include "graphics/Sprite.h"
#include "hazards/AlternatingLights.h"
#include "hazards/BeatAnimationSync.h"
#include "hazards/Bullet.h"
#include "hazards/ElectricCat.h"
#include "hazards/MovingPlatform.h"
#include "hazards/PINGU.h"
#include "hazards/RotatingMoths.h"
#include "hazards/TransitionMusic.h"
#include "menus/ButtonComponent.h"
#include "physics/AABB.h"
#include "physics/RigidBody.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <tinyxml2.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using editor_test::kHeight;

// The fixture lets a test drive the inspector as a mouse and keyboard would. While it is set up,
// each widget the inspector draws is reported through a static hook and appended to drawn; Locate
// clears that list, runs one frame and looks a widget up by section and id. ClickWidget, TypeInto
// and ShownText build on Locate, so they use the position from a frame just drawn, and an earlier
// edit that moves rows does no harm. Tests select an entity first, since the inspector draws the
// selected one, and then compare component fields directly.
class InspectorTest : public editor_test::EditorInputTest {
protected:
    void SetUp() override {
        EditorInputTest::SetUp();
        // The hook is a static member that captures this fixture, so it must not outlive the test.
        // It only appends, which means drawn grows with each frame until something clears it.
        Editor::inspectorWidgetDrawn = [this](const InspectorWidget& widget) { drawn.push_back(widget); };
    }
    void TearDown() override {
        // Reset before the base class tears down, so that no later frame calls into a fixture that
        // is being destroyed.
        Editor::inspectorWidgetDrawn = nullptr;
        EditorInputTest::TearDown();
    }

    // Draws a frame and returns where the widget is, or null when it was not drawn.
    std::optional<InspectorWidget> Locate(const std::string& section, const std::string& id) {
        // Without the clear, a widget from an earlier frame could be found at a stale position, or
        // be found although it is no longer drawn. When two widgets share section and id, the
        // first one drawn wins.
        drawn.clear();
        Frame();
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == section && widget.id == id) {
                return widget;
            }
        }
        return std::nullopt;
    }

    // A click a little right of the widget's left edge, halfway down: inside a text field, a
    // checkbox or a button. Across a given share of the widget's width instead, the click lands
    // in a later box of a row of two or three.
    bool ClickWidget(const std::string& section, const std::string& id, float across = -1.0f) {
        const std::optional<InspectorWidget> widget = Locate(section, id);
        if (!widget) {
            ADD_FAILURE() << "no widget " << id << " in section \"" << section << "\"";
            return false;
        }
        // The mouse can only reach what lies inside the window, so a widget whose lower edge is
        // past its height fails here with a clear message instead of as a click that changes
        // nothing.
        if (widget->max.y > kHeight) {
            ADD_FAILURE() << id << " lies below the window";
            return false;
        }
        // For a widget from x 100 to 200, the default of -1 clicks at 104, while a share of 0.9
        // clicks at 190. Any negative share means the default, and 0 means the left edge itself.
        const float x =
            across < 0.0f ? widget->min.x + 4.0f : widget->min.x + (widget->max.x - widget->min.x) * across;
        const float y = (widget->min.y + widget->max.y) * 0.5f;
        Click(x, y);
        return true;
    }

    void PressEnter() {
        // The key is held over two frames and released before a third, so the next call starts
        // with the key up and counts as a new press.
        editor.SetKeyDown(VK_RETURN, true);
        Frame();
        Frame();
        editor.SetKeyDown(VK_RETURN, false);
        Frame();
    }

    // Clicks into the field (a number field selects its text), types over it and presses Enter.
    void TypeInto(const std::string& section, const std::string& id, const std::string& text,
                  float across = -1.0f) {
        // Without a successful click the text would go to whatever had the keyboard before, so
        // nothing is typed. The failure has already been recorded by ClickWidget.
        if (!ClickWidget(section, id, across)) {
            return;
        }
        for (char c : text) {
            // Between two frames, as the window procedure delivers it: a character that came
            // in during a frame would be dropped when that frame ends.
            editor.Render();
            // One character goes in per frame, so "-30" takes three frames before Enter. The cast
            // suits the plain ASCII text used in these tests.
            editor.OnCharacter(static_cast<uint16_t>(c));
            Frame();
        }
        PressEnter();
    }

    // The text a field shows, read as it takes the keyboard on a click.
    std::string ShownText(const std::string& section, const std::string& id) {
        if (!ClickWidget(section, id)) {
            return "";
        }
        // ImGui keeps the text a field had when it became active in this internal buffer. It is
        // copied into a string before Enter is pressed, because later frames may reuse the buffer.
        // The field must therefore not be active already when this is called.
        const std::string shown = GImGui->InputTextState.InitialTextA.Data;
        PressEnter();
        return shown;
    }

    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // entity owns the component, so the returned reference is good only until the entity manager
    // removes the component or its entity.
    template <typename T> static T& Attach(Entity& entity) {
        auto component = std::make_unique<T>();
        T* raw = component.get();
        entity.AttachComponent(std::move(component));
        return *raw;
    }

    // Kept in drawing order; tests rely on this to tell a section's first row from its last.
    std::vector<InspectorWidget> drawn;
};

// One edit per case: the entity gets its components, the widget of the section is typed into
// (or clicked when there is no text), and the fields are checked afterwards.
struct FieldCase {
    const char* name;
    std::function<void(Entity&)> build;
    // Compared character for character with what the inspector reports, so the trailing space in
    // "Button " counts.
    const char* section;
    // The whole ImGui label, including any leading ##. "BeatDivider" and "##BeatDivider" are
    // different ids here, and the cases use both.
    const char* id;
    const char* typed; // null for a click
    std::function<void(Entity&)> check;
};

// The component must already be attached. A missing one is recorded as a failure, but the
// expectation does not end the function.
template <typename T> T& Get(Entity& entity) {
    T* component = entity.GetComponent<T>();
    EXPECT_NE(component, nullptr);
    return *component;
}

// Writes the two fields directly and leaves slotDuration alone, so a case that later finds the
// right slot knows that the edit in the inspector computed it.
void Beats(Hazard& hazard, int totalBeat, std::vector<int> beats) {
    hazard.TotalBeat = totalBeat;
    hazard.beats = std::move(beats);
}

TEST_F(InspectorTest, EachFieldRuleAppliesWhenTheWidgetIsEdited) {
    // The slot lengths expected below follow from this tempo: a beat lasts 60 / 96 = 0.625
    // seconds, and four of them last 2.5. A divider of 8 then gives 2.5 / 8 = 0.3125, and 16 gives
    // 0.15625. Changing the tempo means changing those numbers too.
    manager.tempo = 96;
    // Builds a check for one expected angle. The angle is captured by value because the returned
    // function runs long after this call has ended. The expected values come from one step of 360:
    // 370 - 360 = 10, -30 + 360 = 330 and 800 - 360 = 440.
    const auto rotation = [](float x) {
        return [x](Entity& e) {
            EXPECT_EQ(e.FindTransform()->rotation.x, x);
            EXPECT_EQ(e.FindTransform()->rotation.y, 15.0f); // the other two are left alone
        };
    };
    // The 15 on y is there so that the check can notice an edit of x that overwrites the other
    // axes.
    const auto tilted = [](Entity& e) { e.FindTransform()->rotation = Vector3(0.0f, 15.0f, 0.0f); };
    // The two halves differ, so an edit that reached the wrong one would show. A typed width of 8
    // must be stored as 4 with the half height still 20, and a typed height of 3 as 1.5 with the
    // half width still 10.
    const auto box = [](Entity& e) {
        auto& b = Attach<AABB>(e);
        b.halfWidth = 10.0f;
        b.halfHeight = 20.0f;
    };
    const FieldCase cases[] = {
        // One correction only: 800 stays a turn out.
        {"rotation over a turn", tilted, "Transform", "##rotate", "370", rotation(10.0f)},
        {"negative rotation", tilted, "Transform", "##rotate", "-30", rotation(330.0f)},
        {"rotation two turns out", tilted, "Transform", "##rotate", "800", rotation(440.0f)},
        {"width typed whole, stored half", box, "AABBCollider", "##Width", "8",
         [](Entity& e) {
             EXPECT_EQ(Get<AABB>(e).halfWidth, 4.0f);
             EXPECT_EQ(Get<AABB>(e).halfHeight, 20.0f);
         }},
        {"height typed whole, stored half", box, "AABBCollider", "##Height", "3",
         [](Entity& e) {
             EXPECT_EQ(Get<AABB>(e).halfHeight, 1.5f);
             EXPECT_EQ(Get<AABB>(e).halfWidth, 10.0f);
         }},
        {"mass sets the inverse mass", [](Entity& e) { Attach<RigidBody>(e).SetMass(10.0f); }, "RigidBody",
         "##Mass", "4",
         [](Entity& e) {
             EXPECT_EQ(Get<RigidBody>(e).mass, 4.0f);
             // 1 / 4 = 0.25. An inverse left over from the starting mass of 10 would be 0.1, so
             // this fails if only the mass is written.
             EXPECT_EQ(Get<RigidBody>(e).inverseMass, 0.25f);
         }},
        {"visible divider recomputes the slot", [](Entity& e) { Beats(Attach<ElectricCat>(e), 4, {0}); },
         "Electric Cat", "BeatDivider", "8",
         [](Entity& e) {
             EXPECT_EQ(Get<ElectricCat>(e).TotalBeat, 8);
             EXPECT_FLOAT_EQ(Get<ElectricCat>(e).slotDuration, 0.3125f);
         }},
        {"hidden divider recomputes the slot", [](Entity& e) { Beats(Attach<MovingPlatform>(e), 8, {0}); },
         "MovingPlatform", "##BeatDivider", "16",
         [](Entity& e) { EXPECT_FLOAT_EQ(Get<MovingPlatform>(e).slotDuration, 0.15625f); }},
        // A divider of 0 gives no slot, not an endless one.
        {"divider of zero", [](Entity& e) { Beats(Attach<BeatAnimationSync>(e), 8, {0}); },
         "BeatAnimationSync", "BeatDivider", "0",
         [](Entity& e) {
             EXPECT_EQ(Get<BeatAnimationSync>(e).TotalBeat, 0);
             EXPECT_EQ(Get<BeatAnimationSync>(e).slotDuration, 0.0f);
         }},
        {"section of a beat component", [](Entity& e) { Beats(Attach<TransitionMusic>(e), 4, {1}); },
         "TransitionMusic", "##section", "3",
         [](Entity& e) { EXPECT_EQ(Get<TransitionMusic>(e).Section, 3); }},
        {"a beat edited in place",
         [](Entity& e) {
             Beats(Attach<RotatingMoths>(e), 8, {2, 5, 3});
         },
         "RotatingMoths", "##beat1", "6",
         [](Entity& e) {
             // The middle entry is edited so that both neighbours can show that the index in the
             // id picks exactly one beat.
             EXPECT_EQ(Get<RotatingMoths>(e).beats, (std::vector<int>{2, 6, 3}));
         }},
        {"Add Beat appends a 0",
         [](Entity& e) {
             Beats(Attach<AlternatingLights>(e), 8, {2, 5});
         },
         "AlternatingLights", "Add Beat", nullptr,
         [](Entity& e) {
             EXPECT_EQ(Get<AlternatingLights>(e).beats, (std::vector<int>{2, 5, 0}));
         }},
        {"the PINGU's beat list",
         [](Entity& e) {
             Beats(Attach<PINGU>(e), 8, {1, 4});
         },
         "Pingu", "##beat0", "7",
         [](Entity& e) {
             EXPECT_EQ(Get<PINGU>(e).beats, (std::vector<int>{7, 4}));
         }},
        {"hazardous 0 is false", [](Entity& e) { Attach<AlternatingLights>(e).Hazardous = true; },
         "AlternatingLights", "##Hazardous", "0",
         [](Entity& e) { EXPECT_FALSE(Get<AlternatingLights>(e).Hazardous); }},
        {"hazardous other than 0 is true", [](Entity& e) { Attach<AlternatingLights>(e); },
         "AlternatingLights", "##Hazardous", "7",
         [](Entity& e) { EXPECT_TRUE(Get<AlternatingLights>(e).Hazardous); }},
        {"a waypoint's x",
         [](Entity& e) {
             Attach<PINGU>(e).waypoints = {{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
         },
         "Pingu", "##Waypoint1", "25",
         [](Entity& e) {
             // The default click lands near the left edge, in the first box of the row, so only x
             // of the second waypoint may change. The first waypoint and the y of the second must
             // keep their values.
             const std::vector<Vector3>& w = Get<PINGU>(e).waypoints;
             ASSERT_EQ(w.size(), 2u);
             EXPECT_EQ(w[0].x, 1.0f);
             EXPECT_EQ(w[1].x, 25.0f);
             EXPECT_EQ(w[1].y, 5.0f);
         }},
        {"Add Waypoint appends the origin",
         [](Entity& e) {
             Attach<MovingPlatform>(e).waypoints = {{1.0f, 2.0f, 3.0f}};
         },
         "MovingPlatform", "Add Waypoint", nullptr,
         [](Entity& e) {
             const std::vector<Vector3>& w = Get<MovingPlatform>(e).waypoints;
             ASSERT_EQ(w.size(), 2u);
             EXPECT_EQ(w[1].x, 0.0f);
             EXPECT_EQ(w[1].y, 0.0f);
         }},
        {"the PINGU's direction", [](Entity& e) { Attach<PINGU>(e).Direction = 1; }, "Pingu",
         "##StartingDirection", "-1", [](Entity& e) { EXPECT_EQ(Get<PINGU>(e).Direction, -1); }},
        {"the cat's start position", [](Entity& e) { Attach<ElectricCat>(e); }, "Electric Cat", "##StartPos",
         "-12", [](Entity& e) { EXPECT_EQ(Get<ElectricCat>(e).startPosition.x, -12.0f); }},
        {"the player's jump", [](Entity& e) { Attach<PlayerController>(e); }, "PlayerController",
         "##JumpSpeed", "450",
         [](Entity& e) {
             EXPECT_EQ(Get<PlayerController>(e).JumpForce, 450.0f);
             // The case attaches the component without setting anything, so 150 is the speed a new
             // PlayerController starts with. It shows that the jump row does not write to the move
             // speed.
             EXPECT_EQ(Get<PlayerController>(e).MoveSpeed, 150.0f);
         }},
        {"a button's ID", [](Entity& e) { Attach<ButtonComponent>(e); }, "Button ", "##Button Id", "4",
         [](Entity& e) { EXPECT_EQ(Get<ButtonComponent>(e).buttonID, 4); }},
        {"a delete button marks its component", [](Entity& e) { Attach<ElectricCat>(e); }, "Electric Cat",
         "Delete Electric Cat", nullptr, [](Entity& e) { EXPECT_TRUE(Get<ElectricCat>(e).dead); }},
    };
    // Each case gets an entity of its own, so no edit carries over to the next one. Earlier
    // entities stay in the manager, and it is the selection that decides whose fields are drawn
    // and edited. The components are attached before the selection, so the first frame already has
    // the section.
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* entity = Add(c.name, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
        c.build(*entity);
        editor.selectedEntity = entity;
        if (c.typed) {
            TypeInto(c.section, c.id, c.typed);
        } else {
            ClickWidget(c.section, c.id);
        }
        c.check(*entity);
    }
}

TEST_F(InspectorTest, AnAabbShowsItsWholeWidthAndHeight) {
    Entity* entity = Add("Box", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    AABB& box = Attach<AABB>(*entity);
    box.halfWidth = 3.5f;
    box.halfHeight = 20.0f;
    editor.selectedEntity = entity;
    // The half width of 3.5 is doubled for display and printed with six decimals. Reading the text
    // also clicks the field and confirms it with Enter, so the comparisons after it show that
    // confirming an untouched field does not halve or double the value again.
    EXPECT_EQ(ShownText("AABBCollider", "##Width"), "7.000000");
    EXPECT_EQ(ShownText("AABBCollider", "##Height"), "40.000000");
    TypeInto("AABBCollider", "##Width", "8");
    // Typing 8 stores 4, and the row must show 8 again. A conversion missing in one direction
    // would show 4 here or store 8 below.
    EXPECT_EQ(ShownText("AABBCollider", "##Width"), "8.000000");
    EXPECT_EQ(box.halfWidth, 4.0f);
}

TEST_F(InspectorTest, UntickingVisibilityHidesTheSpriteAndGhostsTheColliderInTheSameFrame) {
    Entity* entity = Add("Button", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Sprite& sprite = Attach<Sprite>(*entity);
    AABB& box = Attach<AABB>(*entity);
    ButtonComponent& button = Attach<ButtonComponent>(*entity);
    button.visibility = true;
    editor.selectedEntity = entity;
    // No entity-manager update runs in between: the inspector itself changes all three.
    ClickWidget("Button ", "##Visbility");
    EXPECT_FALSE(button.visibility);
    EXPECT_FALSE(sprite.visible);
    EXPECT_TRUE(box.ghost);
    // The second click must undo all three changes. The id has to be spelled as the widget is
    // drawn, since Locate compares it as it stands.
    ClickWidget("Button ", "##Visbility");
    EXPECT_TRUE(button.visibility);
    EXPECT_TRUE(sprite.visible);
    EXPECT_FALSE(box.ghost);
}

TEST_F(InspectorTest, TheParentBoxLinksKnownIdsRefusesLoopsAndClearsOnUnknownOnes) {
    Entity* parent = Add("Parent", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* other = Add("Other", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* entity = Add("Entity", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* child = Add("Child", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    // A link has two sides, the parent pointer and the parent's list of children, and the test
    // sets both by hand. The chain is now Parent, Entity, Child, with Other standing alone.
    child->parent = entity;
    entity->children.push_back(child);
    entity->parent = parent;
    parent->children.push_back(entity);
    editor.selectedEntity = entity;
    ASSERT_LT(child->id, 10); // one digit each, so each keystroke names only the entity meant

    struct Case {
        std::string typed;
        Entity* parent; // afterwards
    };
    // The order matters, because each case starts from the parent the previous one left. The two
    // refused entries expect Other because the first case put it there, and the last case shows
    // that an entity without a parent can be linked again.
    const Case cases[] = {
        {std::to_string(other->id), other},
        {std::to_string(child->id), other},  // its own child: refused
        {std::to_string(entity->id), other}, // itself: refused
        {"77", nullptr},                     // no entity has it: no parent
        {std::to_string(parent->id), parent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The Parent row belongs to the entity itself and not to a component, so its section is
        // empty.
        TypeInto("", "##Parent", c.typed);
        EXPECT_EQ(entity->parent, c.parent);
        // Both candidates are checked after each edit: the entity must be in the list of its
        // current parent and in no other. The limit of one child also catches an entity added
        // twice, for instance when a refused entry appends it again.
        for (Entity* each : {parent, other}) {
            const bool listed = !each->children.empty() && each->children.back() == entity;
            EXPECT_EQ(listed, each == c.parent) << each->name;
            EXPECT_LE(each->children.size(), 1u) << each->name;
        }
        // A refused loop must not have broken the link below the entity either.
        EXPECT_EQ(child->parent, entity);
    }
}

TEST_F(InspectorTest, RemoveEntityTakesTheSubtreeAtTheNextUpdate) {
    Entity* keeper = Add("Keeper", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* doomed = Add("Doomed", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* child = Add("DoomedChild", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Entity* grandchild = Add("DoomedGrandchild", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    // Links the four into one chain: Keeper, Doomed, DoomedChild, DoomedGrandchild. Removal starts
    // at the second, so there is one entity above it that must survive and two levels below it
    // that must go.
    for (auto [up, down] :
         {std::pair{keeper, doomed}, std::pair{doomed, child}, std::pair{child, grandchild}}) {
        down->parent = up;
        up->children.push_back(down);
    }
    editor.selectedEntity = doomed;
    editor.dragSource = child; // a list drag of its child under way
    editor.dragging = true;
    ClickWidget("", "Remove Entity");
    // The selection is dropped at once, before the entity is gone, so that the inspector never
    // draws an entity the next update removes.
    EXPECT_EQ(editor.selectedEntity, nullptr);
    EXPECT_NE(manager.FindByName("Doomed"), nullptr) << "gone only at the entity manager's update";
    // The click only sets the dead flag, but on the whole subtree: checking the grandchild shows
    // that the marking goes deeper than the direct children.
    EXPECT_TRUE(doomed->dead);
    EXPECT_TRUE(grandchild->dead);
    EXPECT_FALSE(keeper->dead);

    // Whatever the update prints is kept out of the test log. The capture has to be ended before
    // the next one begins, as googletest allows one at a time per stream.
    testing::internal::CaptureStdout();
    manager.Update(0.01666f);
    testing::internal::GetCapturedStdout();
    // Looked up by name, because the pointers doomed, child and grandchild must not be followed
    // once the update has removed their entities.
    for (const char* name : {"Doomed", "DoomedChild", "DoomedGrandchild"}) {
        EXPECT_EQ(manager.FindByName(name), nullptr) << name;
    }
    // The survivor must also forget its removed child, or its list would hold a pointer to an
    // entity that no longer exists.
    EXPECT_TRUE(keeper->children.empty());
    // The editor's next frames neither draw nor drag what is gone.
    Frame();
    // The drag began on an entity inside the removed subtree, so the editor has to let go of it
    // although the drag was never finished.
    EXPECT_EQ(editor.dragSource, nullptr);
    Mouse(60.0f, 500.0f, false);
    Frame();
    Frame();
}

TEST_F(InspectorTest, EveryComponentClassWithATypeNumberHasItsSectionAndDeleteButton) {
    // Header, delete button; the transform alone has no delete button.
    struct Case {
        // The key in the prototype map, which is also the name given to the entity of the case.
        const char* id;
        const char* header;
        const char* deleteText;
    };
    const Case cases[] = {
        {"TransformID", "Transform", nullptr},
        {"SpriteID", "Sprite", "Delete Sprite"},
        {"PlayerControllerID", "PlayerController", "Delete Player Controller"},
        {"AudioID", "Audio", "Delete Audio Component"},
        {"CameraID", "Camera", "Delete Camera Component"},
        {"RigidBodyID", "RigidBody", "Delete RigidBody"},
        {"AABBColliderID", "AABBCollider", "Delete AABB"},
        {"CircleColliderID", "CircleCollider", "Delete Circle Collider"},
        {"LineSegmentColliderID", "LineSegmentCollider", "Delete Line Segment"},
        {"MovingPlatformID", "MovingPlatform", "Delete Moving Platform"},
        {"RotatingMothsID", "RotatingMoths", "Delete Rotating Moths"},
        {"PINGUID", "Pingu", "Delete Pingu"},
        {"BulletID", "Bullet", "Delete Bullet"},
        {"ElectricCatID", "Electric Cat", "Delete Electric Cat"},
        {"AlternatingLightsID", "AlternatingLights", "Delete Alternating Light"},
        {"TransitionMusicID", "TransitionMusic", "Delete Transition Music"},
        {"BeatAnimationSyncID", "BeatAnimationSync", "Delete Beat Animation Sync"},
        {"ButtonID", "Button ", "Delete ButtonComponent"},
        {"PauseID", "PauseMenu", "Delete Pause Menu"},
        {"LoseID", "LoseScreen", "Delete Lose Screen"},
        {"MainMenuID", "MainMenu", "Delete Main Menu"},
        {"LevelSelectionID", "LevelSelection", "Delete Level Selection"},
        {"ParallaxID", "ParallaxScroll", "Delete Parallax Scroll"},
        {"CheckPointID", "CheckPoint", "Delete Check Point"},
        {"EmitterID", "ParticleEmitter", "Delete ParticleEmitter"},
        {"OptionsID", "OptionsMenu", "Delete Options Menu"},
        {"RunSummaryID", "RunSummary", "Delete Run Summary"},
        {"BeatPulseID", "BeatPulse", "Delete Beat Pulse"},
    };
    const PrototypeMap& prototypes = ComponentPrototypes();
    // A class registered later without a case here fails this.
    for (const auto& [id, prototype] : prototypes) {
        const bool listed =
            std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return c.id == id; });
        EXPECT_TRUE(listed) << id << " has no section";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto found = prototypes.find(c.id);
        ASSERT_NE(found, prototypes.end());
        Entity* entity = Add(c.id, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
        // Read from a file, as levels bring them: some classes take their type number only then.
        tinyxml2::XMLDocument document;
        // The element is never inserted into the document, but the document still owns it, so it
        // is valid until the end of this pass of the loop.
        tinyxml2::XMLElement* element = document.NewElement("Component");
        found->second->Create()->Serialize(element);
        // A new entity already has its transform, so a second one is not attached. The case then
        // checks the section of the entity's own transform.
        if (std::string(c.id) != "TransformID") {
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            entity->AttachComponent(found->second->Deserialize(element));
            testing::internal::GetCapturedStderr();
            testing::internal::GetCapturedStdout();
        }
        editor.selectedEntity = entity;
        // Only one frame may be in the list. Rows left from the previous case, or drawn twice,
        // would upset the checks on the first and last row.
        drawn.clear();
        Frame();
        std::vector<std::string> rows;
        for (const InspectorWidget& widget : drawn) {
            if (widget.section == c.header) {
                rows.push_back(widget.id);
            }
        }
        ASSERT_FALSE(rows.empty()) << "no section " << c.header;
        // A section's header is reported as a widget whose id is the section's own name, and it
        // has to come before the other rows.
        EXPECT_EQ(rows.front(), c.header);
        if (c.deleteText) {
            EXPECT_EQ(rows.back(), c.deleteText) << "the delete button is the section's last row";
        } else {
            for (const std::string& row : rows) {
                // A reverse search limited to position 0 is a test for a prefix: it gives 0 when
                // the row starts with "Delete" and npos otherwise.
                EXPECT_EQ(row.rfind("Delete", 0), std::string::npos) << row;
            }
        }
    }
}

TEST_F(InspectorTest, ADeletedComponentIsLetGoOfByTheComponentsThatPointedAtIt) {
    Entity* entity = Add("Button", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Sprite& sprite = Attach<Sprite>(*entity);
    RigidBody& body = Attach<RigidBody>(*entity);
    AABB& box = Attach<AABB>(*entity);
    ButtonComponent& button = Attach<ButtonComponent>(*entity);
    // The pointers between the components are set by hand, so the test knows exactly which ones
    // must be cleared and which one must stay.
    box.rigidBody = &body;
    button.sprite = &sprite;
    button.collider = &box;
    button.visibility = true;
    editor.selectedEntity = entity;
    ClickWidget("Sprite", "Delete Sprite");
    ClickWidget("RigidBody", "Delete RigidBody");
    // At this point the components are only marked. The references sprite and body can still be
    // read here, but not after the update below, which takes both components off the entity.
    EXPECT_TRUE(sprite.dead);
    EXPECT_TRUE(body.dead);
    testing::internal::CaptureStdout();
    manager.Update(0.01666f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(entity->GetComponent<Sprite>(), nullptr);
    EXPECT_EQ(entity->GetComponent<RigidBody>(), nullptr);
    EXPECT_EQ(button.sprite, nullptr);
    EXPECT_EQ(button.collider, &box) << "what stays is kept";
    EXPECT_EQ(box.rigidBody, nullptr);
    // Hiding the button now touches only what is left.
    ClickWidget("Button ", "##Visbility");
    // The button has lost its sprite and kept its collider, so the click has to cope with a null
    // sprite and still turn the collider into a ghost.
    EXPECT_FALSE(button.visibility);
    EXPECT_TRUE(box.ghost);
}

TEST_F(InspectorTest, AComponentOfTypeZeroShowsNoSection) {
    // A fired bullet carries type 0.
    Entity* entity = Add("Fired", {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
    Bullet bulletTemplate;
    entity->AttachComponent(bulletTemplate.Clone());
    // The rest of the test depends on the clone really having no type. If Clone began to set one,
    // this would stop the test here instead of letting it fail in a confusing way.
    ASSERT_EQ(entity->components.back()->type, CT_NONE);
    editor.selectedEntity = entity;
    drawn.clear();
    Frame();
    for (const InspectorWidget& widget : drawn) {
        EXPECT_NE(widget.section, "Bullet");
    }
    // Shows that the inspector did draw this entity, so the missing Bullet section is not simply
    // the result of an empty frame. Locate clears the list, which is why this comes after the loop
    // over it.
    EXPECT_TRUE(Locate("Transform", "##Trans"));
}

// The fixture with every key of every class away from its default, one component of each.
class EveryClassTest : public InspectorTest {
protected:
    void SetUp() override {
        InspectorTest::SetUp();
        const std::string text = test::ReadFile("tests/data/levels/every_key.xml");
        // A failed parse is fatal, and googletest then skips the test body. The tests would
        // otherwise look for components below a root element that is not there.
        ASSERT_EQ(fixture.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
    }

    // A new entity holding the class's component read from the fixture (the transform is the
    // entity's own, set from the fixture); null for a class the fixture lacks.
    Component* Holding(const std::string& id) {
        const XMLElementPointer element = Element(id);
        const auto found = ComponentPrototypes().find(id);
        if (!element || found == ComponentPrototypes().end()) {
            ADD_FAILURE() << id << " is not in the fixture";
            return nullptr;
        }
        Entity* entity = Add(id, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 1.0f});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::unique_ptr<Component> read = found->second->Deserialize(element);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        Component* component = nullptr;
        if (id == "TransformID") {
            component = entity->FindTransform();
            // The values are copied field by field into the transform the entity already has,
            // using the class's own table. The component that was read is thrown away when the
            // function returns.
            fields::Copy(read->Fields(), *read, *component);
        } else {
            // Taken before the move hands ownership to the entity. The caller gets a plain pointer
            // to a component the entity owns, whereas ReadBack gives its caller a component that
            // belongs to no entity.
            component = read.get();
            entity->AttachComponent(std::move(read));
        }
        editor.selectedEntity = entity;
        return component;
    }

    // The component written to an element and read back by its class.
    std::unique_ptr<Component> ReadBack(const std::string& id, Component& component) {
        // A full round trip in memory: the class writes its XML and its own prototype reads it
        // again, with no file involved. An unknown id makes the lookup in the prototype map throw.
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* element = document.NewElement("Component");
        document.InsertEndChild(element);
        component.Serialize(element);
        testing::internal::CaptureStdout();
        std::unique_ptr<Component> read = ComponentPrototypes().at(id)->Deserialize(element);
        testing::internal::GetCapturedStdout();
        return read;
    }

    // The section a widget id was drawn in, outside the entity's own rows.
    std::string SectionOf(const std::string& id) {
        drawn.clear();
        Frame();
        for (const InspectorWidget& widget : drawn) {
            // Rows with an empty section are passed over, so an empty result can only mean that no
            // section drew the widget.
            if (widget.id == id && !widget.section.empty()) {
                return widget.section;
            }
        }
        return "";
    }

    using XMLElementPointer = const tinyxml2::XMLElement*;
    XMLElementPointer Element(const std::string& id) const {
        for (XMLElementPointer element = fixture.FirstChildElement()->FirstChildElement("Component"); element;
             element = element->NextSiblingElement("Component")) {
            // With a second argument, Attribute gives the value only when it equals that argument
            // and null otherwise, so this finds the element whose Name is the id. When several
            // match, the first is used.
            if (element->Attribute("Name", id.c_str())) {
                return element;
            }
        }
        return nullptr;
    }

    // Owns the elements that Element hands out, so they stay valid for the whole test.
    tinyxml2::XMLDocument fixture;
};

// No box edits a value the file does not keep (the camera's zoom, a waypoint's z): each row of a
// section is a key of the class's table that the class reads back, a row of what it keeps in
// children, the header or the delete button.
TEST_F(EveryClassTest, EveryRowOfEverySectionIsAKeyTheFileKeeps) {
    // Rows for beats, waypoints and animations edit lists that are stored in child elements, so
    // they have no entry in the field table and must be left out of the count. The numbered ones,
    // such as ##beat0 and ##Waypoint1, are matched by their prefix below.
    const std::set<std::string> childRows = {
        "Add Beat",   "Add Waypoint",     "##animation", "##animationNode",  "##ANIMNAME",   "##StartFrame",
        "##EndFrame", "##AnimationSpeed", "##Looping",   "Delete Animation", "Add Animation"};
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        SCOPED_TRACE(id);
        Component* component = Holding(id);
        ASSERT_NE(component, nullptr);
        drawn.clear();
        Frame();
        const std::string own = id == "TransformID" ? "Transform" : "";
        int rows = 0;
        for (const InspectorWidget& widget : drawn) {
            // The Transform section is drawn for each entity, whichever class is being tested. For
            // SpriteID a Transform row gives true against false and is skipped, while a Sprite row
            // gives false against false and is counted. For TransformID it is the other way round,
            // and only the transform's rows are counted.
            const bool transformRow = widget.section == "Transform";
            // The level's own section (tempo, camera offset) belongs to no component; its rows
            // are kept on the camera's element and tested with the level file.
            if (widget.section.empty() || widget.section == "Level" ||
                transformRow != (id == "TransformID") || widget.id == widget.section ||
                widget.id.rfind("Delete ", 0) == 0 || childRows.count(widget.id) ||
                widget.id.rfind("##beat", 0) == 0 || widget.id.rfind("##Waypoint", 0) == 0) {
                continue;
            }
            ++rows;
            const fields::Table table = component->Fields();
            // A row counts as kept only when a field with the same inspector id is also read back
            // from the file. A field that is written but never read would let the designer make an
            // edit that is lost on loading.
            const bool kept = std::any_of(table.begin(), table.end(), [&](const fields::Field& field) {
                return field.IsRead() && field.inspect.id && widget.id == field.inspect.id;
            });
            EXPECT_TRUE(kept) << widget.section << " offers " << widget.id
                              << ", which the file does not keep";
        }
        const fields::Table table = component->Fields();
        const auto offered = std::count_if(table.begin(), table.end(), [](const fields::Field& field) {
            return field.IsRead() && field.inspect.widget != fields::Widget::Hidden;
        });
        // The check on each row cannot see a key that has no row, or one drawn twice. Comparing
        // the totals catches both: a missing row makes the count too low and a repeated one makes
        // it too high.
        EXPECT_EQ(rows, offered) << "each offered key has its one row";
    }
}

// What the designer types into a row is what the saved file holds and what reading it gives.
TEST_F(EveryClassTest, AValueTypedIntoAnyBoxIsSavedAndReadBack) {
    // Counts the edits actually made. Fields are skipped by several conditions, so without the
    // final check the test could pass while typing into almost nothing.
    int typed = 0;
    for (const auto& [id, prototype] : ComponentPrototypes()) {
        SCOPED_TRACE(id);
        Component* component = Holding(id);
        ASSERT_NE(component, nullptr);
        const fields::Table table = component->Fields();
        for (const fields::Field& field : table) {
            // Only check boxes and boxes that take typed text are driven here. Sliders, colours
            // and the texture, music and effect names are left out, as are hidden fields and those
            // that are not read back.
            const fields::Widget widget = field.inspect.widget;
            if (!field.IsRead() || !field.inspect.id || widget == fields::Widget::Hidden ||
                widget == fields::Widget::Slider || widget == fields::Widget::Colour ||
                widget == fields::Widget::TextureName || widget == fields::Widget::MusicName ||
                widget == fields::Widget::EffectName) {
                continue;
            }
            SCOPED_TRACE(field.key);
            const std::string section = SectionOf(field.inspect.id);
            ASSERT_FALSE(section.empty()) << field.inspect.id << " is not drawn";
            const std::string before = fields::Text(field, *component);
            // A bool is clicked unless its widget is a number box, in which case it is typed into
            // like a number.
            const bool checkBox =
                (field.kind == fields::Kind::BoolWord || field.kind == fields::Kind::BoolDigit) &&
                widget != fields::Widget::NumberBox;
            if (checkBox) {
                ClickWidget(section, field.inspect.id);
            } else {
                // The typed value has to differ from the one in the fixture, or the comparison
                // below fails. A numeric field that is tested here must therefore not be 0 in the
                // fixture, nor a text field "Z".
                TypeInto(section, field.inspect.id, field.kind == fields::Kind::String ? "Z" : "0");
            }
            const std::string after = fields::Text(field, *component);
            EXPECT_NE(after, before) << "the row did not change " << field.key;
            std::unique_ptr<Component> read = ReadBack(id, *component);
            // Both sides are compared as the text of the same field, so one comparison serves
            // numbers, bools and strings alike.
            EXPECT_EQ(fields::Text(field, *read), after);
            ++typed;
        }
    }
    EXPECT_GT(typed, 40);
}

TEST_F(EveryClassTest, AWaypointRowEditsTheXAndYTheFileKeeps) {
    for (const char* id : {"PINGUID", "MovingPlatformID"}) {
        SCOPED_TRACE(id);
        Component* component = Holding(id);
        ASSERT_NE(component, nullptr);
        // The base pointer is cast by id, so the ids in the loop and the two types here have to
        // match. The reference points into the component itself, and an edit in the inspector
        // shows in it directly.
        std::vector<Vector3>& waypoints = id == std::string("PINGUID")
                                              ? static_cast<PINGU*>(component)->waypoints
                                              : static_cast<MovingPlatform*>(component)->waypoints;
        ASSERT_EQ(waypoints.size(), 2u);
        // Given a value by hand so that the check after the edit can tell whether typing into y
        // disturbs z.
        waypoints[1].z = 6.0f;
        const std::string section = SectionOf("##Waypoint1");
        // The right end of the row is its last box.
        TypeInto(section, "##Waypoint1", "9", 0.9f);
        // A click at 0.9 of the row's width lands in its last box, and that the 9 arrives in y
        // shows that the row ends there and offers no box for z.
        EXPECT_EQ(waypoints[1].y, 9.0f);
        EXPECT_EQ(waypoints[1].z, 6.0f);
        std::unique_ptr<Component> read = ReadBack(id, *component);
        const std::vector<Vector3>& back = id == std::string("PINGUID")
                                               ? static_cast<PINGU*>(read.get())->waypoints
                                               : static_cast<MovingPlatform*>(read.get())->waypoints;
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[1].y, 9.0f);
        // Compared with the live component and not with a fixed number, because x comes from the
        // fixture and was not edited. z is left out of the comparison, as it does not survive the
        // round trip.
        EXPECT_EQ(back[1].x, waypoints[1].x);
    }
}

} // namespace
