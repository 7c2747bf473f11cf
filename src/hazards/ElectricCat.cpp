// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/ElectricCat.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"
#include "graphics/TextureManager.h"
#include "hazards/Bullet.h"

#include <tinyxml2.h>

namespace {

// Each kind is a bit of its own, so the faults can be told apart within one report. The two
// template kinds are handed to Bullet::FireableTemplate, which reports on the cat's behalf.
enum Fault : unsigned {
    kNoSprite = 1,
    kFewAnimations = 2,
    kNoTemplate = 4,
    kUnfitTemplate = 8,
    kNoTexture = 16,
};

// The cat's resting colour, a cold blue-grey, and how fast it changes.
constexpr float kIdleRed = 0.6f;
constexpr float kIdleGreen = 0.8f;
constexpr float kIdleBlue = 0.8f;
// Charging takes the colour from idle to white, red from 0.6 to 1.0 and green and blue from 0.8 to
// 1.0. Cooling brings it back in half that time.
constexpr float kChargeSeconds = 0.2f;
constexpr float kCoolSeconds = 0.1f;

} // namespace

// Looked up anew on each call, so no sprite pointer is kept between frames. Three animations are
// required because the states are used directly as animation indices, the highest being 2.
Sprite* ElectricCat::UsableSprite() {
    Sprite* sprite = owner ? owner->GetComponent<Sprite>() : nullptr;
    if (!sprite) {
        report.Report(kNoSprite, owner, "is an electric cat without a Sprite; it does nothing");
        return nullptr;
    }
    if (static_cast<int>(sprite->animations.size()) < kAnimationsShown) {
        report.Report(kFewAnimations, owner,
                      "is an electric cat whose sprite has " + std::to_string(sprite->animations.size()) +
                          " animations, not the 3 it shows; it does nothing");
        return nullptr;
    }
    return sprite;
}

void ElectricCat::ShowColor(Sprite& sprite, float r, float g, float b) {
    sprite.color[0] = r;
    sprite.color[1] = g;
    sprite.color[2] = b;
    sprite.color[3] = 1.0f;
}

void ElectricCat::Initialize() {
    // The base builds the beat times and warning slots from tempo and TotalBeat, which Update's
    // warning and beat checks depend on.
    Hazard::Initialize();
    color[0] = kIdleRed;
    color[1] = kIdleGreen;
    color[2] = kIdleBlue;
    color[3] = 1.0f;
    // The cat's own colour is set above even when no sprite is usable; the sprite merely shows it.
    if (Sprite* sprite = UsableSprite()) {
        for (int i = 0; i < 4; ++i) {
            sprite->color[i] = color[i];
        }
        sprite->SelectAnimation(kIdle);
    }
}

void ElectricCat::Update(float dt) {
    if (editing || paused) {
        return;
    }
    Sprite* sprite = UsableSprite();
    // Leaving here also skips StepBeat, so a cat without a usable sprite does not fire.
    if (!sprite) {
        return;
    }
    // The warning stays due for a window of time, so the state check keeps the tweens from
    // restarting on each frame of it. At tempo 120 with TotalBeat 8 a slot lasts 0.25 s: beat 6
    // falls at 1.5 s and its charge starts at 1.375 s. The cat may still be in its firing look,
    // which the charge then cuts short.
    if (state != kCharging && IsWarningDue()) {
        state = kCharging;
        ShowColor(*sprite, color[0], color[1], color[2]);
        red.Start(color[0], 1.0f, kChargeSeconds);
        green.Start(color[1], 1.0f, kChargeSeconds);
        blue.Start(color[2], 1.0f, kChargeSeconds);
        sprite->SelectAnimation(kCharging);
    }
    // Comes after the warning check, so a beat due in the same frame wins over the charge. A beat
    // whose warning was missed, as when the music is joined late, still fires. OnBeat has run by
    // the time this returns true.
    if (StepBeat(dt)) {
        state = kFiring;
        sprite->SelectAnimation(kFiring);
    }
    // The tweens rest while firing, so the colour reached at the beat is held. With slots of 0.25
    // s the beat comes 0.125 s into a charge of 0.2 s, before it is complete.
    if (state == kIdle || state == kCharging) {
        red.Step(dt);
        green.Step(dt);
        blue.Step(dt);
        ShowColor(*sprite, color[0], color[1], color[2]);
    }
    Animation* shown = sprite->CurrentAnimation();
    // The current animation may be null, so it is checked before its frames are read. The firing
    // look lasts as long as the animation takes to reach its end frame, not a fixed time.
    if (state == kFiring && shown && shown->currentFrame == shown->endFrame) {
        state = kIdle;
        // Cooling starts from the colour the charge actually reached, so there is no jump when it
        // was cut off early. The idle branch above steps these tweens from the next Update on.
        red.Start(color[0], kIdleRed, kCoolSeconds);
        green.Start(color[1], kIdleGreen, kCoolSeconds);
        blue.Start(color[2], kIdleBlue, kCoolSeconds);
        ShowColor(*sprite, color[0], color[1], color[2]);
        sprite->SelectAnimation(kIdle);
    }
}

