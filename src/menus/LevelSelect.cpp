// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/LevelSelect.h"

#include "engine/Message.h"
#include "engine/Progress.h"
#include "entities/Entity.h"
#include "entities/LevelManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/EntityNames.h"
#include "graphics/Sprite.h"
#include "menus/ButtonComponent.h"

#include <vector>

namespace {

// Runs a stack of level cards. Initialize looks up cards, buttons and board by name, a button
// message runs the handlers of clicked buttons, and Update carries out over several frames what Up
// or Down began. A shuffle lives in shared state: movingUp or movingDown says that one is running,
// dropping says which half it is in, and cardValue is the height moved first by the lift and then
// by the drop. levelIndex changes when a shuffle starts but currentCard only when it ends, so the
// two disagree in between. Initialize must come before the first button message, since it fills
// the handler and button maps.
constexpr int kMainMenuLevel = level::kMainMenu;
// The level numbers of cards 1, 2 and 3.
constexpr int kCardLevels[] = {level::kCity, level::kCarnival, level::kGold};
// Card numbers count from 1 while kCardLevels counts from 0, hence the levelIndex - 1 at each
// lookup. Another card needs a new kLastCard and an entry in both kCardLevels and kCards.
constexpr int kFirstCard = 1;
constexpr int kLastCard = 3;

constexpr float kBoardSlide = 500.0f;
constexpr float kSlideSeconds = 0.7f;
// A quick lift by the card's own height, then a slower drop back behind the new top card.
constexpr float kLiftSeconds = 0.25f;
constexpr float kDropSeconds = 0.5f;
// Depths of the card in front and of the cards behind it.
constexpr float kFrontZ = 3.0f;
constexpr float kBehindZ = 2.8f;
// The progress lines under the top card: the first this far below its picture, then one a line.
constexpr float kProgressGap = 40.0f;
constexpr float kProgressLineHeight = 46.0f;

constexpr NamedPart kButtons[] = {
    {LevelSelect::kSelect, entity_name::kSelectLevelButton},
    {LevelSelect::kBack, entity_name::kLevelSelectBackButton},
    {LevelSelect::kUp, entity_name::kUpButton},
    {LevelSelect::kDown, entity_name::kDownButton},
};

constexpr NamedPart kCards[] = {
    {1, entity_name::kLevel1Card},
    {2, entity_name::kLevel2Card},
    {3, entity_name::kLevel3Card},
};

// Skips the write when the sprite yields no transform, so a shuffle still runs to its end if a
// card goes away midway.
void SetPosition(Sprite* sprite, const Vector3& position) {
    if (Transform* transform = TransformOf(sprite)) {
        transform->position = position;
    }
}

} // namespace

ButtonComponent* LevelSelect::ButtonAt(int key) const {
    const auto found = buttons.find(key);
    return found == buttons.end() ? nullptr : found->second;
}

Sprite* LevelSelect::CardAt(int index) const {
    const auto found = cards.find(index);
    return found == cards.end() ? nullptr : found->second;
}

void LevelSelect::Initialize() {
    levelIndex = kFirstCard;
    handlers[kSelect] = &LevelSelect::Select;
    handlers[kBack] = &LevelSelect::Back;
    handlers[kUp] = &LevelSelect::Up;
    handlers[kDown] = &LevelSelect::Down;
    buttons = parts.FindButtons(kButtons, false);
    focus.backButtons = {ButtonAt(kBack)};
    // 0 matches no card, so the first Update finds a difference from levelIndex and fills the
    // progress lines.
    shownProgressIndex = 0;
    if (Progress::instance) {
        Progress::instance->StartRun();
    }

    board = parts.FindSprite(entity_name::kLevelSelectBoard);
    background = parts.FindSprite(entity_name::kLevelSelectBackground);
    ShowSprite(background, true);
    cards.clear();
    for (const NamedPart& entry : kCards) {
        cards[entry.key] = parts.FindSprite(entry.entity);
    }
    currentCard = CardAt(kFirstCard);

    if (Transform* front = TransformOf(currentCard)) {
        front->position.z = kFrontZ;
    }
    if (Transform* transform = TransformOf(board)) {
        // Home is stored before the slide moves the board, because PutBoardHome restores this
        // position on Select and Back.
        boardHome = transform->position;
        boardSlide.Start(boardValue, boardHome.x, boardHome.x - kBoardSlide, kSlideSeconds);
    }
}

