// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/OptionsMenu.h"

#include "audio/AudioSystem.h"
#include "engine/Message.h"
#include "engine/Settings.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Fields.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "platform/InputManager.h"
#include "platform/VirtualKeys.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Runs the options screen as a small state machine over Page. ShowPage switches pages: it decides
// which panels, buttons and texts show and what the controller's B presses. Update first lets the
// focus turn keys and pad into button presses, then passes each clicked button's key to Act, which
// steps a setting, changes the page or leaves the screen. Calibration goes from StartCalibration
// through TapNow and KeepProposal to the visual step, sharing the click track, the presses and the
// proposal. Initialize has to run first, because it finds the buttons and sizes the label lists.
std::string Percent(int value) {
    return std::to_string(value) + "%";
}

std::string Display(int value) {
    return value ? "FULL" : "WINDOW";
}

// Only positive values need a sign added: 15 reads "+15 MS", -15 reads "-15 MS" and 0 reads "0
// MS".
std::string Milliseconds(int value) {
    std::string text = std::to_string(value);
    if (value > 0) {
        text.insert(text.begin(), '+');
    }
    return text + " MS";
}

std::string Scale(int value) {
    return value == 0 ? "AUTO" : Percent(value);
}

// The row is named "POWER SAVING": the exact limiter is its "OFF".
std::string Pacing(int value) {
    return value ? "ON" : "OFF";
}

// Any value other than the two named ones reads as "OFF".
std::string Pulse(int value) {
    return value == setting::kBeatPulseAuto ? "AUTO" : value == setting::kBeatPulseOn ? "ON" : "OFF";
}

// One row of the screen: the setting, its two buttons (one step down, one up), where its value
// is written and how. A new setting on the screen is one row here, its two button entities in
// the menu levels and its name in the panel's art.
struct OptionRow {
    const char* setting;
    const char* lessButton;
    const char* moreButton;
    float y; // of the row, from the screen's centre
    std::string (*format)(int);
};

// Rows stand 70 world units apart from y 280 (the buttons are 64 high), so that the seven rows,
// Calibrate and Back fit one panel well inside the view; the focus walks them top to bottom.
constexpr OptionRow kRows[] = {
    {setting::kMusicVolume, entity_name::kMusicLessButton, entity_name::kMusicMoreButton, 280.0f, Percent},
    {setting::kEffectsVolume, entity_name::kEffectsLessButton, entity_name::kEffectsMoreButton, 210.0f,
     Percent},
    {setting::kFullScreen, entity_name::kDisplayLessButton, entity_name::kDisplayMoreButton, 140.0f, Display},
    {setting::kAudioOffset, entity_name::kOffsetLessButton, entity_name::kOffsetMoreButton, 70.0f,
     Milliseconds},
    {setting::kRenderScale, entity_name::kRenderScaleLessButton, entity_name::kRenderScaleMoreButton, 0.0f,
     Scale},
    {setting::kFramePacing, entity_name::kFramePacingLessButton, entity_name::kFramePacingMoreButton, -70.0f,
     Pacing},
    {setting::kBeatPulse, entity_name::kBeatPulseLessButton, entity_name::kBeatPulseMoreButton, -140.0f,
     Pulse},
};
// Key numbering, label count and the loops over rows all follow from this. Row keys must stay
// below kCalibrate, which leaves room for 50 rows.
constexpr int kRowCount = static_cast<int>(std::size(kRows));
// The row buttons take keys 0 to 2 * rows - 1 (less, more); the others follow.
constexpr int kCalibrate = 100;
constexpr int kBack = 101;
constexpr int kKeep = 102;
constexpr int kDiscard = 103;
constexpr int kCancel = 104;
constexpr int kEarlier = 105;
constexpr int kLater = 106;
constexpr int kDone = 107;

