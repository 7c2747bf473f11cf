// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InputManager.h"
#include "engine/Message.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>

namespace {

// Controllers plugged into ports as the test says; everything else does not answer.
class FakeControllerSource : public ControllerSource {
public:
    // Each query counts, refused ones too, so a test can tell one direct read from a search over
    // several ports. A refusal leaves state untouched, so the return value has to be looked at
    // first.
    bool GetState(int port, ControllerState& state) override {
        ++calls;
        // The range test must come before the indexing: controllerPort holds -1 while nothing is
        // connected, and ports[-1] would read outside the array.
        if (port < 0 || port > 3 || !ports[port]) {
            return false;
        }
        state = *ports[port];
        return true;
    }

    // An empty optional is an unplugged port. Tests plug a controller in by assigning a state and
    // pull it out with reset().
    std::array<std::optional<ControllerState>, 4> ports;
    int calls = 0;
};

// Keys and mouse reach the manager as messages, controllers through the fake source. The tests
// then ask for actions or read the manager's public state directly.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<FakeControllerSource>();
        // The raw pointer is taken before the move, because owned is null afterwards and the
        // manager holds the source from then on.
        source = owned.get();
        input = std::make_unique<InputManager>(std::move(owned));
        // Initialize fills in the action bindings; the tests below rely on them by action number.
        input->Initialize();
    }

    // Takes a Windows key code, not a key index: VK_RIGHT becomes index 14, which is bound to
    // action 1.
    void Key(int virtualKey, bool down) {
        MessageCharacterKey message(virtualKey, down);
        input->SendMessage(message);
    }

    // Not owned: the object lives inside input, so this pointer is good for as long as input keeps
    // its source.
    FakeControllerSource* source = nullptr;
    std::unique_ptr<InputManager> input;
};

TEST(KeyIndexTest, ListedCodesMapToTheirIndicesAndEveryOtherCodeToTheSharedSlot) {
    struct Case {
        int virtualKey;
        int index;
    };
    // The ranges are checked at their ends, which pins their length as well: 'A' is 29 and 'Z' is
    // 29 + 25 = 54, VK_NUMPAD0 is 55 and VK_DIVIDE, 15 codes later, is 70.
    const Case cases[] = {
        {VK_BACK, 0},
        {VK_TAB, 1},
        {VK_RETURN, 2},
        {VK_SHIFT, 3},
        {VK_CONTROL, 4},
        {VK_MENU, 5},
        {VK_ESCAPE, 6},
        {VK_SPACE, 7},
        {VK_PRIOR, 8},
        {VK_LEFT, 12},
        {VK_UP, 13},
        {VK_RIGHT, 14},
        {VK_DOWN, 15},
        {VK_SNAPSHOT, 16},
        {VK_DELETE, 18},
        {'0', 19},
        {'9', 28},
        {'A', 29},
        {'Z', 54},
        {VK_NUMPAD0, 55},
        {VK_DIVIDE, 70},
        {VK_F1, 71},
        {VK_F12, 82},
        {VK_NUMLOCK, 83},
        {VK_SCROLL, 84},
        {VK_LSHIFT, 85},
        {VK_RMENU, 90},
        {VK_OEM_1, 91},
        {VK_OEM_3, 97},
        {VK_OEM_4, 98},
        {VK_OEM_7, 101},
        // Unlisted codes, including the neighbours of every listed range.
        {0, 255},
        {7, 255},
        {10, 255},
        {12, 255},
        {14, 255},
        {19, 255},
        {VK_CAPITAL, 255},
        {26, 255},
        {28, 255},
        {31, 255},
        {41, 255},
        {43, 255},
        {47, 255},
        {58, 255},
        {64, 255},
        {VK_LWIN, 255},
        {95, 255},
        {VK_F13, 255},
        {143, 255},
        {146, 255},
        {159, 255},
        {166, 255},
        {185, 255},
        {193, 255},
        {218, 255},
        {223, 255},
        {VK_OEM_102, 255},
        {VK_UNKNOWN, 255},
        {-1, 255},
        {1000, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputManager::KeyIndex(c.virtualKey), c.index) << "virtual key " << c.virtualKey;
    }
}

TEST(KeyIndexTest, TheListedCodesCoverIndices0To101OnceEach) {
    // A multiset keeps duplicates, so two codes sharing one index show up as a count of 2 instead
    // of merging.
    std::multiset<int> indices;
    for (int code = 0; code < 256; ++code) {
        const int index = InputManager::KeyIndex(code);
        if (index != 255) {
            indices.insert(index);
        }
    }
    // Of the 256 codes 102 have their own index and the other 154 fall into slot 255. With the
    // right total, a doubled index also means that another one is missing.
    ASSERT_EQ(indices.size(), 102u);
    for (int index = 0; index < 102; ++index) {
        EXPECT_EQ(indices.count(index), 1u) << "index " << index;
    }
}

