// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Message.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Transform.h"
#include "graphics/CameraComponent.h"
#include "graphics/Graphics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>

namespace {

// A camera entity (Transform + CameraComponent) at (x, y) for a 16:9 window.
struct CameraRig {
    // The entity owns both components through the unique_ptrs, so the raw camera pointer is valid
    // only as long as the rig. The window size is set before UpdateProjection because the expected
    // values in these tests assume 1280 x 720. The transform is updated before the view is built,
    // so that a start position other than the origin is already in place.
    explicit CameraRig(float x = 0.0f, float y = 0.0f) {
        graphics.width = 1280;
        graphics.height = 720;
        auto* transform = new Transform();
        transform->scale = Vector3(1, 1, 1);
        transform->position = Vector3(x, y, 0);
        entity.AttachComponent(std::unique_ptr<Component>(transform));
        camera = new CameraComponent();
        entity.AttachComponent(std::unique_ptr<Component>(camera));
        entity.InitializeComponents();
        transform->Update(0.0f);
        camera->UpdateView();
        camera->UpdateProjection();
    }
    Transform& transform() { return *entity.transform; }
    // One frame: the transform first, then the camera, as the entity manager runs them.
    void Frame() {
        entity.transform->Update(0.01666f);
        camera->Update(0.01666f);
    }

    // Declared before the entity, so it is destroyed after it: the camera component goes away
    // while the renderer still exists.
    Graphics graphics;
    Entity entity;
    CameraComponent* camera = nullptr;
};

// With t the half-angle tangent, p[5] is 1 / 1.6197752 = 0.61737, and p[0] is that times 9/16 =
// 0.34727. The last row gives w = 1 - z in view space, so a point 350 in front of the eye has w =
// 351. farHeight and farWidth are full extents, twice 10000 * t and that times the aspect.
TEST(CameraProjection, SixteenByNineValues) {
    CameraRig rig;
    const Matrix4& p = rig.camera->projection;
    EXPECT_NEAR(rig.camera->t, 1.6197752f, 1e-6f);
    EXPECT_NEAR(p[0], 0.34727f, 1e-5f);
    EXPECT_NEAR(p[5], 0.61737f, 1e-5f);
    EXPECT_FLOAT_EQ(p[10], -1.0f);
    EXPECT_FLOAT_EQ(p[11], 0.0f);
    EXPECT_FLOAT_EQ(p[14], -1.0f);
    EXPECT_FLOAT_EQ(p[15], 1.0f);
    EXPECT_NEAR(rig.camera->farHeight, 20000.0f * 1.6197752f, 0.1f);
    EXPECT_NEAR(rig.camera->farWidth, rig.camera->farHeight * 16.0f / 9.0f, 0.1f);
}

TEST(CameraView, TranslatesByTheEntityPositionAndTheEyeDistance) {
    CameraRig rig(100.0f, -40.0f);
    // The matrix is stored row by row, with the translation at 3, 7 and 11. It is the negated eye
    // position: the entity's x and y, and an eye 350 in front of the entity's plane.
    const Matrix4& v = rig.camera->view;
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[5], 1.0f);
    EXPECT_FLOAT_EQ(v[10], 1.0f);
    EXPECT_FLOAT_EQ(v[3], -100.0f);
    EXPECT_FLOAT_EQ(v[7], 40.0f);
    EXPECT_FLOAT_EQ(v[11], -350.0f);
    // With the near plane at 0 every near corner is the eye.
    EXPECT_EQ(rig.camera->nearTopLeft, Vector3(100.0f, -40.0f, 350.0f));
    // Top left and bottom right coincide because a near plane at distance 0 has no extent.
    EXPECT_EQ(rig.camera->nearBottomRight, Vector3(100.0f, -40.0f, 350.0f));
    // The far plane lies 10000 in front of the eye; its corners span the far height and width.
    const float halfHeight = 10000.0f * 1.6197752f;
    const float halfWidth = halfHeight * 16.0f / 9.0f;
    struct Corner {
        const char* what;
        Vector3 got;
        float x, y;
    };
    for (const Corner& c :
         {Corner{"top left", rig.camera->farTopLeft, 100 - halfWidth, -40 + halfHeight},
          Corner{"top right", rig.camera->farTopRight, 100 + halfWidth, -40 + halfHeight},
          Corner{"bottom left", rig.camera->farBottomLeft, 100 - halfWidth, -40 - halfHeight},
          Corner{"bottom right", rig.camera->farBottomRight, 100 + halfWidth, -40 - halfHeight}}) {
        // The corners are some 16000 to 29000 units out, so x and y get an absolute tolerance. The
        // plane's z is 350 - 10000 = -9650.
        EXPECT_NEAR(c.got.x, c.x, 0.05f) << c.what;
        EXPECT_NEAR(c.got.y, c.y, 0.05f) << c.what;
        EXPECT_FLOAT_EQ(c.got.z, -9650.0f) << c.what;
    }
    EXPECT_EQ(rig.camera->farCentre, Vector3(100.0f, -40.0f, -9650.0f));
}