// Saves where both cards stand before anything moves; Update places them from these copies. A card
// at y 100 with a y scale of 200 is lifted to 300 and later dropped back to 100.
void LevelSelect::StartShuffle(int newIndex) {
    Transform* current = TransformOf(currentCard);
    Transform* next = TransformOf(CardAt(newIndex));
    if (!current || !next) {
        // A card the level lacks cannot be shuffled to; the index stays on a card that exists.
        return;
    }
    savedCardPosition = current->position;
    cardScale = current->scale;
    cardValue = savedCardPosition.y;
    lift.Start(cardValue, savedCardPosition.y + cardScale.y, kLiftSeconds);
    // Both clicks are dropped, so Up and Down clicked together give one shuffle: Up comes first in
    // key order and clears Down before the walk in SendMessage reaches it.
    ClearClicked(ButtonAt(kUp));
    ClearClicked(ButtonAt(kDown));
    levelIndex = newIndex;
    nextCard = CardAt(newIndex);
    nextCardPosition = next->position;
}

void LevelSelect::Up() {
    // Tests the same transforms as StartShuffle, because movingUp is raised before that call. If
    // StartShuffle then backed out, Shuffling would stay true with no lift started for it.
    if (levelIndex <= kFirstCard || Shuffling() || !TransformOf(currentCard) ||
        !TransformOf(CardAt(levelIndex - 1))) {
        return;
    }
    movingUp = true;
    StartShuffle(levelIndex - 1);
}

void LevelSelect::Down() {
    if (levelIndex >= kLastCard || Shuffling() || !TransformOf(currentCard) ||
        !TransformOf(CardAt(levelIndex + 1))) {
        return;
    }
    movingDown = true;
    StartShuffle(levelIndex + 1);
    dropping = false;
}

void LevelSelect::PutBoardHome() {
    if (Transform* transform = TransformOf(board)) {
        transform->position = boardHome;
    }
}

void LevelSelect::Request(int level) {
    // The level manager's request also clears the editor's selection.
    if (LevelManager::instance) {
        LevelManager::instance->RequestLevel(level);
    }
}

void LevelSelect::Select() {
    PutBoardHome();
    // Keeps the index into kCardLevels within 0 to 2.
    if (levelIndex >= kFirstCard && levelIndex <= kLastCard) {
        Request(kCardLevels[levelIndex - 1]);
    }
}

void LevelSelect::Back() {
    Request(kMainMenuLevel);
    PutBoardHome();
}

void LevelSelect::Update(float dt) {
    std::vector<ButtonComponent*> listed;
    for (auto& [key, button] : buttons) {
        listed.push_back(button);
    }
    focus.Step(listed);

    if (Shuffling()) {
        lift.Step(dt);
        if (!lift.done) {
            SetPosition(currentCard, {savedCardPosition.x, cardValue, savedCardPosition.z});
        } else {
            // Runs once per shuffle, in the frame where the lift ends. The drop starts from the
            // height last placed on the card, since this frame's cardValue was not written to it.
            // The next card comes to the front now, so the old one falls behind it.
            if (!dropping) {
                if (Transform* current = TransformOf(currentCard)) {
                    cardValue = current->position.y;
                }
                drop.Start(cardValue, savedCardPosition.y, kDropSeconds);
                SetPosition(nextCard, {nextCardPosition.x, nextCardPosition.y, kFrontZ});
                dropping = true;
            }
            drop.Step(dt);
            if (!drop.done) {
                SetPosition(currentCard, {savedCardPosition.x, cardValue, kBehindZ});
            } else {
                // Sets the exact saved height instead of the tween's last value, so repeated
                // shuffles do not shift the card.
                SetPosition(currentCard, {savedCardPosition.x, savedCardPosition.y, kBehindZ});
                // currentCard catches up with levelIndex here. Clearing the moving flag below ends
                // the shuffle and lets Up and Down work again.
                currentCard = nextCard;
                dropping = false;
                if (movingUp) {
                    movingUp = false;
                } else {
                    movingDown = false;
                }
            }
        }
    }

    boardSlide.Step(dt);
    if (!boardSlide.done) {
        if (Transform* transform = TransformOf(board)) {
            transform->position.x = boardValue;
        }
    }
    // levelIndex already names the new card during a shuffle, so the old card's lines stay until
    // the cards have settled.
    if (!Shuffling() && shownProgressIndex != levelIndex) {
        ShowProgress();
    }
}

