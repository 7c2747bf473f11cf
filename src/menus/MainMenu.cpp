// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/MainMenu.h"

#include "engine/Engine.h"
#include "engine/Message.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"
#include "menus/OptionsMenu.h"

#include <algorithm>

namespace {

// The level numbers of the level table this menu leads to.
constexpr int kMainMenuLevel = level::kMainMenu;
// Start asks for this level directly; the level selection below is reached in the same way, as a
// level with a number of its own.
constexpr int kFirstLevel = level::kCity;
constexpr int kLevelSelectionLevel = level::kLevelSelection;

// How far and how fast the board and the gradient slide in when the menu opens.
constexpr float kBoardSlide = 500.0f;
// Shorter than the board's 500 over the same 0.7 seconds, so the gradient moves more slowly: about
// 500 units a second on average against the board's 714.
constexpr float kGradientSlide = 350.0f;
constexpr float kSlideSeconds = 0.7f;
// The credits fade in slowly behind a quicker black layer, and go out faster than they came.
constexpr float kFadeSeconds = 1.0f;
constexpr float kCreditsInSeconds = 3.0f;
constexpr float kCreditsOutSeconds = 2.0f;

// kReset has no button here. Reset is reached through the kConfirmNo handler and by direct calls
// from CreditsBack and the options callback.
constexpr NamedPart kButtons[] = {
    {MainMenu::kStart, entity_name::kStartButton},
    {MainMenu::kLevelSelect, entity_name::kLevelSelectButton},
    {MainMenu::kCredits, entity_name::kCreditsButton},
    {MainMenu::kExit, entity_name::kExitButton},
    {MainMenu::kConfirmYes, entity_name::kConfirmYesButton},
    {MainMenu::kConfirmNo, entity_name::kConfirmNoButton},
    {MainMenu::kCreditBack, entity_name::kCreditBackButton},
    {MainMenu::kOptions, entity_name::kOptionsButton},
};

// Slides towards smaller x, from where the sprite stands now: a board at x 800 with a distance of
// 500 ends at 300. The tween keeps the address of value, so value must live as long as the slide;
// the callers pass members.
void StartSlide(Tween& slide, float& value, Sprite* sprite, float distance) {
    if (Transform* transform = TransformOf(sprite)) {
        const float x = transform->position.x;
        slide.Start(value, x, x - distance, kSlideSeconds);
    }
}

// Call it after the tween's Step, so that it writes this frame's value. Once the slide is done,
// the sprite's x is left alone.
void ApplySlide(const Tween& slide, float value, Sprite* sprite) {
    if (slide.done) {
        return;
    }
    if (Transform* transform = TransformOf(sprite)) {
        transform->position.x = value;
    }
}

void ApplyAlpha(const Tween& tween, float value, Sprite* sprite) {
    if (!tween.done && sprite) {
        sprite->color[3] = value;
    }
}

} // namespace

