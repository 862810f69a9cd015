/*
 * Places a camera so that a set of world points fills its picture, and supplies such sets. Frame
 * alternates between finding the distance that fits all points and shifting its target to centre
 * them, then moves the camera. MeshPoints gives a model's vertices and SweptByTurn widens points
 * to what a full turn covers; both return world space, as Frame expects, and an empty set passes
 * through to leave the camera alone.
 */
#include <engine/math/Mathf.h>
#include <engine/render/MeshFilter.h>
#include <ui/menus/CameraFramingUtils.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

using engine::Vector3;

namespace {

// The sideways correction converges within a few passes (each roughly halves what is left).
constexpr int kCentringPasses = 4;
// Sides of the prism around a turn: its corners lie on a circle 1/cos(180°/16) = 2% wider than the sweep.
constexpr int kSweepSides = 16;

} // namespace

void CameraFramingUtils::Frame(engine::Camera& camera, const std::vector<Vector3>& worldPoints,
                               const Vector3& towardCamera, float fill) {
    Vector3 back = towardCamera.Normalized();
    if (worldPoints.empty() || back == Vector3::Zero()) {
        return;
    }
    Vector3 forward = -back;
    Vector3 right = Vector3::Cross(Vector3::Up(), forward).Normalized();
    // Looking straight up or down makes the cross product zero, so a fixed sideways axis stands
    // in.
    if (right == Vector3::Zero()) {
        right = Vector3::Right();
    }
    Vector3 up = Vector3::Cross(forward, right);
    // Scaling the tangent narrows the view to be filled: 60° with a fill of 0.8 gives 0.577 × 0.8
    // = 0.462, so at distance 10 the points may reach 4.62 of the 5.77 half height.
    float tanVertical = std::tan(camera.fieldOfView * engine::Mathf::Deg2Rad * 0.5f) * fill;
    float tanHorizontal = tanVertical * camera.aspect();

    Vector3 low = worldPoints.front();
    Vector3 high = worldPoints.front();
    for (const Vector3& p : worldPoints) {
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    Vector3 target = (low + high) * 0.5f;
    float distance = 0.0f;
    // The distance at which the widest point just fits, then the sideways shift that centres the points.
    for (int pass = 0; pass <= kCentringPasses; ++pass) {
        distance = 0.0f;
        for (const Vector3& p : worldPoints) {
            Vector3 a = p - target;
            // Positive for points nearer the camera than the target, which need more room. A point
            // 2 nearer and 1 aside, at a tangent of 0.5, needs 2 + 1 / 0.5 = 4.
            float depth = Vector3::Dot(a, back);
            distance = std::max({distance, depth + std::abs(Vector3::Dot(a, right)) / tanHorizontal,
                                 depth + std::abs(Vector3::Dot(a, up)) / tanVertical});
        }
        // The last pass only measures, so that the distance belongs to the final target and not to
        // the one before its last shift.
        if (pass == kCentringPasses) {
            break;
        }
        float minX = std::numeric_limits<float>::max();
        float maxX = -minX;
        float minY = minX;
        float maxY = -minX;
        for (const Vector3& p : worldPoints) {
            Vector3 a = p - target;
            // The floor keeps a point level with the camera from dividing by zero.
            float depth = std::max(distance - Vector3::Dot(a, back), 1e-3f);
            float x = Vector3::Dot(a, right) / (depth * tanHorizontal);
            float y = Vector3::Dot(a, up) / (depth * tanVertical);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // The picture's midpoint is turned back into world units at the target's distance: edges
        // at -1 and 0.5 have their middle at -0.25, which at distance 10 and a tangent of 0.5
        // moves the target 1.25 to the left.
        target += right * ((minX + maxX) * 0.5f * distance * tanHorizontal) +
                  up * ((minY + maxY) * 0.5f * distance * tanVertical);
    }
    engine::Transform& placed = camera.transform();
    placed.SetPosition(target + back * distance);
    placed.LookAt(target);
}

std::vector<Vector3> CameraFramingUtils::MeshPoints(const engine::GameObject& model) {
    std::vector<Vector3> points;
    const auto* filter = model.GetComponent<engine::MeshFilter>();
    if (filter == nullptr || filter->mesh == nullptr) {
        return points;
    }
    for (const Vector3& vertex : filter->mesh->vertices()) {
        points.push_back(model.transform().TransformPoint(vertex));
    }
    return points;
}

std::vector<Vector3> CameraFramingUtils::SweptByTurn(const std::vector<Vector3>& points,
                                                     const engine::Transform& turntable) {
    std::vector<Vector3> corners;
    if (points.empty()) {
        return corners;
    }
    float radius = 0.0f;
    float bottom = std::numeric_limits<float>::max();
    float top = -bottom;
    for (const Vector3& p : points) {
        // In the turntable's space a turn changes neither the height nor the distance from the y
        // axis, so one radius and two heights describe the whole sweep.
        Vector3 local = turntable.InverseTransformPoint(p);
        radius = std::max(radius, std::hypot(local.x, local.z));
        bottom = std::min(bottom, local.y);
        top = std::max(top, local.y);
    }
    // Pushed outwards so that the middles of the flat sides touch the circle instead of cutting
    // into it: a radius of 10 puts the corners at about 10.2.
    float corner = radius / std::cos(engine::Mathf::PI / static_cast<float>(kSweepSides));
    for (int side = 0; side < kSweepSides; ++side) {
        float angle = 2.0f * engine::Mathf::PI * static_cast<float>(side) / static_cast<float>(kSweepSides);
        for (float height : {bottom, top}) {
            corners.push_back(
                turntable.TransformPoint(Vector3{corner * std::cos(angle), height, corner * std::sin(angle)}));
        }
    }
    return corners;
}

} // namespace ui
