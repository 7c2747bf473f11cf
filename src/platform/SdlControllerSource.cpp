// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ControllerSource.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace {

// Ports are the attached game controllers in SDL's device order; an opened controller is kept
// until it is detached.
class SdlControllerSource : public ControllerSource {
public:
    // If the subsystem fails to start, the object still works as a source without controllers:
    // BeginPoll does nothing and GetState answers false for every port.
    SdlControllerSource() {
        initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!initialised) {
            std::cerr << "Input: no game controller support: " << SDL_GetError() << std::endl;
        }
    }

    ~SdlControllerSource() override {
        // Handles are closed while the subsystem still runs, because quitting it can shut down the
        // SDL code that closing them relies on.
        for (auto& [id, controller] : controllers) {
            SDL_GameControllerClose(controller);
        }
        controllers.clear();
        // SDL counts the starts of a subsystem, so only a start that succeeded may be paired with
        // a quit.
        if (initialised) {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        }
    }

    void BeginPoll() override {
        if (!initialised) {
            return;
        }
        // The window's pump refreshes devices too, but tools and tests may poll without one.
        SDL_GameControllerUpdate();
        // Runs after the update, so the attached state it reads is current.
        CloseDetached();
    }

    // Answers for ports 0 to 3. On false the caller's state is left as it was; on true it is
    // overwritten completely.
    bool GetState(int port, ControllerState& state) override {
        if (!initialised || port < 0 || port > 3) {
            return false;
        }
        SDL_GameController* controller = OpenPort(port);
        if (!controller) {
            return false;
        }
        state = ControllerState{};
        // Entry i sets the bits in kPadButtonBits[i], so both tables must keep the same order and
        // length.
        static constexpr SDL_GameControllerButton kButtons[14] = {
            SDL_CONTROLLER_BUTTON_DPAD_UP,
            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
            SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,
        };
        for (int i = 0; i < 14; ++i) {
            if (SDL_GameControllerGetButton(controller, kButtons[i])) {
                state.buttons |= kPadButtonBits[i];
            }
        }
        state.leftTrigger =
            TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        state.rightTrigger =
            TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        state.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        state.thumbLY = FlipY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
        state.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        state.thumbRY = FlipY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
        return true;
    }

private:
    // SDL's triggers run 0..32767; XInput's are a byte.
    static uint8_t TriggerByte(Sint16 value) {
        // Adding 16383, half the divisor, rounds to the nearest step: 64 gives 0, 65 gives 1,
        // 16384 gives 128 and 32767 gives 255.
        const int clamped = std::clamp<int>(value, 0, 32767);
        return static_cast<uint8_t>((clamped * 255 + 16383) / 32767);
    }

    // SDL's stick y grows downwards, XInput's upwards; -32768 has no positive twin.
    static int16_t FlipY(Sint16 value) {
        // Negating as int keeps 32768 representable until min caps it at 32767.
        return static_cast<int16_t>(std::min(32767, -static_cast<int>(value)));
    }

    void CloseDetached() {
        for (auto it = controllers.begin(); it != controllers.end();) {
            if (!SDL_GameControllerGetAttached(it->second)) {
                SDL_GameControllerClose(it->second);
                it = controllers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Finds the port by counting only devices SDL knows as game controllers. With a plain joystick
    // at device 0 and controllers at 1 and 2, port 0 is device 1 and port 1 is device 2. When an
    // earlier controller leaves the list, the later ones move down a port.
    SDL_GameController* OpenPort(int port) {
        int seen = 0;
        const int count = SDL_NumJoysticks();
        for (int device = 0; device < count; ++device) {
            if (!SDL_IsGameController(device)) {
                continue;
            }
            if (seen++ != port) {
                continue;
            }
            // Device indices shift as hardware comes and goes, while an instance id stays with one
            // attached controller, so the map is keyed by the id.
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
            auto found = controllers.find(id);
            if (found != controllers.end()) {
                return found->second;
            }
            SDL_GameController* controller = SDL_GameControllerOpen(device);
            // A failed open is not stored, so the next poll of this port tries again.
            if (controller) {
                controllers.emplace(id, controller);
            }
            return controller;
        }
        return nullptr;
    }

    bool initialised = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
};

} // namespace

std::unique_ptr<ControllerSource> CreateSdlControllerSource() {
    return std::make_unique<SdlControllerSource>();
}
