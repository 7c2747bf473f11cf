// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuWorld.h"

#include "engine/Settings.h"
#include "graphics/Sprite.h"
#include "menus/GlyphSet.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

using test::MenuWorld;

namespace {

// The title screen with the player's settings (no file: nothing is written).
struct OptionsWorld : MenuWorld {
    OptionsWorld() : MenuWorld(true) {
        Load("Resources/Levels/MainMenu.xml");
        menu = Component<MainMenu>("MainMenu");
        options = Component<OptionsMenu>("UI_Options");
        Frames(45);
        TakeMessages();
    }
    void Press(const std::string& name) {
        MouseOn(name, true);
        Frames();
        Mouse(0, 0, false);
        Frames();
    }
    // What the glyphs of a settings row's value show, read back from their frames.
    std::string Shown(size_t row) const {
        std::string text;
        const TextLabel& label = options->values.at(row);
        for (size_t i = 0; i < label.Text().size() && i < label.glyphs.size(); ++i) {
            const Sprite* glyph = label.glyphs[i];
            text += glyph && glyph->visible ? kGlyphCharacters[glyph->currentAnimation] : ' ';
        }
        return text;
    }
    Settings settings;
    MainMenu* menu = nullptr;
    OptionsMenu* options = nullptr;
};

TEST(OptionsMenuTest, TheBoardsOptionsButtonOpensTheScreenAndBackReturns) {
    OptionsWorld world;
    ASSERT_NE(world.options, nullptr);
    EXPECT_FALSE(world.options->IsOpen());
    EXPECT_FALSE(world.Component<Sprite>("UI_OptionsPanel")->visible);
    EXPECT_FALSE(world.Button("UI_OptBack")->visibility);
    world.Press("UI_OptionsButton");
    ASSERT_TRUE(world.options->IsOpen());
    EXPECT_TRUE(world.Component<Sprite>("UI_OptionsPanel")->visible);
    world.Frames(30);
    EXPECT_FALSE(world.Component<Sprite>("UI_ButtonsBoard")->visible)
        << "the empty board goes under the screen";
    for (const char* name : {"UI_StartButton", "UI_LevelSelButton", "UI_OptionsButton", "UI_ExitButton"}) {
        EXPECT_FALSE(world.Button(name)->visibility) << name;
    }
    for (const char* name :
         {"UI_OptMusicLess", "UI_OptMusicMore", "UI_OptOffsetMore", "UI_OptCalibrate", "UI_OptBack"}) {
        EXPECT_TRUE(world.Button(name)->visibility) << name;
    }
    EXPECT_FALSE(world.Button("UI_CalKeep")->visibility);
    world.Frames();
    EXPECT_EQ(world.Shown(0), "100%");
    EXPECT_EQ(world.Shown(2), "FULL");
    EXPECT_EQ(world.Shown(3), "0 MS");
    EXPECT_EQ(world.Shown(4), "100%");
    EXPECT_EQ(world.Shown(5), "OFF");
    EXPECT_EQ(world.Shown(6), "AUTO");
    world.Press("UI_OptBack");
    EXPECT_FALSE(world.options->IsOpen());
    EXPECT_FALSE(world.Component<Sprite>("UI_OptionsPanel")->visible);
    EXPECT_TRUE(world.Button("UI_StartButton")->visibility);
    EXPECT_TRUE(world.Button("UI_OptionsButton")->visibility);
    EXPECT_TRUE(world.Component<Sprite>("UI_ButtonsBoard")->visible);
}

// Every row by keyboard focus: arrows to the button, Enter; the value and the settings follow.
TEST(OptionsMenuTest, EachRowChangesItsSettingByKeyboardFocus) {
    OptionsWorld world;
    world.Press("UI_OptionsButton");
    ASSERT_TRUE(world.options->IsOpen());
    // Reading order: music less, more; effects less, more; display; offset; calibrate; back.
    const auto pressNth = [&](int downs) {
        world.options->focus.focused = nullptr;
        for (int i = 0; i < downs; ++i) {
            world.Tap(VK_DOWN);
        }
        world.Tap(VK_RETURN);
        world.Frames(2);
    };
    pressNth(1); // music less
    EXPECT_EQ(world.settings.Get(setting::kMusicVolume), 90);
    pressNth(3); // effects less
    pressNth(3);
    EXPECT_EQ(world.settings.Get(setting::kEffectsVolume), 80);
    pressNth(4); // effects more
    EXPECT_EQ(world.settings.Get(setting::kEffectsVolume), 90);
    pressNth(5); // display less: the window
    EXPECT_EQ(world.settings.Get(setting::kFullScreen), 0);
    pressNth(8); // offset more
    pressNth(8);
    EXPECT_EQ(world.settings.Get(setting::kAudioOffset), 10);
    pressNth(7); // offset less
    EXPECT_EQ(world.settings.Get(setting::kAudioOffset), 5);
    world.Frames();
    EXPECT_EQ(world.Shown(0), "90%");
    EXPECT_EQ(world.Shown(1), "90%");
    EXPECT_EQ(world.Shown(2), "WINDOW");
    EXPECT_EQ(world.Shown(3), "+5 MS");
    // The rows under the offset: render scale, power saving, beat pulse.
    pressNth(10); // scale more: 75 %
    pressNth(10); // 50 %
    pressNth(9);  // scale less: 75 %
    EXPECT_EQ(world.settings.Get(setting::kRenderScale), 75);
    pressNth(12); // power saving on
    pressNth(11);
    pressNth(12);
    EXPECT_EQ(world.settings.Get(setting::kFramePacing), 1);
    pressNth(13); // pulse less: on
    pressNth(13); // off
    pressNth(14); // on
    EXPECT_EQ(world.settings.Get(setting::kBeatPulse), setting::kBeatPulseOn);
    world.Frames();
    EXPECT_EQ(world.Shown(4), "75%");
    EXPECT_EQ(world.Shown(5), "ON");
    EXPECT_EQ(world.Shown(6), "ON");
    // The last two in reading order: Calibrate, then Back.
    pressNth(15);
    EXPECT_EQ(world.options->page, OptionsMenu::Page::Tapping);
    world.Press("UI_CalCancel");
    ASSERT_EQ(world.options->page, OptionsMenu::Page::Options);
    // B leaves the screen as its Back does.
    world.pad->state = {};
    world.Frames();
    world.pad->state.buttons = 0x2000;
    world.Frames(2);
    world.pad->state.buttons = 0;
    world.Frames(2);
    EXPECT_FALSE(world.options->IsOpen());
    EXPECT_TRUE(world.Button("UI_StartButton")->visibility);
}

// Every row's two buttons and its value, Calibrate and Back lie inside the panel, in order from
// the top, none overlapping the next: the panel holds all the rows.
TEST(OptionsMenuTest, ThePanelHoldsEveryRowCalibrateAndBack) {
    OptionsWorld world;
    world.Press("UI_OptionsButton");
    world.Frames();
    const Transform* panel = world.Find("UI_OptionsPanel")->FindTransform();
    const auto centreY = [&](const std::string& name) {
        return world.Find(name)->FindTransform()->matrix[7];
    };
    const float top = panel->matrix[7] + panel->scale.y / 2;
    const float bottom = panel->matrix[7] - panel->scale.y / 2;
    const char* const column[] = {"Music", "Effects", "Display", "Offset", "Scale", "Pacing", "Pulse"};
    float above = top - 80.0f; // the title bar
    size_t row = 0;
    for (const char* name : column) {
        SCOPED_TRACE(name);
        const std::string less = std::string("UI_Opt") + name + "Less";
        const std::string more = std::string("UI_Opt") + name + "More";
        const float y = centreY(less);
        EXPECT_FLOAT_EQ(centreY(more), y);
        const float half = world.Find(less)->FindTransform()->scale.y / 2;
        EXPECT_LE(y + half, above) << "overlaps the row above";
        ASSERT_LT(row, world.options->values.size());
        ASSERT_FALSE(world.options->values[row].glyphs.empty());
        EXPECT_NEAR(world.options->values[row].glyphs[0]->owner->FindTransform()->position.y, y, 1.0f);
        above = y - half;
        ++row;
    }
    EXPECT_EQ(row, world.options->values.size()) << "a row of the screen without its buttons";
    for (const char* name : {"UI_OptCalibrate", "UI_OptBack"}) {
        SCOPED_TRACE(name);
        const float y = centreY(name);
        const float half = world.Find(name)->FindTransform()->scale.y / 2;
        EXPECT_LE(y + half, above);
        EXPECT_GE(y - half, bottom);
        above = y - half;
    }
}

TEST(OptionsMenuTest, CalibrationPagesAndTheirWayBack) {
    OptionsWorld world;
    world.Press("UI_OptionsButton");
    world.Press("UI_OptCalibrate");
    EXPECT_EQ(world.options->page, OptionsMenu::Page::Tapping);
    EXPECT_TRUE(world.Component<Sprite>("UI_CalibrationPanel")->visible);
    EXPECT_FALSE(world.Component<Sprite>("UI_OptionsPanel")->visible);
    EXPECT_TRUE(world.Button("UI_CalCancel")->visibility);
    EXPECT_FALSE(world.Button("UI_OptBack")->visibility);
    EXPECT_EQ(world.options->lines[2].Text(), "0 / 16");
    world.Press("UI_CalCancel");
    EXPECT_EQ(world.options->page, OptionsMenu::Page::Options);
    // A proposal kept sets the offset and leads to the visual step, where Right and Left nudge it.
    world.options->StartCalibration();
    world.options->proposal.ready = true;
    world.options->proposal.offsetMs = 120;
    world.options->KeepProposal();
    EXPECT_EQ(world.settings.Get(setting::kAudioOffset), 120);
    EXPECT_EQ(world.options->page, OptionsMenu::Page::Seeing);
    world.Tap(VK_RIGHT);
    world.Tap(VK_RIGHT);
    world.Tap(VK_LEFT);
    world.Frames();
    EXPECT_EQ(world.settings.Get(setting::kAudioOffset), 125);
    EXPECT_EQ(world.options->lines[2].Text(), "+125 MS");
    world.Press("UI_CalDone");
    EXPECT_EQ(world.options->page, OptionsMenu::Page::Options);
    EXPECT_EQ(world.settings.Get(setting::kAudioOffset), 125);
}

} // namespace
