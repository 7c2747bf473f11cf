// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/Sprite.h"
#include "entities/XmlValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

namespace {

// Checks how a Sprite turns its animation list into a shown frame, and how that list is edited,
// loaded, saved and cloned. The helpers fill a sprite's public fields directly; Initialize,
// SetupBuffers and SelectAnimation then prepare it, and Update drives it with chosen time steps.
// Results are read from the texture coordinates, from the current animation and its frame, and
// from the timer. The XML tests go through Read, which parses a text and hands back a sprite built
// by Deserialize. No window or real texture is set up here, and the texture handle is just a
// number.
Animation Anim(const std::string& name, int start, int end, float speed, bool looping) {
    Animation a;
    a.name = name;
    a.startFrame = start;
    a.endFrame = end;
    a.currentFrame = start;
    a.speed = speed;
    a.looping = looping;
    return a;
}

// Two animations side by side on one strip: "Run" frames 0-3 and "Jump" frames 4-6.
void MakeTwoAnimations(Sprite& sprite, bool jumpLoops) {
    sprite.animations = {Anim("Run", 0, 3, 0.1f, true), Anim("Jump", 4, 6, 0.1f, jumpLoops)};
    sprite.Initialize();
    sprite.SetupBuffers();
}

// The frame a sprite shows, read back from its texture coordinates.
int ShownFrame(const Sprite& sprite) {
    // Adding 0.5 rounds to the nearest frame. The coordinate for frame 5 of 7 can come back as
    // slightly less than 5 after the multiplication, and a bare cast would then report 4.
    return static_cast<int>(sprite.uvLeft * sprite.totalFrames + 0.5f);
}

TEST(SpriteStrip, FramesSpanTheirShareOfTheWholeStrip) {
    Sprite sprite;
    MakeTwoAnimations(sprite, true);
    // The total is the sum of the range lengths: 4 frames for "Run" and 3 for "Jump".
    EXPECT_EQ(sprite.totalFrames, 7);
    // Freshly set up, the sprite shows frame 0 of the strip.
    EXPECT_FLOAT_EQ(sprite.uvLeft, 0.0f);
    EXPECT_FLOAT_EQ(sprite.uvRight, 1.0f / 7.0f);

    // Selecting does not redraw by itself here; the first update past the speed shows the start
    // frame 4, and the second moves on to 5. The 0.11 s steps each exceed the 0.1 s speed, so each
    // update makes one step.
    sprite.SelectAnimation(1);
    sprite.Update(0.11f); // shows 4
    sprite.Update(0.11f); // shows 5
    EXPECT_FLOAT_EQ(sprite.uvLeft, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(sprite.uvRight, 6.0f / 7.0f);
    EXPECT_FLOAT_EQ(sprite.uvTop, 0.0f);
    EXPECT_FLOAT_EQ(sprite.uvBottom, 1.0f);
}

// One run of the "Jump" animation, frames 4 to 6, with a fixed time step. The length of the
// expected list also sets how many updates are made.
struct StepCase {
    const char* what;
    bool looping;
    float speed;
    float dt;
    std::vector<int> shown; // the frame shown after each update
};

class SpriteStepping : public ::testing::TestWithParam<StepCase> {};

// Collects the frame after each update and compares the whole sequence at once, so a failure
// prints both lists and shows where they part.
TEST_P(SpriteStepping, ShowsTheExpectedFrames) {
    const StepCase& c = GetParam();
    Sprite sprite;
    MakeTwoAnimations(sprite, c.looping);
    // Replaces the 0.1 s that MakeTwoAnimations sets, before the animation is selected and played.
    sprite.animations[1].speed = c.speed;
    sprite.SelectAnimation(1);
    std::vector<int> shown;
    for (size_t i = 0; i < c.shown.size(); ++i) {
        sprite.Update(c.dt);
        shown.push_back(ShownFrame(sprite));
    }
    EXPECT_EQ(shown, c.shown) << c.what;
}

// With a speed of 0.1 and steps of 0.11, each update shows the next frame, so the looping case
// wraps from 6 to 4 and the other holds 6. With speed 0, even 0.001 s is past the limit. The case
// descriptions become the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteStepping,
    ::testing::Values(
        StepCase{"looping shows its end frame once, then its start", true, 0.1f, 0.11f, {4, 5, 6, 4, 5}},
        StepCase{"non-looping stays on its end frame", false, 0.1f, 0.11f, {4, 5, 6, 6, 6}},
        StepCase{"speed 0 steps on every update", true, 0.0f, 0.001f, {4, 5, 6, 4}},
        // The selection shows frame 4 at once; 0.04 + 0.04 = 0.08 is not above 0.1, the third
        // update passes it and steps from the rewound frame 4 again.
        StepCase{"a step needs the timer strictly past the speed", true, 0.1f, 0.04f, {4, 4, 4, 4, 4, 5}}),
    [](const auto& param) { return test::ParamName(param.param.what); });

// A default sprite shows the full width of its texture, from 0 to 1. The 100 updates of 0.5 s add
// up to exactly 50, so a timer reset anywhere on the way would show in the last check.
TEST(SpriteStepping, NoAnimKeepsFrameZeroAndItsTimerGrows) {
    Sprite sprite;
    sprite.Initialize();
    sprite.SetupBuffers();
    for (int i = 0; i < 100; ++i) {
        sprite.Update(0.5f);
    }
    EXPECT_FLOAT_EQ(sprite.uvLeft, 0.0f);
    EXPECT_FLOAT_EQ(sprite.uvRight, 1.0f);
    EXPECT_FLOAT_EQ(sprite.timer, 50.0f);
}

// The first 0.05 s is below the 0.1 s speed, so no step uses it up. It carries over into the new
// animation, whose first step therefore comes sooner than a full interval after the selection.
TEST(SpriteStepping, SelectAnimationRewindsButKeepsTheTimer) {
    Sprite sprite;
    MakeTwoAnimations(sprite, true);
    sprite.Update(0.05f);
    // Put on its end frame so that the rewind to 4 is visible; an untouched animation would
    // already stand at its start.
    sprite.animations[1].currentFrame = 6;
    sprite.SelectAnimation(1);
    EXPECT_EQ(sprite.currentAnimation, 1);
    EXPECT_EQ(sprite.animations[1].currentFrame, 4);
    EXPECT_FLOAT_EQ(sprite.timer, 0.05f);
}

// Marking does not remove at once: the next Update takes the animation out, picks a new current
// one and recounts the frames.
TEST(SpriteAnimations, RemovingTheCurrentMakesTheFirstRemainingCurrent) {
    Sprite sprite;
    sprite.animations = {Anim("A", 0, 1, 0.1f, true), Anim("B", 2, 3, 0.1f, true),
                         Anim("C", 4, 4, 0.1f, true)};
    sprite.Initialize();
    sprite.animations[0].currentFrame = 1; // "A" was part-way through when "B" took over
    sprite.SelectAnimation(1);
    sprite.MarkAnimationForRemoval(1);
    // A zero time step is enough to carry out the removal, and it keeps the timer from advancing
    // the frame that is checked below.
    sprite.Update(0.0f);
    ASSERT_EQ(sprite.animations.size(), 2u);
    EXPECT_EQ(sprite.CurrentAnimation()->name, "A");
    EXPECT_EQ(sprite.CurrentAnimation()->currentFrame, 0); // made current: it starts over
    // "A" has 2 frames and "C" has 1. The count is a sum of lengths, not the highest frame number
    // plus one, which would be 5.
    EXPECT_EQ(sprite.totalFrames, 3);
}

// The current animation is followed by identity, not by index: "C" moves from index 2 to 1 when
// "A" goes, and must still be the current one.
TEST(SpriteAnimations, RemovingAnotherKeepsTheCurrentOne) {
    Sprite sprite;
    sprite.animations = {Anim("A", 0, 1, 0.1f, true), Anim("B", 2, 3, 0.1f, true),
                         Anim("C", 4, 4, 0.1f, true)};
    sprite.Initialize();
    sprite.SelectAnimation(2);
    sprite.MarkAnimationForRemoval(0);
    sprite.Update(0.0f);
    ASSERT_EQ(sprite.animations.size(), 2u);
    EXPECT_EQ(sprite.CurrentAnimation()->name, "C");
    EXPECT_EQ(sprite.animations[0].name, "B");
}

// One update both removes the animation and puts the placeholder in its place, so code running
// after Update still finds a current animation. The placeholder counts as one frame.
TEST(SpriteAnimations, RemovingTheLastLeavesANoAnimPlaceholder) {
    Sprite sprite;
    sprite.animations = {Anim("Only", 0, 2, 0.1f, true)};
    sprite.Initialize();
    sprite.MarkAnimationForRemoval(0);
    sprite.Update(0.2f);
    ASSERT_EQ(sprite.animations.size(), 1u);
    EXPECT_EQ(sprite.CurrentAnimation()->name, "NOANIM");
    EXPECT_EQ(sprite.totalFrames, 1);
}

// Neither Initialize nor Update is called, so AddAnimation has to refresh the frame count itself:
// 2 + 2 for the existing ranges and 1 for the new one.
TEST(SpriteAnimations, AddAnimationNamesItByTheCountBefore) {
    Sprite sprite;
    sprite.animations = {Anim("A", 0, 1, 0.1f, true), Anim("B", 2, 3, 0.1f, true)};
    sprite.AddAnimation();
    ASSERT_EQ(sprite.animations.size(), 3u);
    EXPECT_EQ(sprite.animations[2].name, "ANIMATION 2");
    EXPECT_EQ(sprite.totalFrames, 5);
}

// Between Initialize and the first Update the list stays empty and CurrentAnimation returns null,
// so callers in that gap must check for it.
TEST(SpriteAnimations, InitializeWithoutAnimationsSaysSoAndTheNextUpdateAddsNoAnim) {
    Sprite sprite;
    sprite.animations.clear();
    testing::internal::CaptureStdout();
    sprite.Initialize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO ANIMATIONS!\n");
    EXPECT_EQ(sprite.CurrentAnimation(), nullptr);
    sprite.Update(0.1f);
    // Stops the test here on null, since the next line reads through the pointer.
    ASSERT_NE(sprite.CurrentAnimation(), nullptr);
    EXPECT_EQ(sprite.CurrentAnimation()->name, "NOANIM");
}

// Index 5 is past the single entry, so Initialize falls back to index 0 and names the rejected
// number on stderr. Only that part of the message is checked.
TEST(SpriteAnimations, StartAnimationOutsideTheListPlaysTheFirst) {
    Sprite sprite;
    sprite.animations = {Anim("A", 0, 1, 0.1f, true)};
    sprite.startAnimation = 5;
    testing::internal::CaptureStderr();
    sprite.Initialize();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("start animation 5"), std::string::npos);
    EXPECT_EQ(sprite.currentAnimation, 0);
}