// Gives null for a key that is not in the map.
ButtonComponent* MainMenu::ButtonAt(int key) const {
    const auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

void MainMenu::Initialize() {
    handlers[kReset] = &MainMenu::Reset;
    handlers[kStart] = &MainMenu::Start;
    handlers[kLevelSelect] = &MainMenu::LevelSelect;
    handlers[kCredits] = &MainMenu::Credits;
    handlers[kExit] = &MainMenu::Exit;
    handlers[kConfirmYes] = &MainMenu::ConfirmQuit;
    handlers[kConfirmNo] = &MainMenu::Reset;
    handlers[kCreditBack] = &MainMenu::CreditsBack;
    handlers[kOptions] = &MainMenu::Options;

    background = parts.FindSprite(entity_name::kMainMenuBackground);
    quitPanel = parts.FindSprite(entity_name::kMainMenuQuitPanel);
    quitText = parts.FindSprite(entity_name::kMainMenuQuitText);
    board = parts.FindSprite(entity_name::kMainMenuBoard);
    gradient = parts.FindSprite(entity_name::kMainMenuGradient);
    creditScreen = parts.FindSprite(entity_name::kCreditScreen);
    fade = parts.FindSprite(entity_name::kMainMenuFade);
    ShowSprite(background, true);
    ShowSprite(quitPanel, false);
    ShowSprite(quitText, false);
    ShowSprite(board, true);
    ShowSprite(gradient, true);
    ShowSprite(creditScreen, false);
    ShowSprite(fade, false);

    buttons = parts.FindButtons(kButtons, true);
    // Has to follow the line that fills buttons, since ButtonAt looks them up there. Both are the
    // buttons that lead back to the plain menu, from the credits and from the quit question.
    focus.backButtons = {ButtonAt(kCreditBack), ButtonAt(kConfirmNo)};
    // Back at the menu, a new run starts: the end screen adds up the levels played from here.
    if (Progress::instance) {
        Progress::instance->StartRun();
    }

    // The slides read each sprite's current x, so they start only after the sprites have been
    // found.
    StartSlide(boardSlide, boardValue, board, kBoardSlide);
    StartSlide(gradientSlide, gradientValue, gradient, kGradientSlide);
}

void MainMenu::Update(float dt) {
    std::vector<ButtonComponent*> listed;
    for (auto& [key, button] : buttons) {
        listed.push_back(button);
    }
    focus.Step(listed);

    // Each flag is read when the walk reaches it: a handler that clears later buttons' flags
    // keeps their handlers from running in this pass.
    for (auto& [key, button] : buttons) {
        // Handlers run inside this walk, so they may change flags and visibility but must not
        // erase entries from buttons.
        if (!button->clicked) {
            continue;
        }
        const auto handler = handlers.find(key);
        if (handler != handlers.end() && handler->second) {
            (this->*handler->second)();
        }
    }

    // Tweens step after the handlers, so a fade that Credits starts in this frame already takes
    // its first step here.
    boardSlide.Step(dt);
    ApplySlide(boardSlide, boardValue, board);
    gradientSlide.Step(dt);
    ApplySlide(gradientSlide, gradientValue, gradient);
    fadeAlpha.Step(dt);
    ApplyAlpha(fadeAlpha, fadeValue, fade);
    creditsAlpha.Step(dt);
    ApplyAlpha(creditsAlpha, creditsValue, creditScreen);
}

void MainMenu::SendMessage(Message& message) {
    // The id is tested before the cast, which is valid only for a level message. Level messages
    // for other levels go on to the focus.
    if (message.id == MSG_LEVEL && static_cast<LevelMessage&>(message).level == kMainMenuLevel) {
        Initialize();
        return;
    }
    focus.OnMessage(message);
}

// With clearHidden, hidden buttons also lose their clicks. If Credits and Exit are clicked
// together, Credits runs first by key and clears Exit, so the quit question does not open over the
// credits. Without it, only the visibility is set here.
void MainMenu::ShowOnly(std::initializer_list<int> keys, bool clearHidden) {
    for (auto& [key, button] : buttons) {
        const bool shown = std::find(keys.begin(), keys.end(), key) != keys.end();
        button->SetShown(shown);
        if (!shown && clearHidden) {
            button->clicked = false;
        }
    }
}

// Hides the overlays and brings back the five menu buttons. It does not show the board, so the
// options callback does that itself.
void MainMenu::Reset() {
    ShowSprite(quitPanel, false);
    ShowSprite(quitText, false);
    ShowSprite(fade, false);
    ShowSprite(creditScreen, false);
    ShowOnly({kStart, kLevelSelect, kOptions, kCredits, kExit}, false);
}

void MainMenu::Options() {
    // Looked up before anything is hidden. If there is no options screen, the menu stays as it is,
    // and the click is dropped so that it is not tried again each frame.
    OptionsMenu* options = OptionsMenu::Find(parts);
    if (!options) {
        ClearClicked(ButtonAt(kOptions));
        return;
    }
    // The screen stands where the board's buttons were; the empty board would only crowd it.
    ShowOnly({}, true);
    ShowSprite(board, false);
    // The callback runs when the options hand control back and restores the board and buttons. It
    // captures this menu, so it must not run after the menu is deleted.
    options->Open(
        [this] {
            ShowSprite(board, true);
            Reset();
        },
        this);
}

void MainMenu::Start() {
    // Without this, the flag would still be up at the next Update and the level would be requested
    // again.
    ClearClicked(ButtonAt(kStart));
    // The level manager's request also clears the editor's selection.
    if (LevelManager::instance) {
        LevelManager::instance->RequestLevel(kFirstLevel);
    }
}

void MainMenu::LevelSelect() {
    ClearClicked(ButtonAt(kLevelSelect));
    if (LevelManager::instance) {
        LevelManager::instance->RequestLevel(kLevelSelectionLevel);
    }
}

void MainMenu::Credits() {
    fadeAlpha.Start(fadeValue, 0.0f, 1.0f, kFadeSeconds);
    creditsAlpha.Start(creditsValue, 0.0f, 1.0f, kCreditsInSeconds);
    ShowSprite(fade, true);
    ShowSprite(creditScreen, true);
    // The Credits button is not in the list, so its own click is cleared along with the other
    // hidden ones.
    ShowOnly({kCreditBack}, true);
}

void MainMenu::CreditsBack() {
    fadeAlpha.Start(fadeValue, 1.0f, 0.0f, kFadeSeconds);
    creditsAlpha.Start(creditsValue, 1.0f, 0.0f, kCreditsOutSeconds);
    ShowSprite(fade, false);
    ShowSprite(creditScreen, false);
    // Reset calls ShowOnly without clearing clicks, so this one is cleared by hand; otherwise the
    // next Update would restart both fades.
    ClearClicked(ButtonAt(kCreditBack));
    Reset();
}

void MainMenu::Exit() {
    ShowSprite(quitPanel, true);
    ShowSprite(quitText, true);
    ShowOnly({kConfirmYes, kConfirmNo}, false);
    // Clears the shown buttons too, which clearHidden would not. Yes has a higher key than Exit,
    // so a click already waiting on it would otherwise quit in this same pass, before the question
    // was seen.
    for (auto& [key, button] : buttons) {
        button->clicked = false;
    }
}

void MainMenu::ConfirmQuit() {
    // The flag stays up: the main loop ends after this frame.
    Message quit(MSG_QUIT);
    BroadcastMessage(quit);
}

std::unique_ptr<Component> MainMenu::Deserialize(const tinyxml2::XMLElement* element) {
    auto component = std::make_unique<MainMenu>();
    fields::Read(component->Fields(), *component, element);
    return component;
}

std::unique_ptr<Component> MainMenu::Create() {
    return std::make_unique<MainMenu>();
}

// Copies the board slide's progress field by field, because its target must be the copy's own
// boardValue; the original's address would make the copy move a value in another menu. The other
// tweens and the sprite pointers keep their defaults.
std::unique_ptr<Component> MainMenu::Clone() {
    auto copy = std::make_unique<MainMenu>();
    copy->boardValue = boardValue;
    copy->boardSlide.rate = boardSlide.rate;
    copy->boardSlide.done = boardSlide.done;
    copy->boardSlide.timeLeft = boardSlide.timeLeft;
    copy->boardSlide.target = &copy->boardValue;
    return copy;
}

void MainMenu::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

// Deserialize and Serialize both use this table, so a field added here is both read and written.
fields::Table MainMenu::Fields() const {
    // Everything it shows is found by name or made when the level starts.
    static constexpr fields::Field kFields[] = {fields::Name("MainMenuID")};
    return kFields;
}

// Each sprite pointer set in Initialize needs its line here, or Update and Reset could touch a
// deleted sprite.
void MainMenu::Forget(const Component& dying) {
    ForgetIfSame(background, dying);
    ForgetIfSame(quitText, dying);
    ForgetIfSame(quitPanel, dying);
    ForgetIfSame(board, dying);
    ForgetIfSame(gradient, dying);
    ForgetIfSame(creditScreen, dying);
    ForgetIfSame(fade, dying);
    ForgetInMap(buttons, dying);
    focus.Forget(dying);
}
