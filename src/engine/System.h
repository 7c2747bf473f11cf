// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class Message;

// One of the seven engine systems. The engine owns them and calls them in list order.
class System {
public:
    // Called for every broadcast message, in list order; may broadcast again (delivered at once).
    virtual void SendMessage(Message& message) { (void)message; }
    // Called once per frame with the fixed step, never the measured frame time.
    virtual void Update(float dt) = 0;
    // The system's name, as the debug output and the editor show it.
    virtual std::string GetName() = 0;
    // Called once, in list order, after every system has been created.
    virtual void Initialize() {}
    // Called last-to-first at shutdown; other systems later in the list are already gone.
    virtual ~System() = default;
};