TEST_F(InputManagerTest, HeldRightArrowWithRepeatsIsDownAndItsReleaseIsSeenOnce) {
    for (int i = 0; i < 3; ++i) {
        Key(VK_RIGHT, true); // the first press, then the operating system's repeats
        EXPECT_TRUE(input->IsActionDown(1));
        EXPECT_FALSE(input->IsActionReleased(1));
    }
    Key(VK_RIGHT, false);
    EXPECT_FALSE(input->IsActionDown(1));
    // The release event leaves the previous state down and the current one up, which is what the
    // query looks for. Answering uses it up, so the same question right afterwards gets false.
    EXPECT_TRUE(input->IsActionReleased(1));
    EXPECT_FALSE(input->IsActionReleased(1));
}

TEST_F(InputManagerTest, AReleaseNotQueriedStaysPendingUntilTheKeyIsPressedAgain) {
    Key(VK_LEFT, true);
    Key(VK_LEFT, false);
    // Other keys and frames do not age it: only an event for the same key moves its previous state.
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    EXPECT_TRUE(input->IsActionReleased(0));

    Key(VK_LEFT, true);
    Key(VK_LEFT, false);
    Key(VK_LEFT, true);
    // The last press moved the previous state to up and the current one to down, so the release
    // before it is lost although nobody asked for it.
    EXPECT_FALSE(input->IsActionReleased(0));
    EXPECT_TRUE(input->IsActionDown(0));
}

// A binding with several keys needs them all down. Sharing a key does not block the smaller
// bindings: down arrow alone is action 4 and space alone is action 2, and both stay down while
// action 3 is.
TEST_F(InputManagerTest, ActionThreeNeedsDownArrowAndSpaceTogether) {
    Key(VK_DOWN, true);
    EXPECT_FALSE(input->IsActionDown(3));
    EXPECT_TRUE(input->IsActionDown(4));
    Key(VK_SPACE, true);
    EXPECT_TRUE(input->IsActionDown(3));
    Key(VK_DOWN, false);
    EXPECT_FALSE(input->IsActionDown(3));
    EXPECT_TRUE(input->IsActionDown(2));
}

TEST_F(InputManagerTest, AReleaseQueryConsumesEveryReleaseItSeesEvenWhenTheAnswerIsNo) {
    Key(VK_DOWN, true);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    // Down is still held, so action 3 is not released, but the space release is used up.
    EXPECT_FALSE(input->IsActionReleased(3));
    // Action 2 is bound to space alone and would have answered true had it been asked first, so
    // the order in which actions are queried matters.
    EXPECT_FALSE(input->IsActionReleased(2));

    Key(VK_DOWN, false);
    Key(VK_SPACE, true);
    Key(VK_SPACE, false);
    // Both keys are up now and both have a pending release: the down arrow's from its own event,
    // the space's from the second press. The yes consumes both, so action 4, which has just the
    // down arrow, finds nothing left.
    EXPECT_TRUE(input->IsActionReleased(3));
    EXPECT_FALSE(input->IsActionReleased(4));
}

TEST_F(InputManagerTest, AnUnboundActionAnswersFalseAndGetsAnEmptyBinding) {
    // Checked with count because bindings[42] would itself create the entry.
    ASSERT_EQ(input->bindings.count(42), 0u);
    Key(VK_SPACE, true);
    EXPECT_FALSE(input->IsActionDown(42));
    Key(VK_SPACE, false);
    EXPECT_FALSE(input->IsActionReleased(42));
    // The count has to come before the two lookups below for the same reason. An empty binding
    // must answer false; a plain "all of its keys are down" would be true for no keys.
    ASSERT_EQ(input->bindings.count(42), 1u);
    EXPECT_TRUE(input->bindings[42].keys.empty());
    EXPECT_TRUE(input->bindings[42].padButtons.empty());
}

TEST_F(InputManagerTest, KeysWithoutAnIndexShareSlot255AndMoveNoAction) {
    Key(VK_LWIN, true);
    EXPECT_TRUE(input->currentKeys[255]);
    // Actions 0 to 5 are the ones Initialize binds, and none of them lists index 255.
    for (int action = 0; action <= 5; ++action) {
        EXPECT_FALSE(input->IsActionDown(action)) << "action " << action;
    }
    Key(VK_F13, false); // another unmapped key releases the same slot
    EXPECT_FALSE(input->currentKeys[255]);
    EXPECT_TRUE(input->previousKeys[255]);
}

