// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/AudioSystem.h"
#include "hazards/Hazard.h"

#include <memory>
#include <vector>

namespace test {

// A hazard that does nothing but the shared beat step: it records the music time of every
// warning and every beat it takes.
class BeatProbe : public Hazard {
public:
    BeatProbe() : Hazard(CT_ROTATING_MOTHS) {}
    BeatProbe(const BeatProbe&) = default;

    void Update(float dt) override {
        ++frame;
        seen.push_back(AudioSystem::instance ? AudioSystem::instance->GetMusicTime() : 0.0f);
        if (editing) {
            return;
        }
        if (!warning && IsWarningDue()) {
            warning = true;
            warnings.push_back(AudioSystem::instance->GetMusicTime());
            warningFrames.push_back({frame, beatIndex, warnings.back()});
        }
        StepBeat(dt);
    }
    void OnBeat(float dt) override {
        (void)dt;
        warning = false;
        fired.push_back({frame, beatIndex, AudioSystem::instance->GetMusicTime()});
    }
    std::unique_ptr<Component> Deserialize(const tinyxml2::XMLElement* element) override {
        auto probe = std::make_unique<BeatProbe>();
        fields::Read(probe->Fields(), *probe, element);
        probe->ReadHazard(element);
        return probe;
    }
    // The keys every hazard shares.
    fields::Table Fields() const override {
        static const fields::Field kFields[] = {TotalBeatRow(false), SectionRow()};
        return kFields;
    }
    std::unique_ptr<Component> Create() override { return std::make_unique<BeatProbe>(); }
    std::unique_ptr<Component> Clone() override { return std::make_unique<BeatProbe>(*this); }
    void Serialize(tinyxml2::XMLElement* element) override {
        fields::Write(Fields(), *this, element);
        WriteHazard(element);
    }
    std::string GetID() override { return "RotatingMothsID"; }

    struct Fire {
        int frame; // 1 for the first Update
        int index; // the schedule position that fired
        float musicTime;
    };

    int frame = 0;
    bool warning = false;
    std::vector<float> warnings;     // the music time of every warning
    std::vector<Fire> warningFrames; // when each warning came and for which beat
    std::vector<float> seen;         // the music time of every Update, from frame 1
    std::vector<Fire> fired;
};

} // namespace test
