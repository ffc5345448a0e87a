/*
 * Turns a normalised time into a body: PoseAt blends the joint angles of two neighbouring key
 * poses, and Place turns those angles into a position and rotation for each part. The clip and the
 * whole-body mesh are both made from that same pair of calls, so a moving figure and a fixed one
 * agree at a given time. The part table supplies names, shapes and sizes to all of them, and its
 * order is the index order of each placement array. Clip, controller and meshes are built on first
 * use and shared afterwards.
 */
#include "game/FigureRig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using engine::Quaternion;
using engine::Vector3;

namespace {

// Body measures in world units; the standing figure is about 1.83 tall.
constexpr float kTorsoLength = 0.56f;
// A hanging upper arm has radius 0.055, so its inner side is at 0.165, just within the torso's
// side at 0.17.
constexpr float kShoulderHalfWidth = 0.22f;
constexpr float kShoulderDrop = 0.05f;  // shoulders sit this far below the top of the torso
constexpr float kHipHalfWidth = 0.1f;
constexpr float kUpperArm = 0.3f, kLowerArm = 0.29f;
constexpr float kUpperLeg = 0.44f, kLowerLeg = 0.46f;
// Used by the part table and by Place, which lifts the hips by it so that the rounded end of the
// leg, not the ankle joint, meets the ground.
constexpr float kLowerLegRadius = 0.065f;

// Must follow the rows of kParts one for one: Place writes its result at these indexes, while
// PoseClip and PoseMesh read it in table order.
enum Part : int {
    kTorso,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kUpperArmR,
    kLowerArmR,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR,
};

// The head's centre is 0.17 above the neck and its radius 0.13, which leaves a gap of 0.04 over
// the torso.
const std::array<FigurePart, FigureRig::kPartCount> kParts = {{
    {"Torso", FigureShape::Box, kTorsoLength, 0.f, {0.34f, kTorsoLength, 0.2f}},
    {"Head", FigureShape::Sphere, 0.17f, 0.13f, {}},
    {"UpperArm.L", FigureShape::Capsule, kUpperArm, 0.055f, {}},
    {"LowerArm.L", FigureShape::Capsule, kLowerArm, 0.05f, {}},
    {"UpperArm.R", FigureShape::Capsule, kUpperArm, 0.055f, {}},
    {"LowerArm.R", FigureShape::Capsule, kLowerArm, 0.05f, {}},
    {"UpperLeg.L", FigureShape::Capsule, kUpperLeg, 0.075f, {}},
    {"LowerLeg.L", FigureShape::Capsule, kLowerLeg, kLowerLegRadius, {}},
    {"UpperLeg.R", FigureShape::Capsule, kUpperLeg, 0.075f, {}},
    {"LowerLeg.R", FigureShape::Capsule, kLowerLeg, kLowerLegRadius, {}},
}};

// Takes each joint as a pair, left before right, so a row of the pose table can be checked side
// against side.
FigurePose MakePose(float lean, float head, float shL, float shR, float elL, float elR, float hipL,
                    float hipR, float knL, float knR) {
    FigurePose p;
    p.lean = lean;
    p.head = head;
    p.shoulder = {shL, shR};
    p.elbow = {elL, elR};
    p.hip = {hipL, hipR};
    p.knee = {knL, knR};
    return p;
}

// Eight silhouettes a player tells apart at a glance.
const std::array<FigurePose, FigureRig::kKeyCount> kKeyPoses = {{
    // T: arms straight out, legs together.
    MakePose(0.f, 0.f, 90.f, 90.f, 0.f, 0.f, 4.f, 4.f, 0.f, 0.f),
    // Y: arms up and apart, legs apart.
    MakePose(0.f, 0.f, 160.f, 160.f, 0.f, 0.f, 12.f, 12.f, 0.f, 0.f),
    // Flamingo: arms low, the right leg lifted sideways and bent.
    MakePose(0.f, 6.f, 22.f, 22.f, 0.f, 0.f, 3.f, 80.f, 0.f, 100.f),
    // Star: arms and legs spread wide.
    MakePose(0.f, 0.f, 125.f, 125.f, 0.f, 0.f, 36.f, 36.f, 0.f, 0.f),
    // Sumo: deep wide squat, forearms raised like goal posts.
    MakePose(0.f, 0.f, 90.f, 90.f, 90.f, 90.f, 55.f, 55.f, 95.f, 95.f),
    // Side stretch: leaning right, the left arm arched over the head.
    MakePose(-22.f, -10.f, 165.f, 20.f, 35.f, 0.f, 6.f, 6.f, 0.f, 0.f),
    // Kick: right arm straight up, left arm low, the left leg kicked out straight.
    MakePose(0.f, 0.f, 45.f, 178.f, 0.f, 0.f, 60.f, 2.f, 0.f, 0.f),
    // Hands on hips, feet apart.
    MakePose(0.f, 0.f, 40.f, 40.f, -105.f, -105.f, 15.f, 15.f, 0.f, 0.f),
}};

float Lerp(float a, float b, float s) {
    return a + (b - a) * s;
}

// Blends angles, not joint positions, so that limbs keep their length on the way between two
// poses.
FigurePose Blend(const FigurePose& a, const FigurePose& b, float s) {
    FigurePose p;
    p.lean = Lerp(a.lean, b.lean, s);
    p.head = Lerp(a.head, b.head, s);
    for (int i = 0; i < 2; ++i) {
        p.shoulder[i] = Lerp(a.shoulder[i], b.shoulder[i], s);
        p.elbow[i] = Lerp(a.elbow[i], b.elbow[i], s);
        p.hip[i] = Lerp(a.hip[i], b.hip[i], s);
        p.knee[i] = Lerp(a.knee[i], b.knee[i], s);
    }
    return p;
}

// A positive turn takes down towards +x and up towards -x. That is why a positive lean tips the
// torso to the figure's left while the same sign swings the right arm outwards.
Quaternion Turn(float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::forward());
}