// keys holds key indices, not Windows codes: 12 is left, 13 up, 14 right, 15 down and 7 space.
// padButtons holds positions in currentPadButtons, such as 2 for d-pad left and 10 for A.
TEST_F(InputManagerTest, InitializeBindsTheGameActionsInOrder) {
    // A bare {} has no type that EXPECT_EQ could deduce, so the empty list needs a name.
    const std::vector<int> none;
    EXPECT_EQ(input->bindings[0].keys, std::vector<int>{12});
    EXPECT_EQ(input->bindings[0].padButtons, std::vector<int>{2});
    EXPECT_EQ(input->bindings[1].keys, std::vector<int>{14});
    EXPECT_EQ(input->bindings[1].padButtons, std::vector<int>{3});
    EXPECT_EQ(input->bindings[2].keys, std::vector<int>{7});
    EXPECT_EQ(input->bindings[2].padButtons, std::vector<int>{10});
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(input->bindings[3].keys, (std::vector<int>{15, 7}));
    EXPECT_EQ(input->bindings[3].padButtons, none);
    EXPECT_EQ(input->bindings[4].keys, std::vector<int>{15});
    EXPECT_EQ(input->bindings[4].padButtons, std::vector<int>{1});
    EXPECT_EQ(input->bindings[5].keys, std::vector<int>{13});
    EXPECT_EQ(input->bindings[5].padButtons, std::vector<int>{0});
    EXPECT_EQ(InputManager::instance, input.get());
    EXPECT_FALSE(input->paused);
}

TEST_F(InputManagerTest, MouseAndWheelMessagesUpdateTheMouseState) {
    MessageMouseMove move(320.0f, -4.0f);
    input->SendMessage(move);
    EXPECT_EQ(input->mouseX, 320.0f);
    EXPECT_EQ(input->mouseY, -4.0f);
    // The second argument picks the entry in mouseButtons. Button messages carry a position too,
    // and it replaces the one from the last move.
    MessageMouse right(0x0002, 1, true, 10.0f, 20.0f);
    input->SendMessage(right);
    EXPECT_TRUE(input->mouseButtons[1]);
    EXPECT_EQ(input->mouseX, 10.0f);
    EXPECT_EQ(input->mouseY, 20.0f);
    MessageMouse rightUp(0, 1, false, 11.0f, 21.0f);
    input->SendMessage(rightUp);
    EXPECT_FALSE(input->mouseButtons[1]);
    // The steps are +1, +1, -1, -1, which end at 0; adding up the raw deltas would give 240.
    for (float delta : {120.0f, 240.0f, -120.0f, 0.0f}) {
        MessageScroll wheel(delta);
        input->SendMessage(wheel);
    }
    // +1 for each positive delta, -1 for every other one, whatever its size.
    EXPECT_EQ(input->scroll, 0);
}

// The result is (|value| - deadZone) / (1 - deadZone) with the sign put back: 0.5 with 0.02 gives
// 0.48 / 0.98, about 0.49, while full deflection stays at 1.
TEST(DeadZoneTest, ValuesInsideAreZeroAndTheRestIsRescaledToTheFullRange) {
    struct Case {
        float value;
        float deadZone;
        float expected;
    };
    const Case cases[] = {
        {0.04f, 0.05f, 0.0f},
        {-0.04f, 0.05f, 0.0f},
        {1.0f, 0.05f, 1.0f},
        {-1.0f, 0.05f, -1.0f},
        {1.0f, 0.02f, 1.0f},
        {0.5f, 0.02f, (0.5f - 0.02f) / 0.98f},
        {-0.5f, 0.02f, -(0.5f - 0.02f) / 0.98f},
        {0.3f, 0.0f, 0.3f},
        {-0.3f, 0.0f, -0.3f},
        {0.0f, 0.0f, 0.0f}, // a resting stick with no dead zone
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(InputManager::ApplyDeadZone(c.value, c.deadZone), c.expected)
            << c.value << " with dead zone " << c.deadZone;
    }
    // At the edge the cut-off and the rescaling agree on 0, so the output does not jump when a
    // stick leaves the dead zone.
    EXPECT_EQ(InputManager::ApplyDeadZone(0.05f, 0.05f), 0.0f);
}