// A button added here also needs a case in ShowPage, where a key not named falls to the visual
// step's page, and one in Act, where an unknown key does nothing.
constexpr NamedPart kOtherButtons[] = {
    {kCalibrate, entity_name::kCalibrateButton},      {kBack, entity_name::kOptionsBackButton},
    {kKeep, entity_name::kCalibrationKeepButton},     {kDiscard, entity_name::kCalibrationDiscardButton},
    {kCancel, entity_name::kCalibrationCancelButton}, {kEarlier, entity_name::kCalibrationEarlierButton},
    {kLater, entity_name::kCalibrationLaterButton},   {kDone, entity_name::kCalibrationDoneButton},
};

// Where a row's value is written, between its two buttons.
constexpr float kValueX = 120.0f;
// The texts sit just in front of the panels.
constexpr float kTextDepth = 0.3f;
// The calibration's lines, top to bottom.
constexpr float kLineY[] = {220.0f, 170.0f, -40.0f};
// How long the flash stays lit after each beat.
constexpr double kFlashSeconds = 0.1;
// One press of Left or Right in the visual step moves the offset by this much.
constexpr int kNudgeMs = 5;

} // namespace

// Uses find and not the index operator, which would insert a null button that the loops over the
// map then dereference. Null for a missing button is fine in backButtons.
ButtonComponent* OptionsMenu::ButtonAt(int key) const {
    const auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

void OptionsMenu::Initialize() {
    page = Page::Closed;
    optionsPanel = parts.FindSprite(entity_name::kOptionsPanel);
    calibrationPanel = parts.FindSprite(entity_name::kCalibrationPanel);
    flash = parts.FindSprite(entity_name::kCalibrationFlash);
    std::vector<NamedPart> names;
    for (int i = 0; i < kRowCount; ++i) {
        // Row i owns keys 2i and 2i + 1, so the audio offset in row 3 has keys 6 and 7. Act undoes
        // this with key / 2 for the row and key % 2 for the direction.
        names.push_back({2 * i, kRows[i].lessButton});
        names.push_back({2 * i + 1, kRows[i].moreButton});
    }
    names.insert(names.end(), std::begin(kOtherButtons), std::end(kOtherButtons));
    buttons = parts.FindButtons(names, true);
    // Both lists get their full size here because UpdateTexts indexes them without a check as soon
    // as a page is open.
    values.resize(kRowCount);
    lines.resize(std::size(kLineY));
    ShowPage(Page::Closed);
}

Vector3 OptionsMenu::At(float x, float y) const {
    Vector3 centre;
    // Under a parent, position alone does not give the place in the world, so the translation is
    // taken from the matrix; without a parent, position is used directly.
    if (const Transform* transform = owner ? owner->FindTransform() : nullptr) {
        centre = owner->parent ? Vector3{transform->matrix[3], transform->matrix[7], transform->matrix[11]}
                               : transform->position;
    }
    return {centre.x + x, centre.y + y, centre.z + kTextDepth};
}

// Page changes go through here so that panels, buttons, the B button's target, the solo track and
// the texts stay in step. State that the new page's texts read, such as the proposal, must be set
// before the call.
void OptionsMenu::ShowPage(Page shown) {
    page = shown;
    const bool options = page == Page::Options;
    const bool calibrating = page == Page::Tapping || page == Page::Proposal || page == Page::Seeing;
    ShowSprite(optionsPanel, options);
    ShowSprite(calibrationPanel, calibrating);
    // Dark on every page change; Update lights it again only during the visual step.
    ShowSprite(flash, false);
    for (auto& [key, button] : buttons) {
        bool visible = false;
        if (key < 2 * kRowCount || key == kCalibrate || key == kBack) {
            visible = options;
        } else if (key == kCancel) {
            visible = page == Page::Tapping;
        } else if (key == kKeep || key == kDiscard) {
            visible = page == Page::Proposal;
        } else {
            visible = page == Page::Seeing;
        }
        button->SetShown(visible);
        // A click left on a hidden button would otherwise act later. This matters in Update too,
        // whose loop may still have buttons of the old page ahead of it when a handler changes the
        // page.
        if (!visible) {
            button->clicked = false;
        }
    }
    // B leaves each page by its harmless way out: Back, Cancel, Discard or Done. A missing button
    // puts a null in the list, which the focus skips.
    switch (page) {
    case Page::Options:
        focus.backButtons = {ButtonAt(kBack)};
        break;
    case Page::Tapping:
        focus.backButtons = {ButtonAt(kCancel)};
        break;
    case Page::Proposal:
        focus.backButtons = {ButtonAt(kDiscard)};
        break;
    case Page::Seeing:
        focus.backButtons = {ButtonAt(kDone)};
        break;
    case Page::Closed:
        focus.backButtons.clear();
        break;
    }
    // The solo lasts through all three calibration pages, since the flash is compared with the
    // same clicks. It is lifted only if it is still this screen's track, so another solo is left
    // alone.
    if (!calibrating && AudioSystem::instance && AudioSystem::instance->soloMusic == clicks) {
        AudioSystem::instance->soloMusic = nullptr;
    }
    // All labels are hidden first; UpdateTexts then shows those of the new page.
    for (TextLabel& label : values) {
        label.Hide();
    }
    for (TextLabel& label : lines) {
        label.Hide();
    }
    UpdateTexts();
}

OptionsMenu* OptionsMenu::Find(MenuParts& parts) {
    Entity* entity = EntityManager::instance ? EntityManager::instance->FindByName(kEntityName) : nullptr;
    OptionsMenu* found = entity ? entity->GetComponent<OptionsMenu>() : nullptr;
    // The report goes through the caller's MenuParts, so each menu that looks for the screen names
    // the lack once.
    if (!found && parts.reported.insert(kEntityName).second) {
        std::cerr << "Menus: no entity \"" << kEntityName << "\" with an options screen in this level"
                  << std::endl;
    }
    return found;
}

// A second call replaces the earlier callback and opener. The opener is kept only for its address,
// which Forget compares to know when the callback must go.
void OptionsMenu::Open(std::function<void()> back, const Component* openedBy) {
    onBack = std::move(back);
    opener = openedBy;
    ShowPage(Page::Options);
}

void OptionsMenu::Close() {
    ShowPage(Page::Closed);
}

void OptionsMenu::StartCalibration() {
    // Cleared before ShowPage, which writes the progress line at once and must show "0 / 16".
    presses.clear();
    proposal = {};
    AudioSystem* audio = AudioSystem::instance;
    clicks = audio ? audio->FindMusic(kClickTrack) : nullptr;
    if (audio && clicks) {
        // From its start, alone: the clicks are all the player hears.
        audio->RestartMusic(clicks);
        audio->soloMusic = clicks;
    }
    // An A held when the page opens (it pressed "Calibrate") is not a tap.
    padTapHeld = true;
    keyTapHeld = false;
    ShowPage(Page::Tapping);
}

// Does nothing outside the tapping page, so a late or repeated call cannot add to a finished
// series.
void OptionsMenu::TapNow() {
    if (page != Page::Tapping) {
        return;
    }
    AudioSystem* audio = AudioSystem::instance;
    // Without audio or the track, each press is recorded at 0.0, exactly on a click, so the
    // calibration still finishes, with an offset of 0.
    presses.push_back(audio && clicks ? audio->GetHeardTime(clicks) : 0.0);
    // The whole series is judged again on each press. With 4 ignored and 16 counted, the proposal
    // is ready at the twentieth press at the earliest, later if some were too far from a click.
    proposal = calibration::Propose(presses, kClickBeatSeconds);
    if (proposal.ready) {
        ShowPage(Page::Proposal);
    }
}

void OptionsMenu::KeepProposal() {
    // Set before the page changes, so that the visual step's first text already shows the kept
    // offset.
    if (Settings::instance) {
        Settings::instance->Set(setting::kAudioOffset, proposal.offsetMs);
    }
    ShowPage(Page::Seeing);
}

bool OptionsMenu::FlashLit() {
    AudioSystem* audio = AudioSystem::instance;
    if (!audio || !clicks) {
        return false;
    }
    const int offset = Settings::instance ? Settings::instance->Get(setting::kAudioOffset) : 0;
    // Subtracting the offset delays the flash. With an offset of 50, a heard time of 2.47 becomes
    // 2.42, which is 0.02 past the beat at 2.4, so the flash is lit.
    const double seen = audio->GetHeardTime(clicks) - offset / 1000.0;
    // floor keeps the phase within the beat even before time zero: a seen time of -0.03 gives
    // 1.17, late in the previous beat, where truncation would give a negative phase and light the
    // flash.
    const double phase = seen - std::floor(seen / kClickBeatSeconds) * kClickBeatSeconds;
    return phase < kFlashSeconds;
}

void OptionsMenu::UpdateTexts() {
    Settings* settings = Settings::instance;
    if (page == Page::Options) {
        for (int i = 0; i < kRowCount; ++i) {
            // Without settings every row shows its format of 0.
            const int value = settings ? settings->Get(kRows[i].setting) : 0;
            values[static_cast<size_t>(i)].Show(kRows[i].format(value), At(kValueX, kRows[i].y));
        }
        return;
    }
    const int offset = settings ? settings->Get(setting::kAudioOffset) : 0;
    std::string texts[std::size(kLineY)];
    switch (page) {
    case Page::Tapping:
        texts[0] = "PRESS SPACE OR A";
        texts[1] = "ON EVERY CLICK YOU HEAR";
        texts[2] = std::to_string(proposal.counted) + " / " + std::to_string(calibration::kCountedPresses);
        break;
    case Page::Proposal:
        texts[0] = "THE MIDDLE OF YOUR PRESSES";
        texts[1] = "KEEP THIS OFFSET?";
        texts[2] = Milliseconds(proposal.offsetMs);
        break;
    case Page::Seeing:
        texts[0] = "LEFT OR RIGHT UNTIL THE";
        texts[1] = "FLASH MEETS THE CLICK";
        texts[2] = Milliseconds(offset);
        break;
    default:
        // Closed has no texts, and ShowPage has already hidden the labels.
        return;
    }
    for (size_t i = 0; i < std::size(kLineY); ++i) {
        // This runs on every update, so a line goes to its label only when its wording differs.
        if (lines[i].Text() != texts[i]) {
            lines[i].Show(texts[i], At(0.0f, kLineY[i]));
        }
    }
}

void OptionsMenu::Act(int key) {
    Settings* settings = Settings::instance;
    if (key >= 0 && key < 2 * kRowCount) {
        if (settings) {
            // Key 7 steps row 3 up and key 6 steps it down.
            settings->Step(kRows[key / 2].setting, key % 2 ? 1 : -1);
        }
        return;
    }
    switch (key) {
    case kCalibrate:
        StartCalibration();
        break;
    case kBack:
        // The screen is closed before the callback runs, so the menu that takes over finds IsOpen
        // false and may open it again.
        Close();
        if (onBack) {
            onBack();
        }
        break;
    case kKeep:
        KeepProposal();
        break;
    // All three return without touching the offset: Discard and Cancel leave the earlier one in
    // place, while Done leaves the one already stored by Keep and the nudges.
    case kDiscard:
    case kCancel:
    case kDone:
        ShowPage(Page::Options);
        break;
    case kEarlier:
    case kLater:
        if (settings) {
            settings->Set(setting::kAudioOffset,
                          settings->Get(setting::kAudioOffset) + (key == kLater ? kNudgeMs : -kNudgeMs));
        }
        break;
    default:
        break;
    }
}

void OptionsMenu::Update(float dt) {
    (void)dt;
    std::vector<ButtonComponent*> listed;
    for (auto& [key, button] : buttons) {
        listed.push_back(button);
    }
    // Must come before the clicked flags are read, so that a press by key or pad acts in this same
    // update. It also runs while the screen is closed, which empties the key queue and keeps the
    // pad's held state current: an A still held when the screen opens is not a new press.
    focus.Step(listed);
    if (page == Page::Closed) {
        for (auto& [key, button] : buttons) {
            SetGhost(button);
        }
        return;
    }
    if (page == Page::Tapping) {
        const InputManager* input = InputManager::instance;
        // The pad is polled here, unlike Space, which arrives as a message; a tap is the change
        // from up to down between two updates.
        const bool padA = input && input->currentPadButtons[InputManager::kPadAIndex];
        if (padA && !padTapHeld) {
            TapNow();
        }
        // Updated whether or not a tap was made, so the A that opened the page counts again once
        // it has been released.
        padTapHeld = padA;
    }
    // A handler may change the page, which hides and unclicks the buttons of the old one.
    for (auto& [key, button] : buttons) {
        if (button->clicked) {
            // Cleared before the handler runs, so one click acts once.
            button->clicked = false;
            Act(key);
        }
    }
    // Checked after the handlers, so a nudge or page change made in this update already decides
    // the flash.
    if (page == Page::Seeing) {
        ShowSprite(flash, FlashLit());
    }
    UpdateTexts();
}

void OptionsMenu::SendMessage(Message& message) {
    if (message.id == MSG_PAUSE) {
        // The game resumed under the screen (Start, the window's focus): it goes with the pause menu.
        if (!static_cast<MessagePause&>(message).PausesGame() && owner && owner->parent && IsOpen()) {
            // Close does not run the callback, so the menu that opened the screen is not brought
            // back.
            Close();
        }
        return;
    }
    if (message.id == MSG_KEY && page != Page::Closed) {
        const auto& key = static_cast<const MessageCharacterKey&>(message);
        if (page == Page::Tapping && key.key == VK_SPACE) {
            // A held key repeats its press; only the first one is a tap.
            if (key.down && !keyTapHeld) {
                TapNow();
            }
            // Follows presses and releases alike; the release is what allows the next tap. Space
            // returns here and never reaches the focus while tapping.
            keyTapHeld = key.down;
            return;
        }
        // Both the press and the release stop here, so the arrows nudge the offset without moving
        // the focus; Up and Down still walk the buttons.
        if (page == Page::Seeing && (key.key == VK_LEFT || key.key == VK_RIGHT)) {
            // Repeats are let through, unlike for taps: holding the arrow moves the offset 5 ms
            // with each repeated message.
            if (key.down) {
                Act(key.key == VK_RIGHT ? kLater : kEarlier);
            }
            return;
        }
    }
    focus.OnMessage(message);
}

std::unique_ptr<Component> OptionsMenu::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<OptionsMenu>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> OptionsMenu::Create() {
    return std::make_unique<OptionsMenu>();
}

// The copy starts closed and empty, taking no pointers or page from this screen; its own
// Initialize finds the parts.
std::unique_ptr<Component> OptionsMenu::Clone() {
    return std::make_unique<OptionsMenu>();
}

void OptionsMenu::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table OptionsMenu::Fields() const {
    // Everything it shows is found by name or made when the level starts.
    static constexpr fields::Field kFields[] = {fields::Name("OptionsID")};
    return kFields;
}

void OptionsMenu::Forget(const Component& dying) {
    // The callback belongs to the opener and may reach into it, so both go together. "Back" then
    // just closes the screen.
    if (opener == &dying) {
        opener = nullptr;
        onBack = nullptr;
    }
    ForgetIfSame(optionsPanel, dying);
    ForgetIfSame(calibrationPanel, dying);
    ForgetIfSame(flash, dying);
    ForgetInMap(buttons, dying);
    for (TextLabel& label : values) {
        label.Forget(dying);
    }
    for (TextLabel& label : lines) {
        label.Forget(dying);
    }
    // The focus holds its own pointers to the same buttons, apart from the map, so it has to be
    // told as well.
    focus.Forget(dying);
}