// --- XML ---

constexpr const char* kSpriteXml = R"(<Component Name="SpriteID" TextureName="Cat.png" StartAnimation="1">
    <Animation Name="Idle" StartFrame="0" EndFrame="3" AnimationSpeed="0.25" Looping="yes"/>
    <Frames Name="Fire" StartFrame="4" EndFrame="6" AnimationSpeed="0.1" Looping="FALSE"/>
</Component>)";

// Deserialize is called on a throwaway prototype and returns a new component through a base
// pointer. The document and the prototype are gone when this returns, so the sprite must not keep
// pointers into either. Releasing and rewrapping passes ownership to the caller.
std::unique_ptr<Sprite> Read(const char* text) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(text), tinyxml2::XML_SUCCESS);
    Sprite prototype;
    auto component = prototype.Deserialize(doc.FirstChildElement());
    return std::unique_ptr<Sprite>(static_cast<Sprite*>(component.release()));
}

// Frame numbers come from level files: the widest ranges an int allows must neither overflow nor
// leave the strip less than a frame wide.
TEST(SpriteStrip, ExtremeFrameNumbersFromAFileStayUsable) {
    auto sprite = Read(R"(<Component Name="SpriteID" TextureName="x.png">
        <Animation Name="Wide" StartFrame="-2147483648" EndFrame="2147483647" AnimationSpeed="0" Looping="true"/>
        <Animation Name="Last" StartFrame="2147483647" EndFrame="2147483647" AnimationSpeed="0" Looping="true"/>
        <Animation Name="Backwards" StartFrame="5" EndFrame="1" AnimationSpeed="0" Looping="false"/>
    </Component>)");
    sprite->Initialize();
    sprite->SetupBuffers();
    // "Wide" alone spans 2^32 frames, more than an int holds, so the total stops at the largest
    // int.
    EXPECT_EQ(sprite->totalFrames, 2147483647);
    sprite->SelectAnimation(1);
    // With speed 0 both updates step. The range starts and ends on the largest int, so looping
    // must come back to it without adding one first.
    sprite->Update(0.01f);
    sprite->Update(0.01f);
    EXPECT_EQ(sprite->animations[1].currentFrame, 2147483647);
    EXPECT_LE(sprite->uvLeft, 1.0f);
    // Both indexes refer to the list as it stands now, because marking shifts nothing. The single
    // update then removes "Wide" and "Last" together.
    sprite->MarkAnimationForRemoval(0);
    sprite->MarkAnimationForRemoval(1);
    sprite->Update(0.01f);
    // Only the backwards range is left: five frames short of nothing, still one frame wide.
    EXPECT_EQ(sprite->totalFrames, 1);
}