TEST_F(InputManagerTest, PollReadsSticksTriggersAndButtonsPerAxis) {
    ControllerState state;
    // 1311 / 32767 is about 0.04, which the y axis' dead zone of 0.02 would let through; a zero
    // here shows that x has a wider one.
    state.thumbLX = 1311; // 0.04: inside the x dead zone
    state.thumbLY = 32767;
    state.thumbRX = -32768; // one step past -1, clamped
    state.thumbRY = 16384;
    state.leftTrigger = 255;
    state.rightTrigger = 0;
    state.buttons = 0x1000 | 0x0004 | 0x8000; // A, d-pad left, Y
    source->ports[0] = state;

    ASSERT_TRUE(input->PollController());
    EXPECT_EQ(input->leftStickX, 0.0f);
    EXPECT_FLOAT_EQ(input->leftStickY, 1.0f);
    EXPECT_FLOAT_EQ(input->rightStickX, -1.0f);
    const float y = 16384.0f / 32767.0f;
    EXPECT_FLOAT_EQ(input->rightStickY, (y - 0.02f) / 0.98f);
    EXPECT_FLOAT_EQ(input->leftTrigger, 1.0f);
    EXPECT_EQ(input->rightTrigger, 0.0f);
    // The button bits land at 2 (0x0004), 10 (0x1000) and 13 (0x8000). The full left trigger
    // counts as button 14, and the right one at rest leaves 15 up.
    for (int b = 0; b < 16; ++b) {
        // The left stick pushed all the way up also holds d-pad up (0).
        const bool expected = b == 0 || b == 2 || b == 10 || b == 13 || b == 14;
        EXPECT_EQ(input->currentPadButtons[b], expected) << "pad button " << b;
    }
    // No key was pressed: a binding's pad buttons work as an alternative to its keys, not in
    // addition to them.
    EXPECT_TRUE(input->IsActionDown(0));
    EXPECT_TRUE(input->IsActionDown(2));

    // Letting go of A: the pad release is seen once through the jump action.
    source->ports[0]->buttons = 0x0004;
    ASSERT_TRUE(input->PollController());
    EXPECT_TRUE(input->previousPadButtons[10]);
    EXPECT_TRUE(input->IsActionReleased(2));
    EXPECT_FALSE(input->IsActionReleased(2));
}

TEST_F(InputManagerTest, ALostControllerLetsGoOfWhatItHeld) {
    ControllerState state;
    state.buttons = 0x0008 | 0x1000; // d-pad right, A
    state.thumbLX = 32767;
    state.rightTrigger = 255;
    source->ports[0] = state;
    ASSERT_TRUE(input->PollController());
    ASSERT_TRUE(input->IsActionDown(1));
    ASSERT_EQ(input->leftStickX, 1.0f);

    source->ports[0].reset(); // unplugged while held
    testing::internal::CaptureStdout();
    // The first update notices the loss and the second finds still no controller. That second
    // frame must not move the button states again, or the pending release checked below would be
    // gone.
    input->Update(0.01666f);
    input->Update(0.01666f);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(input->IsActionDown(1)) << "the player would keep running right";
    EXPECT_FALSE(input->IsActionDown(2));
    EXPECT_EQ(input->leftStickX, 0.0f);
    EXPECT_EQ(input->rightTrigger, 0.0f);
    EXPECT_FALSE(input->currentPadButtons[15]);
    // The letting go counts as one release, as a lifted key does.
    EXPECT_TRUE(input->IsActionReleased(1));
    EXPECT_FALSE(input->IsActionReleased(1));
    // The keyboard alone decides again.
    Key(VK_RIGHT, true);
    EXPECT_TRUE(input->IsActionDown(1));
    Key(VK_RIGHT, false);
    EXPECT_FALSE(input->IsActionDown(1));
}

TEST_F(InputManagerTest, ConnectAndDisconnectLinesArePrintedOncePerChange) {
    testing::internal::CaptureStdout();
    input->Update(0.01666f);
    input->Update(0.01666f);
    EXPECT_EQ(input->controllerPort, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing before any controller was seen";

    // Two ports answer and the lower one wins. The index is 2 but the printed line counts from 1,
    // hence port 3.
    source->ports[2] = ControllerState{};
    source->ports[3] = ControllerState{};
    testing::internal::CaptureStdout();
    input->Update(0.01666f);
    input->Update(0.01666f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Controller connected on port 3\n");
    EXPECT_EQ(input->controllerPort, 2);
    EXPECT_TRUE(input->connected);

    // Both have to go, as the search would otherwise settle on the one that is left.
    source->ports[2].reset();
    source->ports[3].reset();
    testing::internal::CaptureStdout();
    input->Update(0.01666f);
    input->Update(0.01666f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Please connect an Xbox 360 controller.\n");
    EXPECT_EQ(input->controllerPort, -1);
    EXPECT_FALSE(input->connected);

    // Plugged into another port: found by the next frame's search.
    source->ports[1] = ControllerState{};
    testing::internal::CaptureStdout();
    input->Update(0.01666f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Controller connected on port 2\n");
}

TEST_F(InputManagerTest, TheFirstPollReadsPortZeroWithoutSearching) {
    source->ports[0] = ControllerState{};
    // The port starts at 0, not at -1, so the first poll asks it directly. It answers, which ends
    // the poll after one call.
    ASSERT_EQ(input->controllerPort, 0);
    EXPECT_TRUE(input->PollController());
    EXPECT_EQ(source->calls, 1);
}

} // namespace