void ElectricCat::OnBeat(float dt) {
    (void)dt;
    Entity* source = Bullet::FireableTemplate(owner, report, kNoTemplate, kUnfitTemplate);
    // No shot is made, but StepBeat still returns true, so the cat shows its firing animation and
    // waits for the next beat.
    if (!source) {
        return;
    }
    // The manager needs no check of its own: the template was found through it.
    Entity* fired = EntityManager::instance->CloneEntity(source);
    if (Transform* transform = fired->FindTransform()) {
        // Bullets leave from the position set in the level, not from the cat's own transform.
        transform->position = startPosition;
    }
    if (Sprite* sprite = fired->GetComponent<Sprite>()) {
        // A name the texture list lacks keeps the template's own texture rather than giving
        // the bullet none (and the list a new empty entry).
        if (TextureManager* textures = TextureManager::instance) {
            // Searched with find because looking a name up by index would insert it.
            const auto found = textures->textures.find(BulletPicName);
            if (found != textures->textures.end()) {
                // Get, not the table's number alone: a texture whose upload waits is sent now.
                sprite->SetTexture(textures->Get(BulletPicName));
            } else {
                report.Report(kNoTexture, owner,
                              "fires with \"" + BulletPicName +
                                  "\", which is not in the texture list; its bullets keep their own");
            }
        }
    }
    if (auto* bullet = fired->GetComponent<Bullet>()) {
        // Launching comes last, once place and texture are set; from here on the bullet moves and
        // ages.
        bullet->SetDirection(Direction);
    }
}

std::unique_ptr<Component> ElectricCat::Deserialize(const tinyxml2::XMLElement* element) {
    auto cat = std::make_unique<ElectricCat>();
    fields::Read(cat->Fields(), *cat, element);
    // Has to follow the fields: the beats are checked against 8 times TotalBeat, which would still
    // be 0 before them.
    cat->ReadHazard(element);
    return cat;
}

std::unique_ptr<Component> ElectricCat::Create() {
    return std::make_unique<ElectricCat>();
}

std::unique_ptr<Component> ElectricCat::Clone() {
    // The clone's sprite colour and state are not carried over; Initialize sets its idle look.
    auto copy = std::make_unique<ElectricCat>(*this);
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void ElectricCat::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table ElectricCat::Fields() const {
    // Built once, on the first call. The X row of each position carries the label for all three
    // numbers, while Y and Z share its box but keep names of their own in the level file.
    // Direction is limited to 0 to 7, the codes Bullet::DirectionOf knows, and defaults to 3,
    // which is straight along positive x.
    static const fields::Field kFields[] = {
        fields::Name("ElectricCatID"),
        TotalBeatRow(true),
        BeatCountRow(),
        fields::Real<&ElectricCat::endPosition, &Vector3::x>(
            "EndPosX", 0.0f, fields::range::kPosition,
            {.label = "End Pos: ", .id = "##EndPos", .widget = fields::Widget::Triple}),
        fields::Real<&ElectricCat::endPosition, &Vector3::y>("EndPosY", 0.0f, fields::range::kPosition,
                                                             fields::kSharesTheBox),
        fields::Real<&ElectricCat::endPosition, &Vector3::z>("EndPosZ", 0.0f, fields::range::kPosition,
                                                             fields::kSharesTheBox),
        fields::Real<&ElectricCat::startPosition, &Vector3::x>(
            "StartPosX", 0.0f, fields::range::kPosition,
            {.label = "Start Pos: ", .id = "##StartPos", .widget = fields::Widget::Triple}),
        fields::Real<&ElectricCat::startPosition, &Vector3::y>("StartPosY", 0.0f, fields::range::kPosition,
                                                               fields::kSharesTheBox),
        fields::Real<&ElectricCat::startPosition, &Vector3::z>("StartPosZ", 0.0f, fields::range::kPosition,
                                                               fields::kSharesTheBox),
        fields::Int<&ElectricCat::Direction>(
            "Direction", 3, xml::Range{0.0, 7.0}, // the bullet's eight directions
            {.label = "Direction:  \t", .id = "##Direction", .step = 1.0f, .fastStep = 100.0f}),
        fields::String<&ElectricCat::BulletPicName>(
            "BulletPicName", "Bullet.png",
            {.label = "Bullet Texture:  \t", .id = "##BulletPicName", .widget = fields::Widget::TextureName}),
        SectionRow(),
    };
    return kFields;
}