void LevelSelect::ShowProgress() {
    // Noted before the card is checked, so a missing card hides the lines once instead of on each
    // frame.
    shownProgressIndex = levelIndex;
    const Transform* card = TransformOf(CardAt(levelIndex));
    if (!card || levelIndex < kFirstCard || levelIndex > kLastCard) {
        for (TextLabel& line : cardLines) {
            line.Hide();
        }
        return;
    }
    const LevelProgress record =
        Progress::instance ? Progress::instance->Of(kCardLevels[levelIndex - 1]) : LevelProgress{};
    std::string texts[3] = {"NOT FINISHED YET", "", ""};
    if (record.finished) {
        texts[0] = "FINISHED";
        texts[1] = "BEST TIME " + FormatPlayTime(record.bestMilliseconds);
        texts[2] = "FEWEST RESPAWNS " + std::to_string(record.fewestRespawns);
    }
    // Under the picture, in front of every card.
    Vector3 at{card->position.x, card->position.y - card->scale.y * 0.5f - kProgressGap, kFrontZ + 0.1f};
    for (TextLabel& line : cardLines) {
        // The label's offset in the array picks its text, so texts and cardLines must keep the
        // same length. For a card at y 100 with a y scale of 200, the lines stand at -40, -86 and
        // -132.
        const size_t index = static_cast<size_t>(&line - cardLines);
        line.Show(texts[index], at);
        at.y -= kProgressLineHeight;
    }
}

void LevelSelect::SendMessage(Message& message) {
    if (message.id == MSG_BUTTON) {
        for (auto& [key, button] : buttons) {
            // Read when the walk gets here, so a handler that clears a later button's click also
            // stops that button's handler.
            if (!button->clicked) {
                continue;
            }
            const auto handler = handlers.find(key);
            if (handler != handlers.end() && handler->second) {
                (this->*handler->second)();
            }
        }
        return;
    }
    focus.OnMessage(message);
}

std::unique_ptr<Component> LevelSelect::Deserialize(const tinyxml2::XMLElement* element) {
    auto screen = std::make_unique<LevelSelect>();
    fields::Read(screen->Fields(), *screen, element);
    screen->type = CT_LEVEL_SELECTION;
    return screen;
}

std::unique_ptr<Component> LevelSelect::Create() {
    return std::make_unique<LevelSelect>();
}

// Sprites, buttons and handlers are not copied; they stay empty in the copy until its own
// Initialize runs.
std::unique_ptr<Component> LevelSelect::Clone() {
    auto copy = std::make_unique<LevelSelect>();
    copy->type = type;
    copy->movingUp = movingUp;
    copy->movingDown = movingDown;
    return copy;
}

void LevelSelect::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
}

fields::Table LevelSelect::Fields() const {
    // The cards and buttons are found by name when the screen starts.
    static constexpr fields::Field kFields[] = {fields::Name("LevelSelectionID")};
    return kFields;
}

// A new member that points at another entity's part needs a line here too, or it would dangle once
// that part is deleted. The focus holds button pointers of its own, so it is told as well.
void LevelSelect::Forget(const Component& dying) {
    ForgetIfSame(board, dying);
    ForgetIfSame(currentCard, dying);
    ForgetIfSame(nextCard, dying);
    ForgetIfSame(background, dying);
    ForgetInMap(buttons, dying);
    ForgetInMap(cards, dying);
    for (TextLabel& line : cardLines) {
        line.Forget(dying);
    }
    focus.Forget(dying);
}
