// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ControllerSource.h"
#include "platform/InputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// SDL's virtual joysticks stand in for a plugged-in Xbox-style controller: the real source reads
// them through SDL's game controller layer like any other device.
class SdlControllerSourceTest : public ::testing::Test {
protected:
    // The subsystem must run before devices can be counted. A failed assertion or a skip here
    // keeps the test body from running, but TearDown still follows.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            attachedBefore += SDL_IsGameController(device) ? 1 : 0;
        }
        if (attachedBefore > 0) {
            GTEST_SKIP() << "a real controller is plugged in and would take port 0";
        }
    }

    // The pad goes first, while SDL's joystick functions are still available.
    void TearDown() override {
        Detach();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Enough axes and buttons that SDL's controller constants also serve as the raw joystick
        // indices which the tests set.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = "Test pad";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(device));
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // Device indices shift as devices come and go, while the instance id stays the same, so
        // Detach finds the pad by it.
        virtualId = SDL_JoystickInstanceID(joystick);
    }

    // Does nothing without an open pad, so a test may unplug early and TearDown can still call it.
    void Detach() {
        if (!joystick) {
            return;
        }
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == virtualId) {
                SDL_JoystickDetachVirtual(device);
                break;
            }
        }
    }

    int attachedBefore = 0;
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID virtualId = -1;
};

TEST_F(SdlControllerSourceTest, AControllerIsReadInXInputsLayout) {
    Attach();
    std::unique_ptr<ControllerSource> source = CreateSdlControllerSource();
    ControllerState state;
    // SDL takes an axis' first reading as its resting value: the triggers start released.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    source->BeginPoll();
    ASSERT_TRUE(source->GetState(0, state));
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.leftTrigger, 0);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, 16384); // pulled down
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); // half way

    // Virtual values take effect when SDL next updates its joysticks, so a BeginPoll has to stand
    // between setting and reading them.
    source->BeginPoll();
    ASSERT_TRUE(source->GetState(0, state));
    // In order: A, d-pad left, start and right shoulder, together 0x1214.
    EXPECT_EQ(state.buttons, 0x1000 | 0x0004 | 0x0010 | 0x0200);
    EXPECT_EQ(state.thumbLX, 32767);
    EXPECT_EQ(state.thumbLY, 32767) << "y points up, and -32768 has no positive twin";
    EXPECT_EQ(state.thumbRY, -16384);
    EXPECT_EQ(state.leftTrigger, 255);
    // The raw range -32768 to 32767 becomes 0 to 255, so 0 lies at about 127.5 and either rounding
    // is accepted.
    EXPECT_NEAR(state.rightTrigger, 128, 1);
    EXPECT_FALSE(source->GetState(1, state));
}

TEST_F(SdlControllerSourceTest, ThePlugAndUnplugLinesComeFromTheRealDevice) {
    InputManager input; // the real controllers
    input.Initialize();
    testing::internal::CaptureStdout();
    // With no pad yet this prints nothing, so the connect line below must come from the attach.
    input.Update(0.01666f);
    Attach();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    input.Update(0.01666f);
    input.Update(0.01666f);
    // Asked while the pad is still attached, but checked later, once the captured output has been
    // taken back.
    const bool jumpHeld = input.IsActionDown(2);
    Detach();
    input.Update(0.01666f);
    input.Update(0.01666f);
    // Two updates follow each change, yet each line appears once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Controller connected on port 1\nPlease connect an Xbox 360 controller.\n");
    EXPECT_TRUE(jumpHeld) << "A on the pad is the jump action";
    EXPECT_FALSE(input.connected);
    EXPECT_EQ(input.controllerPort, -1);
}

} // namespace