TEST(CameraView, VisibleHalfHeightAtDepthZero) {
    CameraRig rig;
    // The view is applied to a point first, so it stands on the right of the product.
    const Matrix4 clip = rig.camera->projection * rig.camera->view;
    // The factor is 351, not the eye distance of 350, because the projection adds 1 to w. For this
    // point the clip y is 568.54 * 0.61737 = 351 and w is 351 as well, so y / w = 1, the top edge
    // of the window.
    const float halfHeight = 351.0f * 1.6197752f; // about 568.54
    const Vector3 top(0.0f, halfHeight, 0.0f);
    // w is the last row applied to the point.
    const float y = clip[4] * top.x + clip[5] * top.y + clip[6] * top.z + clip[7];
    const float w = clip[12] * top.x + clip[13] * top.y + clip[14] * top.z + clip[15];
    EXPECT_NEAR(y / w, 1.0f, 1e-5f);
    EXPECT_NEAR(halfHeight, 568.54f, 0.01f);
}

// An axis-aligned quad given by two opposite corners and one shared depth.
struct QuadCase {
    const char* what;
    float x0, y0, x1, y1, z;
    FrustumResult expected;
};

class CameraClassify : public ::testing::TestWithParam<QuadCase> {};

TEST_P(CameraClassify, Quad) {
    const QuadCase& c = GetParam();
    CameraRig rig;
    // The corners go round the quad's outline from (x0, y0). With the eye 350 away, the lower edge
    // at z = 0 is at -350 * t, about -567, so a quad from -700 to -600 lies wholly below it. A
    // quad at z = -10000 is past the far plane at -9650.
    const FrustumResult r =
        rig.camera->ClassifyQuad({c.x0, c.y0, c.z}, {c.x0, c.y1, c.z}, {c.x1, c.y1, c.z}, {c.x1, c.y0, c.z});
    EXPECT_EQ(r, c.expected) << c.what;
}

// At z = 0 the frustum's left edge is at -350 * t * 16/9, about -1007.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraClassify,
    ::testing::Values(QuadCase{"inside", -50, -50, 50, 50, 0, Inside},
                      QuadCase{"straddling the left edge", -1050, -50, -950, 50, 0, Intersect},
                      QuadCase{"wholly left", -1200, -50, -1100, 50, 0, Outside},
                      QuadCase{"wholly right", 1100, -50, 1200, 50, 0, Outside},
                      QuadCase{"wholly below", -50, -700, 50, -600, 0, Outside},
                      QuadCase{"beyond the far plane", -50, -50, 50, 50, -10000, Outside},
                      QuadCase{"wholly above is not culled", -50, 2000, 50, 2100, 0, Inside}),
    [](const auto& param) { return test::ParamName(param.param.what); });

TEST(CameraFollow, CoversOneFiftiethOfAJumpPerFrame) {
    CameraRig rig;
    // Without an offset the goal is the target itself, so the first step is 50 / 50 = 1.
    rig.camera->offsetX = 0.0f;
    Transform target;
    target.position = Vector3(50.0f, 0.0f, 0.0f);
    rig.camera->target = &target;
    rig.Frame();
    EXPECT_NEAR(rig.transform().position.x, 1.0f, 1e-5f);
    // Starts at 1 because one frame has already run, which makes 50 in all. Each frame leaves
    // 49/50 of the gap, so the part covered is 1 - 0.98^50, about 0.636.
    for (int i = 1; i < 50; ++i) {
        rig.Frame();
    }
    EXPECT_NEAR(rig.transform().position.x / 50.0f, 1.0f - std::pow(49.0f / 50.0f, 50.0f), 1e-4f);
    EXPECT_NEAR(rig.transform().position.x / 50.0f, 0.64f, 0.01f);
}

TEST(CameraFollow, AddsTheOffsetAndFlattensZ) {
    CameraRig rig;
    Transform target;
    // The goal is target plus offset, (150, 350), and a fiftieth of it from the origin is (3, 7).
    // Depth is not eased: z goes from 5 to 0 in one frame, and the target's 30 is ignored.
    target.position = Vector3(0.0f, 100.0f, 30.0f);
    rig.camera->offsetX = 150.0f;
    rig.camera->offsetY = 250.0f;
    rig.transform().position.z = 5.0f;
    rig.camera->target = &target;
    rig.Frame();
    EXPECT_NEAR(rig.transform().position.x, 3.0f, 1e-5f);
    EXPECT_NEAR(rig.transform().position.y, 7.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.transform().position.z, 0.0f);
}

