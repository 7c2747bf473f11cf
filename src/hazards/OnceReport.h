// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class Entity;

// Level data an obstacle cannot work with (no "Bullet" template, a sprite short of animations,
// no "PLAYER") is reported on standard error once per kind of fault and component, so a broken
// level does not flood the stream every frame.
class OnceReport {
public:
    // Prints `Hazard: "<entity name>" <what>` unless this kind was reported already.
    void Report(unsigned kind, const Entity* owner, const std::string& what);
    bool Reported(unsigned kind) const { return (reported & kind) != 0; }

private:
    unsigned reported = 0;
};