// The second child is a "Frames" element, so the element's name does not matter. "yes" and "FALSE"
// show that flags are read in more spellings than true and false.
TEST(SpriteXml, ReadsEveryChildElementAsAnAnimation) {
    auto sprite = Read(kSpriteXml);
    EXPECT_EQ(sprite->textureName, "Cat.png");
    EXPECT_EQ(sprite->startAnimation, 1);
    ASSERT_EQ(sprite->animations.size(), 2u);
    EXPECT_EQ(sprite->animations[0].name, "Idle");
    EXPECT_TRUE(sprite->animations[0].looping);
    EXPECT_FLOAT_EQ(sprite->animations[0].speed, 0.25f);
    EXPECT_EQ(sprite->animations[1].name, "Fire");
    EXPECT_EQ(sprite->animations[1].startFrame, 4);
    EXPECT_EQ(sprite->animations[1].endFrame, 6);
    EXPECT_FALSE(sprite->animations[1].looping);
}

// Saving normalises what was read: "yes" comes out as "true". The printed text is then read again
// and compared field by field with the first sprite.
TEST(SpriteXml, RoundTripKeepsEveryStoredField) {
    auto first = Read(kSpriteXml);
    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    out.InsertEndChild(element);
    first->Serialize(element);
    EXPECT_STREQ(element->Attribute("Name"), "SpriteID");
    const tinyxml2::XMLElement* anim = element->FirstChildElement("Animation");
    ASSERT_NE(anim, nullptr);
    EXPECT_STREQ(anim->Attribute("AnimationSpeed"), "0.25");
    EXPECT_STREQ(anim->Attribute("Looping"), "true");
    // Saved levels keep one attribute order, so they diff cleanly.
    auto names = [](const tinyxml2::XMLElement* e) {
        std::vector<std::string> result;
        for (const auto* a = e->FirstAttribute(); a; a = a->Next()) {
            result.push_back(a->Name());
        }
        return result;
    };
    EXPECT_EQ(names(element), (std::vector<std::string>{"Name", "TextureName", "StartAnimation"}));
    EXPECT_EQ(names(anim),
              (std::vector<std::string>{"Name", "StartFrame", "EndFrame", "AnimationSpeed", "Looping"}));

    tinyxml2::XMLPrinter printer;
    out.Print(&printer);
    auto second = Read(printer.CStr());
    EXPECT_EQ(second->textureName, first->textureName);
    EXPECT_EQ(second->startAnimation, first->startAnimation);
    // The loop indexes both lists by the first one's size, so the sizes must match before it runs.
    ASSERT_EQ(second->animations.size(), first->animations.size());
    for (size_t i = 0; i < first->animations.size(); ++i) {
        const Animation& a = first->animations[i];
        const Animation& b = second->animations[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.startFrame, b.startFrame);
        EXPECT_EQ(a.endFrame, b.endFrame);
        EXPECT_FLOAT_EQ(a.speed, b.speed);
        EXPECT_EQ(a.looping, b.looping);
    }
}

