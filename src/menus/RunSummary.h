// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "entities/Component.h"
#include "menus/TextLabel.h"

// The end screen's account of the run just finished: the time of its levels from each start to
// its exit, added up, and the respawns, written under the entity's position.
class RunSummary : public Component {
public:
    RunSummary() : Component(CT_RUN_SUMMARY) {}

    // Nothing to find: the texts are written on the first update.
    void Initialize() override;
    // Writes the run's totals once the level has settled.
    void Update(float dt) override;
    // Lets go of its glyphs when they are about to be deleted.
    void Forget(const Component& dying) override;
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override;
    std::unique_ptr<Component> Create() override;
    std::unique_ptr<Component> Clone() override;
    void Serialize(tinyxml2::XMLElement* element) override;
    fields::Table Fields() const override;
    std::string GetID() override { return "RunSummaryID"; }

    TextLabel time;
    TextLabel respawns;
    bool written = false;
};
