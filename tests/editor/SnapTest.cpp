// SPDX-License-Identifier: GPL-3.0-or-later
// The grid that drags in the game view snap to: off by default, on for moves and scales once a
// size is chosen, and off again for a drag made with Shift held.
#include "EditorInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SnapTest : public editor_test::EditorInputTest {
protected:
    // Drags the selected entity by the pixels with the key held, over a window so the press
    // picks nothing; in two moves, so a snapped first move cannot lose the second.
    void Drag(int key, float dx, float dy, bool shift) {
        editor.SetKeyDown(key, true);
        editor.SetKeyDown(kVirtualShift, shift);
        Mouse(100.0f, 300.0f, false);
        Frame();
        Frame();
        Mouse(100.0f, 300.0f, true);
        Frame();
        Frame();
        Mouse(100.0f + dx / 2, 300.0f + dy / 2, true);
        Frame();
        Mouse(100.0f + dx, 300.0f + dy, true);
        Frame();
        Frame();
        Mouse(100.0f + dx, 300.0f + dy, false);
        Frame();
        editor.SetKeyDown(key, false);
        editor.SetKeyDown(kVirtualShift, false);
    }
};

TEST_F(SnapTest, MovesAndScalesLandOnTheGridUnlessShiftIsHeld) {
    EXPECT_EQ(editor.snapGrid, 0.0f) << "the grid starts off";
    struct Case {
        float grid;
        int key;
        bool shift;
        float dx, dy;
    };
    const Case cases[] = {
        {0.0f, '1', false, 38, -24}, {50.0f, '1', false, 38, -24}, {50.0f, '1', true, 38, -24},
        {32.0f, '3', false, 62, 10}, {32.0f, '3', true, 62, 10},   {100.0f, '3', false, -200, 150},
    };
    const Vector3 start(10.0f, 20.0f, 0.0f);
    const Vector3 size(40.0f, 40.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "grid " << c.grid << " key " << char(c.key) << " shift " << c.shift);
        editor.snapGrid = c.grid;
        Entity* box = Add("Box", start, size);
        editor.selectedEntity = box;
        Drag(c.key, c.dx, c.dy, c.shift);
        const float perPixel = test::WorldPerPixel(0.0f, editor_test::kHeight);
        const Vector3 moved(c.dx * perPixel, -c.dy * perPixel, 0.0f);
        const Vector3 raw = (c.key == '1' ? start : size) + moved;
        Vector3 expected = raw;
        if (c.grid > 0.0f && !c.shift) {
            const auto snap = [&](float v) {
                const float on = std::round(v / c.grid) * c.grid;
                // A scale never snaps to nothing.
                return c.key == '3' && std::abs(on) < c.grid ? std::copysign(c.grid, v) : on;
            };
            expected = Vector3(snap(raw.x), snap(raw.y), raw.z);
            // The case must tell snapped from free.
            ASSERT_TRUE(std::abs(expected.x - raw.x) > 1.0f || std::abs(expected.y - raw.y) > 1.0f);
        }
        const Transform* transform = box->FindTransform();
        const Vector3 got = c.key == '1' ? transform->position : transform->scale;
        EXPECT_NEAR(got.x, expected.x, 1e-3f);
        EXPECT_NEAR(got.y, expected.y, 1e-3f);
        EXPECT_EQ(got.z, c.key == '1' ? start.z : size.z);
        // The other of position and scale is untouched.
        const Vector3 other = c.key == '1' ? transform->scale : transform->position;
        EXPECT_EQ(other, c.key == '1' ? size : start);
        manager.entities.pop_back();
        editor.selectedEntity = nullptr;
    }
}

} // namespace