// Serialize changes the sprite it saves, by clearing flipX. The placeholder ends the list, so "B"
// behind it is not written.
TEST(SpriteXml, SavingClearsFlipXAndStopsAtNoAnim) {
    Sprite sprite;
    sprite.animations = {Anim("A", 0, 1, 0.1f, true), Anim("NOANIM", 0, 0, 0, false),
                         Anim("B", 2, 3, 0.1f, true)};
    sprite.flipX = true;
    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* element = out.NewElement("Component");
    sprite.Serialize(element);
    EXPECT_FALSE(sprite.flipX);
    int children = 0;
    for (const auto* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        ++children;
        EXPECT_STREQ(c->Attribute("Name"), "A");
    }
    EXPECT_EQ(children, 1);
    EXPECT_STREQ(element->Attribute("TextureName"), "Ground_Floor.png");
    EXPECT_STREQ(element->Attribute("StartAnimation"), "0");
    // The element was never linked into the document, so it is deleted explicitly.
    out.DeleteNode(element);
}

// Here Deserialize supplies the placeholder itself, without waiting for an Update.
TEST(SpriteXml, WithoutAnimationsGetsNoAnim) {
    auto sprite = Read(R"(<Component Name="SpriteID" TextureName="x.png"/>)");
    ASSERT_EQ(sprite->animations.size(), 1u);
    EXPECT_EQ(sprite->animations[0].name, "NOANIM");
}

// Gives each field a distinctive value before cloning, so that a copied field and a reset one can
// be told apart. The texture number is copied too, so source and clone refer to the same texture.
TEST(SpriteClone, CopiesLookAnimationsAndStartAnimationButNotPlayState) {
    auto source = Read(kSpriteXml);
    source->color[0] = 0.5f;
    source->visible = false;
    source->flipX = true;
    source->timer = 3.0f;
    source->onScreen = true;
    source->texture = 42;
    auto copy = std::unique_ptr<Sprite>(static_cast<Sprite*>(source->Clone().release()));
    EXPECT_FLOAT_EQ(copy->color[0], 0.5f);
    EXPECT_FALSE(copy->visible);
    EXPECT_EQ(copy->texture, 42u);
    EXPECT_EQ(copy->textureName, "Cat.png");
    EXPECT_EQ(copy->animations.size(), 2u);
    EXPECT_EQ(copy->startAnimation, 1);
    EXPECT_FALSE(copy->flipX);
    EXPECT_FALSE(copy->onScreen);
    EXPECT_FLOAT_EQ(copy->timer, 0.0f);
}

} // namespace
