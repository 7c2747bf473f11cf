// SPDX-License-Identifier: GPL-3.0-or-later
#include "hazards/AlternatingLights.h"

#include "entities/Entity.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"
#include "physics/AABB.h"

#include <tinyxml2.h>

#include <iostream>

namespace {

// Steps a light through safe, off and deadly states on its hazard's beats and shows each state as
// a sprite animation and a ghost flag on the box. Update drives it: it shows the state once after
// Initialize, starts a blink when a warning is due, and on a beat moves lightState on through
// OnBeat before advancing the schedule. Loading, cloning and saving share the table from Fields.
enum Missing : unsigned {
    kShortSchedule = 1u << 0,
    kFewAnimations = 1u << 1,
};

} // namespace

AlternatingLights::AlternatingLights(const AlternatingLights& other)
    : Hazard(other), Hazardous(other.Hazardous), Type(other.Type) {}

Sprite* AlternatingLights::OwnSprite() {
    return owner ? owner->GetComponent<Sprite>() : nullptr;
}

// With pattern 1 the state goes 0, 2, 0 and skips 1, so the box never turns into a ghost. A state
// outside the pattern is stuck: pattern 0 started at 2 stays at 2.
int AlternatingLights::NextLightState(int pattern, int state) {
    switch (pattern) {
    case 0: // safe and off
        return state == 0 ? 1 : state == 1 ? 0 : state;
    case 1: // safe and deadly
        return state == 0 ? 2 : state == 2 ? 0 : state;
    case 2: // safe, off, deadly
        return state == 0 ? 1 : state == 1 ? 2 : state == 2 ? 0 : state;
    default:
        return state;
    }
}

void AlternatingLights::Update(float dt) {
    if (editing || paused) {
        return;
    }
    if (!shownState) {
        // The sprite may have set its own start animation after Initialize.
        ShowState();
    }
    // Once a warning runs, it is not looked for again until a beat sets the state to 2.
    if (warningState != 1 && IsWarningDue()) {
        warningState = 1;
    }
    if (IsBeatDue()) {
        // A blink can end on its dim half, so full opacity is restored before the new state shows.
        if (Sprite* sprite = OwnSprite()) {
            sprite->color[3] = 1.0f;
        }
        OnBeat(dt);
        AdvanceBeat();
        warningState = 2;
    }
    if (warningState == 1) {
        Blink(dt);
    }
}

void AlternatingLights::Blink(float dt) {
    // The span is the warning before the schedule's second beat; a schedule without one has none.
    if (beats.size() < 2 || warningSlots.size() < 2) {
        report.Report(kShortSchedule, owner, "has fewer than two beats; it does not blink before its beats");
        return;
    }
    // With a second beat at slot 4, its warning at 3.5 and slots of 0.2 s, the span is 0.1 s and a
    // flip falls due after about 0.011 s.
    blinkSpan = static_cast<float>(beats[1]) * slotDuration - warningSlots[1] * slotDuration;
    blinkTimer += dt;
    if (blinkTimer > blinkSpan / kBlinkSteps) {
        if (Sprite* sprite = OwnSprite()) {
            sprite->color[3] = sprite->color[3] >= kLitThreshold ? kDimAlpha : 1.0f;
        }
        // Time past the interval is dropped, so a long frame still flips only once.
        blinkTimer = 0.0f;
    }
}

void AlternatingLights::Initialize() {
    Hazard::Initialize();
    ShowState();
    // ShowState has just set this flag; clearing it makes the first Update show the state again.
    shownState = false;
}

void AlternatingLights::OnBeat(float dt) {
    (void)dt;
    lightState = NextLightState(Type, lightState);
    ShowState();
}

void AlternatingLights::ShowState() {
    shownState = true;
    if (Sprite* sprite = OwnSprite()) {
        // lightState can come from the level file, so it is checked before it serves as an
        // animation index. When it is out of range the animation stays as it was, but the box is
        // still updated below.
        if (lightState >= 0 && lightState < static_cast<int>(sprite->animations.size())) {
            sprite->SelectAnimation(lightState);
        } else {
            report.Report(
                kFewAnimations, owner,
                "has a sprite with fewer animations than its light states; a state it lacks is not shown");
        }
    }
    if (AABB* box = owner ? owner->GetComponent<AABB>() : nullptr) {
        box->ghost = lightState == 1;
    }
}

std::unique_ptr<Component> AlternatingLights::Deserialize(const tinyxml2::XMLElement* element) {
    auto lights = std::make_unique<AlternatingLights>();
    fields::Read(lights->Fields(), *lights, element);
    lights->ReadHazard(element);
    return lights;
}

std::unique_ptr<Component> AlternatingLights::Create() {
    return std::make_unique<AlternatingLights>();
}

std::unique_ptr<Component> AlternatingLights::Clone() {
    auto copy = std::make_unique<AlternatingLights>(*this);
    // The copy constructor leaves lightState at 0; the table, which lists it, is applied
    // afterwards.
    fields::Copy(Fields(), *this, *copy);
    return copy;
}

void AlternatingLights::Serialize(tinyxml2::XMLElement* element) {
    fields::Write(Fields(), *this, element);
    WriteHazard(element);
}

fields::Table AlternatingLights::Fields() const {
    static const fields::Field kFields[] = {
        fields::Name("AlternatingLightsID"),
        // Typed as a number in the inspector: 0 is false, anything else true.
        fields::BoolDigit<&AlternatingLights::Hazardous>("Hazardous", false,
                                                         {.label = "Hazardous:  \t",
                                                          .id = "##Hazardous",
                                                          .widget = fields::Widget::NumberBox,
                                                          .step = 1.0f,
                                                          .fastStep = 100.0f}),
        fields::Int<&AlternatingLights::Type>(
            "Type", 0, fields::range::kIndex,
            {.label = "Type of Alternating:  \t", .id = "##Type", .step = 1.0f, .fastStep = 100.0f}),
        TotalBeatRow(true),
        // Saving after some beats keeps the state the level is in now.
        fields::Int<&AlternatingLights::lightState>(
            "InitialLightState", 0, fields::range::kIndex,
            {.label = "LightState:  \t", .id = "##LightState", .step = 1.0f, .fastStep = 100.0f}),
        SectionRow(),
    };
    return kFields;
}