TEST(CameraFollow, PausedOrEditingStopsFollowingButTheViewStillFollowsTheEntity) {
    // Each mode builds its own rig, so the pause of the first cannot hide a failure of the editor
    // check in the second.
    for (int mode = 0; mode < 2; ++mode) {
        CameraRig rig;
        Transform target;
        target.position = Vector3(500.0f, 0.0f, 0.0f);
        rig.camera->target = &target;
        if (mode == 0) {
            MessagePause pause(false, true);
            rig.camera->SendMessage(pause);
        } else {
            rig.graphics.SetEditorOn(true);
        }
        // The entity is moved by hand while following is off. The position must stay at 77, yet
        // the view has to pick it up.
        rig.transform().position.x = 77.0f;
        rig.Frame();
        EXPECT_FLOAT_EQ(rig.transform().position.x, 77.0f) << mode;
        EXPECT_FLOAT_EQ(rig.camera->view[3], -77.0f) << mode;
        if (mode == 0) {
            MessagePause resume(false, false);
            rig.camera->SendMessage(resume);
            rig.Frame();
            // Only the direction is checked: once resumed, the camera moves from 77 towards the
            // target at 500.
            EXPECT_GT(rig.transform().position.x, 77.0f);
        }
    }
}

TEST(CameraFollow, FlyModeJumpsStraightToTheTarget) {
    CameraRig rig;
    Entity player;
    // The target is attached to an entity because the fly mode query is asked about an Entity, not
    // a Transform.
    auto* target = new Transform();
    target->position = Vector3(400.0f, 300.0f, 2.0f);
    player.AttachComponent(std::unique_ptr<Component>(target));
    rig.camera->target = target;
    CameraComponent::flyModeQuery = [](const Entity&) { return true; };
    rig.Frame();
    // The query is static, so leaving it set would put the cameras of later tests into fly mode.
    CameraComponent::flyModeQuery = nullptr;
    // All three coordinates are taken over in one frame, including z, which ordinary following
    // flattens to 0.
    EXPECT_EQ(rig.transform().position, Vector3(400.0f, 300.0f, 2.0f));
}

TEST(CameraFollow, ADeletedTargetIsDroppedNotFollowed) {
    EntityManager manager;
    CameraRig rig;
    rig.camera->offsetX = 0.0f;
    manager.entities.push_back(std::make_unique<Entity>());
    Entity* player = manager.entities.back().get();
    player->name = "PLAYER";
    player->AttachComponent(std::make_unique<Transform>());
    // Makes player->transform point at the attached component, which the next line dereferences.
    player->RefreshTransform();
    player->transform->position = Vector3(50.0f, 0.0f, 0.0f);
    rig.camera->targetName = "PLAYER";
    // Looks the target up by name, so the player must already be in the manager's list under that
    // name.
    rig.camera->Initialize();
    ASSERT_EQ(rig.camera->target, player->transform);
    rig.Frame();
    EXPECT_NEAR(rig.transform().position.x, 1.0f, 1e-5f);
    manager.DestroyNow(player);
    rig.Frame(); // would read freed memory if the pointer were kept
    EXPECT_EQ(rig.camera->target, nullptr);
    // Following a stale target would have moved the camera on to 1.98.
    EXPECT_NEAR(rig.transform().position.x, 1.0f, 1e-5f);
}

TEST(CameraXml, RoundTripAndClone) {
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<Component Name="CameraID" Target="PLAYER"/>)");
    CameraComponent prototype;
    // The prototype only serves as a factory: the values read go into a new component that the
    // caller owns.
    auto read = prototype.Deserialize(doc.FirstChildElement());
    auto* camera = static_cast<CameraComponent*>(read.get());
    EXPECT_EQ(camera->targetName, "PLAYER");
    EXPECT_EQ(camera->target, nullptr); // no entity manager, nothing to resolve
    tinyxml2::XMLElement* out = doc.NewElement("Component");
    camera->Serialize(out);
    // The order of the attributes is checked too: Target is written ahead of Name.
    EXPECT_STREQ(out->FirstAttribute()->Name(), "Target");
    EXPECT_STREQ(out->Attribute("Target"), "PLAYER");
    EXPECT_STREQ(out->Attribute("Name"), "CameraID");
    // The element was never linked into the tree, so it is handed back to the document that
    // allocated it.
    doc.DeleteNode(out);

    // A nonzero value, so that a clone which copied the offset would be noticed.
    camera->offsetX = 10.0f;
    auto cloned = camera->Clone();
    auto* copy = static_cast<CameraComponent*>(cloned.get());
    EXPECT_FLOAT_EQ(copy->offsetX, 0.0f);
    EXPECT_FLOAT_EQ(copy->zoom, 0.0f);
    // The target is the file's; the follow offset and the matrices start afresh.
    EXPECT_EQ(copy->targetName, "PLAYER");
    EXPECT_EQ(copy->type, CT_CAMERA);
}

TEST(CameraLifetime, DestroyingTheRenderersCameraClearsIt) {
    Graphics graphics;
    auto camera = std::make_unique<CameraComponent>();
    // The renderer keeps a plain pointer and does not own the camera, so the camera's destruction
    // has to clear it.
    graphics.SetCamera(camera.get());
    camera.reset();
    EXPECT_EQ(graphics.camera, nullptr);
}

} // namespace
