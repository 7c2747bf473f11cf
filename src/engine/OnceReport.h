// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Level data a component cannot work with (no "Bullet" template, a sprite short of animations,
// no "PLAYER") is reported on standard error once per kind of fault and component, so a broken
// level does not flood the stream every frame.
class OnceReport {
public:
    // The prefix starts every line: the component's class, or "Hazard" for the obstacles.
    explicit OnceReport(const char* linePrefix = "Hazard") : prefix(linePrefix) {}

    // Prints `<prefix>: "<name>" <what>` unless this kind was reported already.
    void Report(unsigned kind, const std::string& name, const std::string& what);
    // The same for an owner with a name (an entity); null reports an empty name.
    template <typename Owner> void Report(unsigned kind, const Owner* owner, const std::string& what) {
        Report(kind, owner ? owner->name : std::string(), what);
    }
    bool Reported(unsigned kind) const { return (reported & kind) != 0; }

private:
    const char* prefix;
    unsigned reported = 0;
};