// Sign that makes a positive angle move a limb of the side outwards (side 0 is at -x).
float Outward(int side) {
    return side == 0 ? -1.f : 1.f;
}

}  // namespace

Vector3 FigurePart::Center() const {
    switch (shape) {
        case FigureShape::Box:
            return {0.f, boxSize.y * 0.5f, 0.f};
        case FigureShape::Sphere:
            return {0.f, length, 0.f};
        case FigureShape::Capsule:
            break;
    }
    // Capsules leave the switch and end here: an upper arm of length 0.3 has its centre at y =
    // -0.15, half way down from the joint.
    return {0.f, -length * 0.5f, 0.f};
}

engine::PrimitiveType FigurePart::Primitive() const {
    switch (shape) {
        case FigureShape::Box:
            return engine::PrimitiveType::Cube;
        case FigureShape::Sphere:
            return engine::PrimitiveType::Sphere;
        case FigureShape::Capsule:
            break;
    }
    return engine::PrimitiveType::Capsule;
}

// For an upper arm (length 0.3, radius 0.055) the result is 0.11, 0.205, 0.11: the capsule of
// height 2 becomes 0.41 high, its length plus twice the radius.
Vector3 FigurePart::MeshScale() const {
    switch (shape) {
        case FigureShape::Box:
            return boxSize;
        case FigureShape::Sphere:
            return Vector3::one() * (radius * 2.f);
        case FigureShape::Capsule:
            break;
    }
    // The primitive capsule is 2 high and 1 across.
    return {radius * 2.f, (length + radius * 2.f) * 0.5f, radius * 2.f};
}

const std::array<FigurePart, FigureRig::kPartCount>& FigureRig::Parts() {
    return kParts;
}

