// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"
#include "graphics/EntityNames.h"
#include "menus/MenuFocus.h"
#include "menus/MenuParts.h"
#include "menus/OffsetCalibration.h"
#include "menus/TextLabel.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ButtonComponent;
class Sprite;
struct Sound;

// The Options screen over the main menu or the pause menu: a row per setting (music volume,
// effects volume, display, audio offset, render scale, power saving, beat pulse) with a button either side of
// its value, the audio offset's calibration and "Back", which returns to the menu that opened it. Every
// change is kept in the player's settings at once. The calibration plays a click on every beat, counts the
// player's presses of Space or A, proposes the median lag (kept or discarded), then flashes on
// the beat as the offset says while Left and Right nudge it.
class OptionsMenu : public Component {
public:
    enum class Page { Closed, Options, Tapping, Proposal, Seeing };

    OptionsMenu() : Component(CT_OPTIONS) {}

    // Finds the screen's entities by name and hides them.
    void Initialize() override;
    // Acts on clicked buttons, times the calibration and keeps the texts current.
    void Update(float dt) override;
    // Key messages feed the focus and the calibration; an unpause closes the screen.
    void SendMessage(Message& message) override;
    // Lets go of the parts of other entities, and of its own, that are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "OptionsID"; }

    // Shows the options; back runs when the player leaves them with "Back" (unless the opener,
    // which it belongs to, has been deleted since).
    void Open(std::function<void()> back, const Component* openedBy);
    // Hides everything and stops the calibration's clicks, without running back.
    void Close();
    bool IsOpen() const { return page != Page::Closed; }

    // The calibration's steps, also used by the tests.
    void StartCalibration();
    // A press of Space or A on the calibration's clicks, now.
    void TapNow();
    // The proposal is kept: the offset is set and the visual step starts.
    void KeepProposal();

    Page page = Page::Closed;
    std::vector<double> presses; // seconds on the click loop's heard clock
    calibration::Proposal proposal;
    MenuFocus focus;
    std::vector<TextLabel> values; // one per settings row
    std::vector<TextLabel> lines;  // the calibration's texts

    // The click loop's track and its beat: 50 bpm, so slow that a press a quarter beat late is
    // still further off than the largest offset (300 ms) and any lag the setting allows is measured.
    static constexpr const char* kClickTrack = "Calibration_Click_50bpm.ogg";
    static constexpr double kClickBeatSeconds = 1.2;
    static constexpr const char* kEntityName = entity_name::kOptionsScreen;

    // The level's options screen, or null (named once through the parts' report).
    static OptionsMenu* Find(MenuParts& parts);

private:
    void ShowPage(Page shown);
    void Act(int key);
    void UpdateTexts();
    // Whether the flash is lit now: just after a beat of the click loop as the offset places it.
    bool FlashLit();
    ButtonComponent* ButtonAt(int key) const;
    // Where a text of the screen goes: the screen's own position plus the offset.
    Vector3 At(float x, float y) const;

    std::function<void()> onBack;
    const Component* opener = nullptr;
    std::shared_ptr<Sound> clicks;
    Sprite* optionsPanel = nullptr; // not owned, like every pointer here
    Sprite* calibrationPanel = nullptr;
    Sprite* flash = nullptr;
    std::map<int, ButtonComponent*> buttons;
    bool padTapHeld = true; // A held from before the tapping started does not count
    bool keyTapHeld = false;
    MenuParts parts;
};
