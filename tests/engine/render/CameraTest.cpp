/*
 * Checks the camera's conversions between world, screen and viewport space, its matrices and rays,
 * its pixel size and the choice of the main camera. Most tests set a screen size, place a camera
 * and send points through one conversion and back, or compare two independent routes to the same
 * result. Screen size comes from the current device profile unless the camera has a target
 * texture, so it has to be set before a conversion that relies on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/DeviceProfile.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraTest : public testing_support::WorldFixture {
protected:
    // The tag is set before the Camera component is added, so the component never exists under a
    // different one.
    Camera* MakeCamera(Vector3 pos, Vector3 euler, std::string tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = std::move(tag);
        go->transform->SetPosition(pos);
        go->transform->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // Works on a copy of the current profile, so everything but the two sizes stays as it was.
    void SetScreen(int w, int h) {
        DeviceProfile p = DeviceProfile::Current();
        p.screenWidth = w;
        p.screenHeight = h;
        DeviceProfile::SetCurrent(p);
    }
};

struct Pose {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    // One pose looks straight ahead, one combines pitch and yaw, one adds roll and faces nearly
    // backwards, and the last is orthographic, where the depth must not scale x and y.
    const Pose poses[] = {
        {{0.f, 1.f, -10.f}, {0.f, 0.f, 0.f}, false},
        {{3.f, 8.f, -6.f}, {35.f, -20.f, 0.f}, false},
        {{-2.f, 0.5f, 4.f}, {10.f, 170.f, 15.f}, false},
        {{1.f, 2.f, -5.f}, {20.f, 30.f, 0.f}, true},
    };
    // Portrait, landscape and a single pixel, where any whole-pixel rounding inside the conversion
    // would ruin the way back.
    const int screens[][2] = {{1080, 1920}, {1920, 1080}, {750, 1334}, {1, 1}};
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {2.5f, -1.f, 3.f}, {-4.f, 6.f, 20.f}, {0.1f, 0.2f, 0.3f}};
    for (const auto& s : screens) {
        SetScreen(s[0], s[1]);
        for (const Pose& pose : poses) {
            Camera* cam = MakeCamera(pose.position, pose.euler);
            cam->orthographic = pose.orthographic;
            // Some points lie behind some cameras: the origin seen from (-2, 0.5, 4) with a yaw of
            // 170 is in front, but (-4, 6, 20) is behind it and has a negative depth. The round
            // trip must hold there too.
            for (Vector3 p : points) {
                Vector3 screen = cam->WorldToScreenPoint(p);
                // The depth is the distance along the line of sight.
                EXPECT_NEAR(screen.z, Vector3::Dot(p - pose.position, cam->transform->forward()), 1e-4f);
                ExpectNear(cam->ScreenToWorldPoint(screen), p, 2e-3f, "screen round trip");
                ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f, "viewport");
            }
        }
    }
}

TEST_F(CameraTest, ScreenCentreLiesOnTheForwardAxisAndCornersOnTheFieldOfView) {
    SetScreen(1080, 1920);
    Camera* cam = MakeCamera({1.f, 2.f, 3.f}, {25.f, 40.f, 0.f});
    cam->fieldOfView = 50.f;
    Vector3 fwd = cam->transform->forward();
    for (float d : {0.5f, 7.f, 100.f}) {
        // (540, 960) is half of 1080 by 1920, so the distance d alone decides where on the forward
        // axis the point lies.
        Vector3 centre = cam->ScreenToWorldPoint({540.f, 960.f, d});
        ExpectNear(centre, cam->transform->position() + fwd * d, 1e-3f, "centre");
        Vector3 s = cam->WorldToScreenPoint(cam->transform->position() + fwd * d);
        EXPECT_NEAR(s.x, 540.f, 1e-2f);
        EXPECT_NEAR(s.y, 960.f, 1e-2f);
    }
    // The top edge of the screen is half the vertical field of view above the axis.
    Vector3 top = cam->ScreenToWorldPoint({540.f, 1920.f, 10.f}) - cam->transform->position();
    // The top edge at mid-width differs from the axis by pitch only, so the angle between the two
    // is half of the 50 degree field of view: 25.
    float angle = std::acos(Vector3::Dot(top.normalized(), fwd)) * Mathf::Rad2Deg;
    EXPECT_NEAR(angle, 25.f, 1e-2f);
    // Screen y grows upwards: a point above the axis lands in the upper half.
    EXPECT_GT(cam->WorldToScreenPoint(cam->transform->position() + fwd * 5.f + cam->transform->up()).y,
              960.f);
    EXPECT_GT(cam->WorldToScreenPoint(cam->transform->position() + fwd * 5.f + cam->transform->right()).x,
              540.f);
}

TEST_F(CameraTest, MatricesProjectLikeTheCamera) {
    SetScreen(750, 1334);
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({2.f, 3.f, -8.f}, {15.f, -25.f, 5.f});
        cam->orthographic = ortho;
        // World to camera space first, then projection; with column vectors the step applied first
        // stands on the right.
        Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (Vector3 p : {Vector3{0.f, 0.f, 0.f}, Vector3{1.f, -2.f, 4.f}, Vector3{-3.f, 1.f, 12.f}}) {
            Vector3 ndc = vp.MultiplyPoint(p);
            Vector3 vpPoint = cam->WorldToViewportPoint(p);
            // Normalised device coordinates run from -1 to 1 and viewport coordinates from 0 to 1,
            // so -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, vpPoint.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, vpPoint.y, 1e-4f);
            // Camera space looks down its negative z axis, hence the minus sign to get a positive
            // depth in front of the camera. The check below uses the same rule: (0, 0, -1) lands
            // one unit ahead of the camera.
            EXPECT_NEAR(-cam->worldToCameraMatrix().MultiplyPoint3x4(p).z, vpPoint.z, 1e-4f);
        }
        ExpectNear(cam->cameraToWorldMatrix().MultiplyPoint3x4({0.f, 0.f, -1.f}),
                   cam->transform->position() + cam->transform->forward(), 1e-4f, "camera to world");
    }
}

TEST_F(CameraTest, RayThroughAScreenPointPassesThroughItsWorldPoint) {
    Camera* cam = MakeCamera({0.f, 5.f, -10.f}, {20.f, 10.f, 0.f});
    Vector3 target{1.5f, 0.f, 2.f};
    Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(target));
    // The ray starts on the near plane, not at the camera's position, so its origin already has a
    // depth of nearClipPlane.
    EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform->position(), cam->transform->forward()),
                cam->nearClipPlane, 1e-4f);
    // Projecting the target on the ray gives the point of the ray closest to it. That point equals
    // the target only if the ray really passes through it.
    float along = Vector3::Dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(along), target, 1e-3f, "ray");
}

TEST_F(CameraTest, SizeFollowsTheDeviceOrTheTargetTexture) {
    SetScreen(1125, 2436);
    Camera* cam = MakeCamera({}, {});
    EXPECT_EQ(cam->pixelWidth(), 1125);
    EXPECT_EQ(cam->pixelHeight(), 2436);
    // From here on the device's 1125 by 2436 no longer counts: aspect is 256 / 128 = 2, and a
    // point straight ahead lands at x = 128.
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0.f, 0.f, 5.f}).x, 128.f, 1e-3f);
}

// Walks one set of cameras through changes of enabled state, activity and tag, and asks for the
// main camera after each. The steps build on each other, so their order matters.
TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({}, {}, "Untagged");
    Camera* first = MakeCamera({}, {});
    Camera* second = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag is read at the time of the call: a camera created as untagged qualifies as soon as
    // its tag changes.
    untagged->gameObject->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), untagged);
    engine::Destroy(untagged->gameObject);
    // Destruction is carried out by the frame, so the query comes after it.
    RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    // The second camera is still inactive here, so the first is the one candidate left.
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

}  // namespace
