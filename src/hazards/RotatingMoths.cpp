#include "hazards/RotatingMoths.h"

#include "entities/Entity.h"
#include "entities/Transform.h"
#include "entities/XmlValues.h"

#include <tinyxml2.h>

namespace {
enum Fault : unsigned { kNoTransform = 1 };
} // namespace

void RotatingMoths::Update(float dt) {
    if (editing || paused) {
        return;
    }
    StepBeat(dt);
}

float RotatingMoths::WrapOnce(float degrees) {
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees;
}

void RotatingMoths::OnBeat(float dt) {
    (void)dt;
    Transform* transform = owner ? owner->FindTransform() : nullptr;
    if (!transform) {
        report.Report(kNoTransform, owner, "has no Transform to turn; it stays still");
        return;
    }
    transform->rotation.z += RotValue;
    transform->rotation.x = WrapOnce(transform->rotation.x);
    transform->rotation.y = WrapOnce(transform->rotation.y);
    transform->rotation.z = WrapOnce(transform->rotation.z);
}

std::unique_ptr<Component> RotatingMoths::Deserialize(const tinyxml2::XMLElement* element) {
    auto moths = std::make_unique<RotatingMoths>();
    moths->ReadHazard(element);
    xml::QueryReal(element, "RotValue", moths->RotValue);
    return moths;
}

std::unique_ptr<Component> RotatingMoths::Create() {
    return std::make_unique<RotatingMoths>();
}

std::unique_ptr<Component> RotatingMoths::Clone() {
    return std::make_unique<RotatingMoths>(*this);
}

void RotatingMoths::Serialize(tinyxml2::XMLElement* element) {
    xml::SetString(element, "Name", "RotatingMothsID");
    xml::SetInt(element, "TotalBeat", TotalBeat);
    xml::SetInt(element, "NumOfBeats", static_cast<int>(beats.size()));
    xml::SetReal(element, "RotValue", RotValue);
    WriteHazard(element);
}
