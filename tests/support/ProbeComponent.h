// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test {

// A component that records what the entity manager does to it.
class ProbeComponent : public Component {
public:
    // The log is borrowed: the probe never frees it, so it must outlive the probe and the copies
    // made from it. With null, events go only into the probe's own counters and lists.
    explicit ProbeComponent(int componentType = CT_BUTTON, std::vector<std::string>* sharedLog = nullptr,
                            std::string probeName = "probe")
        : Component(componentType), log(sharedLog), name(std::move(probeName)) {}

    void Initialize() override {
        ++initializations;
        Log("init");
    }
    // The step is recorded before the hook runs, so the hook already finds this call in updates
    // and anything it logs comes after "update".
    void Update(float dt) override {
        updates.push_back(dt);
        Log("update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void SendMessage(Message& message) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement*) override {
        return std::make_unique<ProbeComponent>(type, log, name);
    }
    // A new probe shares only the type, log and name; its counters, lists and hooks start empty.
    // Clone instead copies the recorded history and the hooks too.
    std::unique_ptr<Component> Create() override { return std::make_unique<ProbeComponent>(type, log, name); }
    std::unique_ptr<Component> Clone() override { return std::make_unique<ProbeComponent>(*this); }
    void Serialize(tinyxml2::XMLElement*) override {}
    std::string GetID() override { return ComponentIdString(type); }

    void Log(const std::string& what) {
        if (log) {
            log->push_back(name + " " + what);
        }
    }

    std::vector<std::string>* log;
    std::string name;
    int initializations = 0;
    std::vector<float> updates;
    std::vector<int> messages;
    std::function<void(ProbeComponent&)> onUpdate;
    std::function<void(ProbeComponent&, Message&)> onMessage;
};

// A class derived from the probe: exact-class lookups must not mistake one for the other.
class DerivedProbe : public ProbeComponent {
public:
    using ProbeComponent::ProbeComponent;
    // Without this override a clone would be a plain ProbeComponent.
    std::unique_ptr<Component> Clone() override { return std::make_unique<DerivedProbe>(*this); }
};

} // namespace test