// Compares the full name exactly, side suffix included: "UpperArm.L" gives 2, the value of
// kUpperArmL.
int FigureRig::PartIndex(std::string_view name) {
    for (int i = 0; i < kPartCount; ++i)
        if (kParts[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

const std::array<FigurePose, FigureRig::kKeyCount>& FigureRig::KeyPoses() {
    return kKeyPoses;
}

FigurePose FigureRig::PoseAt(float t) {
    // Written as a negation so that a NaN also gets the first pose; t <= 0 would let it through to
    // the search.
    if (!(t > 0.f)) return kKeyPoses.front();
    if (t >= 1.f) return kKeyPoses.back();
    // The bound stops k at the last segment, so k + 1 stays a valid index. For t = 0.3, k is 2
    // (0.227 to 0.41), u is about 0.4 and s about 0.35: a flamingo 35 percent on its way to the
    // star. At a key time u is 0 and the key pose comes back unchanged.
    size_t k = 0;
    while (k + 2 < kKeyTimes.size() && t >= kKeyTimes[k + 1]) ++k;
    float u = (t - kKeyTimes[k]) / (kKeyTimes[k + 1] - kKeyTimes[k]);
    u = std::clamp(u, 0.f, 1.f);
    // Smoothstep: the pose rests at every key and moves fastest half way between two keys.
    float s = u * u * (3.f - 2.f * u);
    return Blend(kKeyPoses[k], kKeyPoses[k + 1], s);
}

std::array<PartPlacement, FigureRig::kPartCount> FigureRig::Place(const FigurePose& pose) {
    std::array<PartPlacement, kPartCount> out{};
    const Vector3 down = Vector3::down();

    // The lower end of each leg relative to the hips decides how high the hips must stand for the
    // lowest foot to touch the ground.
    std::array<Quaternion, 2> upperLeg{}, lowerLeg{};
    // Starting from 0 means the hips never go below kLowerLegRadius, even for a pose with both
    // feet above them.
    float lowest = 0.f;
    for (int s = 0; s < 2; ++s) {
        upperLeg[s] = Turn(Outward(s) * pose.hip[s]);
        // Parts do not inherit turns from each other, so the lower leg needs its full angle. The
        // flamingo's right leg has 80 - 100 = -20 degrees, which points the shin down and back to
        // the middle.
        lowerLeg[s] = Turn(Outward(s) * (pose.hip[s] - pose.knee[s]));
        float footY = (upperLeg[s] * down).y * kUpperLeg + (lowerLeg[s] * down).y * kLowerLeg;
        lowest = std::min(lowest, footY);
    }
    // In the flamingo pose the left leg, 3 degrees out, reaches 0.899 below the hips and the right
    // foot only 0.509, so the hips stand at 0.899 + 0.065 = 0.964.
    const Vector3 hips{0.f, -lowest + kLowerLegRadius, 0.f};

    const Quaternion torso = Turn(pose.lean);
    out[kTorso] = {hips, torso};
    const Vector3 neck = hips + torso * Vector3(0.f, kTorsoLength, 0.f);
    // The head's own angle comes on top of the lean, and the sphere lies along the turned axis, so
    // a tilt also shifts it sideways from the neck.
    out[kHead] = {neck, Turn(pose.lean + pose.head)};

    const int upperArm[2] = {kUpperArmL, kUpperArmR};
    const int lowerArm[2] = {kLowerArmL, kLowerArmR};
    const int upperLegPart[2] = {kUpperLegL, kUpperLegR};
    const int lowerLegPart[2] = {kLowerLegL, kLowerLegR};
    for (int s = 0; s < 2; ++s) {
        float o = Outward(s);
        Vector3 shoulder = hips + torso * Vector3(o * kShoulderHalfWidth, kTorsoLength - kShoulderDrop, 0.f);
        Quaternion upper = Turn(pose.lean + o * pose.shoulder[s]);
        // Holds lean, shoulder and elbow together, for the same reason as the lower leg. With
        // hands on hips the right forearm is at 40 - 105 = -65 degrees, pointing down and in
        // towards the body.
        Quaternion lower = Turn(pose.lean + o * (pose.shoulder[s] + pose.elbow[s]));
        out[upperArm[s]] = {shoulder, upper};
        out[lowerArm[s]] = {shoulder + upper * down * kUpperArm, lower};

        // The hip joints are not turned with the torso: a lean bends the body at the waist and
        // leaves the feet where they stand.
        Vector3 hip = hips + Vector3(o * kHipHalfWidth, 0.f, 0.f);
        out[upperLegPart[s]] = {hip, upperLeg[s]};
        out[lowerLegPart[s]] = {hip + upperLeg[s] * down * kUpperLeg, lowerLeg[s]};
    }
    return out;
}

std::shared_ptr<const engine::AnimationClip> FigureRig::PoseClip() {
    static const std::shared_ptr<const engine::AnimationClip> clip = [] {
        auto c = std::make_shared<engine::AnimationClip>(std::string(kStateName), kClipLength, kFrameRate);
        c->wrapMode = engine::WrapMode::Clamp;
        auto key = [&](float normalized) {
            auto placed = Place(PoseAt(normalized));
            float time = normalized * kClipLength;
            for (int i = 0; i < kPartCount; ++i) {
                // Tracks find their objects by path, such as "root/UpperArm.L", so a figure's
                // objects must carry the table's names.
                std::string path =
                    std::string(kRootName) + "/" + std::string(kParts[static_cast<size_t>(i)].name);
                c->PositionTrack(path).AddKey(time, placed[static_cast<size_t>(i)].position);
                c->RotationTrackAt(path).AddKey(time, placed[static_cast<size_t>(i)].rotation);
            }
        };
        // Every frame, and the exact key poses where they fall between two frames, keyed in time
        // order: each key then measures only its own segment of the rotation curves.
        std::vector<float> times;
        for (int f = 0; f <= kClipFrames; ++f)
            times.push_back(static_cast<float>(f) / static_cast<float>(kClipFrames));
        times.insert(times.end(), kKeyTimes.begin(), kKeyTimes.end());
        // The sort also has to come before the unique, which merges only neighbours. Times 0 and 1
        // are in both lists and the six inner key times fall between frames, so 121 + 8 - 2 = 127
        // keys remain per track.
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        for (float t : times) key(t);
        return std::shared_ptr<const engine::AnimationClip>(std::move(c));
    }();
    return clip;
}

// The first call makes the meshes of all parts. Their vertices are relative to the joint, so an
// object needs nothing beyond its PartPlacement to stand right; an index out of range gives null.
std::shared_ptr<engine::Mesh> FigureRig::PartMesh(int i) {
    static const std::array<std::shared_ptr<engine::Mesh>, kPartCount> meshes = [] {
        std::array<std::shared_ptr<engine::Mesh>, kPartCount> out;
        for (size_t k = 0; k < kParts.size(); ++k) {
            const FigurePart& part = kParts[k];
            engine::Matrix4x4 shape =
                engine::Matrix4x4::TRS(part.Center(), Quaternion::identity(), part.MeshScale());
            out[k] = engine::Mesh::Combine({{engine::Mesh::Primitive(part.Primitive()).get(), shape}},
                                           std::string(part.name));
        }
        return out;
    }();
    return i >= 0 && i < kPartCount ? meshes[static_cast<size_t>(i)] : nullptr;
}

std::shared_ptr<engine::Mesh> FigureRig::PoseMesh(float t) {
    // Keyed by the exact float: two times that differ in the last bit get a mesh each, and entries
    // are kept for later calls. Callers with the same t share one mesh, so a change to it shows on
    // all their figures.
    static std::map<float, std::shared_ptr<engine::Mesh>> made;
    if (auto it = made.find(t); it != made.end()) return it->second;
    auto placed = Place(PoseAt(t));
    std::vector<engine::CombineInstance> pieces;
    for (size_t i = 0; i < kParts.size(); ++i) {
        const FigurePart& part = kParts[i];
        engine::Matrix4x4 at = engine::Matrix4x4::TRS(placed[i].position, placed[i].rotation, Vector3::one());
        engine::Matrix4x4 shape =
            engine::Matrix4x4::TRS(part.Center(), Quaternion::identity(), part.MeshScale());
        // The right-hand matrix acts first: the primitive is sized and centred about its joint,
        // then turned and moved to its place in the pose. Swapped, the scale would distort the
        // placement.
        pieces.push_back({engine::Mesh::Primitive(part.Primitive()).get(), at * shape});
    }
    auto mesh = engine::Mesh::Combine(pieces, "Figure " + std::to_string(t));
    made.emplace(t, mesh);
    return mesh;
}

engine::ControllerPtr FigureRig::PoseController() {
    static const engine::ControllerPtr controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("Figure");
        int layer = c->AddLayer("Base Layer");
        c->AddState(layer, std::string(kStateName), PoseClip(), 0.f);
        return engine::ControllerPtr(std::move(c));
    }();
    return controller;
}
