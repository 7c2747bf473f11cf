// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

// One controller reading in XInput's layout: the button bits, triggers 0..255 and sticks
// -32768..32767 with y pointing up.
struct ControllerState {
    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

// The XInput button bits, in the input manager's pad button order (indices 0 to 13).
constexpr uint16_t kPadButtonBits[14] = {
    0x0001, // d-pad up
    0x0002, // d-pad down
    0x0004, // d-pad left
    0x0008, // d-pad right
    0x0010, // start
    0x0020, // back
    0x0040, // left thumb
    0x0080, // right thumb
    0x0100, // left shoulder
    0x0200, // right shoulder
    0x1000, // A
    0x2000, // B
    0x4000, // X
    0x8000, // Y
};

// Where the input manager reads controllers from: ports 0 to 3, answered like XInputGetState.
class ControllerSource {
public:
    virtual ~ControllerSource() = default;
    // Called once at the start of every poll, before any GetState of it.
    virtual void BeginPoll() {}
    // Fills the state of the controller on the port and returns true, or returns false when no
    // controller answers there.
    virtual bool GetState(int port, ControllerState& state) = 0;
};

// The real source: the first four attached devices SDL recognises as game controllers.
std::unique_ptr<ControllerSource> CreateSdlControllerSource();
