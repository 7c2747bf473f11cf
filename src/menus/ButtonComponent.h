// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/MathTypes.h"
#include "entities/Component.h"

class AABB;
class Sprite;

// Makes an entity a clickable menu button: hovering swaps the sprite to its hover frame, a press
// over the box raises the clicked flag, broadcasts the button message and plays the select sound.
// What the click does is up to the menu that owns the button.
class ButtonComponent : public Component {
public:
    ButtonComponent() : Component(CT_BUTTON) {}

    // Finds the owner's box collider and sprite and shows the sprite as visibility says.
    void Initialize() override;
    // The hover and click step; only a visible button takes it. The frame time is not used.
    void Update(float dt) override;
    // Notes a left mouse press, so that a press released within the same frame still clicks.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "ButtonID"; }

    // Shows or hides the button: visibility, the sprite's visible flag and the collider's ghost
    // flag (ghost while hidden) always change together.
    void SetShown(bool shown);
    // Makes the collider a ghost without changing what is shown.
    void SetGhost();
    // What a press of the left mouse button over the button does: clicked set, and on the first
    // frame of the press one button message and one select sound. Hidden buttons ignore it.
    void Press();
    // The end of a press that did not come from the mouse: the next press clicks again.
    void EndPress() { latch = false; }
    // Whether the point lies strictly inside the box around the button's centre.
    bool Contains(float x, float y) const;
    // The button's centre as the hit test sees it: world translation for a child, else position;
    // z is the depth its picture is drawn at.
    Vector3 Centre() const;

    Vector3 mouseWorld; // the pointer on the plane of the button's picture
    Vector3 cameraPosition;
    bool clicked = false;
    bool latch = false;
    int buttonID = 0;
    AABB* collider = nullptr; // the owner's, not owned
    Sprite* sprite = nullptr; // the owner's, not owned
    bool visibility = false;
    // Set by the menu's keyboard and controller focus; a focused button shows its hover frame.
    bool focused = false;
    // A left press arrived since the last update (a quick tap may be released before it).
    bool pressSeen = false;

private:
    // Fills the collider and sprite pointers from the owner when they are not found yet: a menu
    // may show or hide a button before the button's own Initialize ran.
    void FindParts();
    // Makes the first frame of the sprite's animation at the index the current one's frame.
    void ShowLook(int animationIndex);
};
