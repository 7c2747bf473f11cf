#include "hazards/AlternatingLights.h"

#include "entities/Entity.h"
#include "entities/XmlValues.h"
#include "graphics/Sprite.h"
#include "physics/AABB.h"

#include <tinyxml2.h>

#include <iostream>

namespace {

enum Missing : unsigned {
    kShortSchedule = 1u << 0,
    kFewAnimations = 1u << 1,
};

} // namespace

AlternatingLights::AlternatingLights(const AlternatingLights& other)
    : Hazard(other), Hazardous(other.Hazardous), Type(other.Type) {}

void AlternatingLights::ReportOnce(unsigned what, const char* missing) {
    if (reported & what) {
        return;
    }
    reported |= what;
    std::cerr << "AlternatingLights: \"" << (owner ? owner->name : std::string()) << "\" " << missing
              << std::endl;
}

Sprite* AlternatingLights::OwnSprite() {
    return owner ? owner->GetComponent<Sprite>() : nullptr;
}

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
    if (warningState != 1 && IsWarningDue()) {
        warningState = 1;
    }
    if (IsBeatDue()) {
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
        ReportOnce(kShortSchedule, "has fewer than two beats; it does not blink before its beats");
        return;
    }
    blinkSpan = static_cast<float>(beats[1]) * slotDuration - warningSlots[1] * slotDuration;
    blinkTimer += dt;
    if (blinkTimer > blinkSpan / kBlinkSteps) {
        if (Sprite* sprite = OwnSprite()) {
            sprite->color[3] = sprite->color[3] >= kLitThreshold ? kDimAlpha : 1.0f;
        }
        blinkTimer = 0.0f;
    }
}

void AlternatingLights::Initialize() {
    Hazard::Initialize();
    ShowState();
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
        if (lightState >= 0 && lightState < static_cast<int>(sprite->animations.size())) {
            sprite->SelectAnimation(lightState);
        } else {
            ReportOnce(
                kFewAnimations,
                "has a sprite with fewer animations than its light states; a state it lacks is not shown");
        }
    }
    if (AABB* box = owner ? owner->GetComponent<AABB>() : nullptr) {
        box->ghost = lightState == 1;
    }
}

std::unique_ptr<Component> AlternatingLights::Deserialize(const tinyxml2::XMLElement* element) {
    auto lights = std::make_unique<AlternatingLights>();
    lights->ReadHazard(element);
    xml::QueryBool(element, "Hazardous", lights->Hazardous);
    xml::QueryInt(element, "Type", lights->Type);
    xml::QueryInt(element, "InitialLightState", lights->lightState);
    return lights;
}

std::unique_ptr<Component> AlternatingLights::Create() {
    return std::make_unique<AlternatingLights>();
}

std::unique_ptr<Component> AlternatingLights::Clone() {
    return std::make_unique<AlternatingLights>(*this);
}

void AlternatingLights::Serialize(tinyxml2::XMLElement* element) {
    xml::SetString(element, "Name", "AlternatingLightsID");
    xml::SetBoolDigit(element, "Hazardous", Hazardous);
    xml::SetInt(element, "Type", Type);
    xml::SetInt(element, "TotalBeat", TotalBeat);
    // Saving after some beats keeps the state the level is in now.
    xml::SetInt(element, "InitialLightState", lightState);
    WriteHazard(element);
}
