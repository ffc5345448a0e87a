#pragma once
// The player's jointed figure and its poses. One description serves the figure templates, the pose
// clip "SportGril", the level generator and the level checker, so a wall is cut for exactly the
// body the figure plays.
//
// The body parts are flat children of the figure's `root` (no part is parented to another), each
// placed at its joint and turned in the x-y plane: poses are frontal silhouettes, which is what a
// wall's cut-out can be fitted to. Side 0 is the figure's left (-x; the figure faces +z, towards
// the walls), side 1 its right (+x).
#include <array>
#include <memory>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

enum class FigureShape : int { Box = 0, Sphere = 1, Capsule = 2 };

// One body part: its shape in the part's own space (the joint at the origin).
struct FigurePart {
    std::string_view name;
    FigureShape shape = FigureShape::Capsule;
    // Capsules hang from the joint along -y over `length` (caps reach `radius` beyond both ends);
    // the torso box rises from the hips along +y; the head sphere sits `length` above the neck.
    float length = 0.f;
    float radius = 0.f;
    engine::Vector3 boxSize{};
    // Centre of the shape in the part's space.
    engine::Vector3 Center() const;
    // The built-in primitive that draws the part, and its scale when placed at Center().
    engine::PrimitiveType Primitive() const;
    engine::Vector3 MeshScale() const;
};

// Joint angles in degrees. Shoulders: 0 hangs down, 90 points sideways, 180 straight up. Elbows add
// to their shoulder in the same sense. Hips: positive spreads the leg outwards; knees bend the lower
// leg back towards the middle. lean tips the torso towards the figure's left.
struct FigurePose {
    float lean = 0.f;
    float head = 0.f;
    std::array<float, 2> shoulder{};
    std::array<float, 2> elbow{};
    std::array<float, 2> hip{};
    std::array<float, 2> knee{};
};

// Where a part stands relative to `root`.
struct PartPlacement {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

class FigureRig {
public:
    static constexpr int kPartCount = 10;
    static constexpr int kKeyCount = 8;
    // The poses the glass figures show and the walls are cut for, at these normalised times.
    static constexpr std::array<float, kKeyCount> kKeyTimes = {0.f,   0.136f, 0.227f, 0.41f,
                                                               0.59f, 0.773f, 0.836f, 1.f};
    // 120 frames: 5 s at 24 frames per second. The ratio is exact in single precision, which the
    // bonus judgement's frame arithmetic relies on.
    static constexpr float kClipLength = 5.f;
    static constexpr float kFrameRate = 24.f;
    static constexpr int kClipFrames = 120;
    static constexpr std::string_view kStateName = "SportGril";
    // The figure meets pass zones with a thin probe whose front face is here, behind every body part
    // (which reach at most 0.13 behind the figure's centre).
    static constexpr float kProbeBack = -0.15f;
    // Name of the object every body part hangs under.
    static constexpr std::string_view kRootName = "root";

    static const std::array<FigurePart, kPartCount>& Parts();
    // Index of the part in Parts(), or -1.
    static int PartIndex(std::string_view name);
    static const std::array<FigurePose, kKeyCount>& KeyPoses();

    // The pose at normalised time t (clamped to 0..1): key poses at the key times, eased in and out
    // between neighbours so that every position of the drag is a held, sensible pose.
    static FigurePose PoseAt(float t);
    // The placements of every part for a pose, with the feet on the ground (y = 0 under the root).
    static std::array<PartPlacement, kPartCount> Place(const FigurePose& pose);

    // The pose clip, built once: every part's position and rotation keyed at each frame and at each
    // key time. It holds its last pose past the end and is played at speed 0, so it never advances
    // by itself.
    static std::shared_ptr<const engine::AnimationClip> PoseClip();
    // One layer with the single state "SportGril" at speed 0.
    static engine::ControllerPtr PoseController();
    // Part i's shape as a mesh in the part's own space, so the part's object draws it itself.
    static std::shared_ptr<engine::Mesh> PartMesh(int i);
    // The whole body at a pose as one mesh in the figure's space, made once per pose value: a figure
    // that holds one pose draws with a single renderer.
    static std::shared_ptr<engine::Mesh> PoseMesh(float t);
};
