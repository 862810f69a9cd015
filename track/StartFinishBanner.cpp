/*
 * Builds a zig-zag band of triangles above one point of a track piece, from Start or on a direct
 * call. Two rows of points are laid across the piece, the upper one half a column behind the
 * lower, and each neighbouring pair of columns yields one light and one dark triangle. Tilt and
 * brightness are drawn at random, so a rebuilt banner differs slightly from the last and moves the
 * random sequence on.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/math/Mathf.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Random.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <track/StartFinishBanner.h>
#include <track/TrackBuilder.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace track {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kBuildPointSeparation = 20.0f;
// The banner hangs over the sixth point of the piece, this high above its surface.
constexpr std::size_t kBannerPointIndex = 5;
constexpr float kBannerHeight = 20.0f;
// Width of one column and height of the band.
constexpr float kColumnWidth = 10.0f;
constexpr int kMaxColumns = 1000;
constexpr float kBandHeight = 10.0f;

// Turns the normal by up to 2 degrees about x and about z. Separate statements fix the order of
// the two draws.
Vector3 TiltedNormal(const Vector3& normal) {
    float rx = engine::Random::Range(-2.0f, 2.0f);
    float rz = engine::Random::Range(-2.0f, 2.0f);
    return (engine::Quaternion::Euler(rx, 0.0f, rz) * normal).Normalized();
}

} // namespace

void StartFinishBanner::Start() {
    GenerateBanner();
}

void StartFinishBanner::GenerateBanner() {
    if (Track == nullptr) {
        return;
    }
    if (Track->GetCurveDefinition() == nullptr) {
        Track->BuildTrackFromCurves(kBuildPointSeparation);
    }
    const curves::CurvePointList& points = Track->GetCurveDefinition()->curvePoints;
    if (points.empty()) {
        return;
    }
    // A piece with fewer than six points uses its last one: with 3 points the index is 2.
    const curves::CurvePoint& p = *points[std::min(kBannerPointIndex, points.size() - 1)];
    const Vector3 l0 = p.position - p.left * p.leftWidth + p.up * kBannerHeight;
    const Vector3 r0 = p.position + p.left * p.rightWidth + p.up * kBannerHeight;
    // A banner across a start piece of any width has at most kMaxColumns columns.
    const int columns = engine::Mathf::FloorToCount(std::ceil(Vector3::Distance(l0, r0) / kColumnWidth), kMaxColumns);

    std::vector<Vector3> lower;
    std::vector<Vector3> upper;
    for (int j = 0; j < columns; ++j) {
        float n = static_cast<float>(columns);
        lower.push_back(l0 + (r0 - l0) * engine::Mathf::Clamp01(static_cast<float>(j) / n));
        // For 5 columns the lower points lie at 0, 0.2, 0.4 and so on, the upper ones at 0, 0.1,
        // 0.3; the clamp holds the first upper point at 0 instead of -0.1.
        upper.push_back(l0 + p.up * kBandHeight +
                        (r0 - l0) * engine::Mathf::Clamp01((static_cast<float>(j) - 0.5f) / n));
    }

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<int> triangles;
    // Vertices are added anew for each triangle, never shared, so that each triangle keeps its own
    // normal and grey. The first three points set the winding; the next three serve only the
    // normal.
    auto emit = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& bottom, const Vector3& top,
                    const Vector3& third, bool light) {
        Vector3 normal = TiltedNormal(Vector3::Cross(bottom - top, bottom - third));
        float g = light ? engine::Random::Range(0.85f, 0.95f) : engine::Random::Range(0.0005f, 0.0015f);
        for (const Vector3& vertex : {a, b, c}) {
            triangles.push_back(static_cast<int>(vertices.size()));
            vertices.push_back(vertex);
            normals.push_back(normal);
            colors.push_back(Color{g, g, g, 1.0f});
        }
    };
    // Each step needs column k + 1 as well, so 5 columns give 4 steps, 8 triangles and 24
    // vertices.
    for (int k = 0; k + 1 < columns; ++k) {
        const Vector3& b0 = lower[static_cast<std::size_t>(k)];
        const Vector3& b1 = lower[static_cast<std::size_t>(k + 1)];
        const Vector3& t0 = upper[static_cast<std::size_t>(k)];
        const Vector3& t1 = upper[static_cast<std::size_t>(k + 1)];
        emit(t1, t0, b0, b0, t0, t1, true);
        emit(b1, t1, b0, b0, t1, b1, false);
    }

    auto banner = std::make_shared<engine::Mesh>();
    banner->SetVertices(std::move(vertices));
    banner->SetTriangles(std::move(triangles));
    banner->SetNormals(std::move(normals));
    banner->SetColors(std::move(colors));
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        filter = gameObject().AddComponent<engine::MeshFilter>();
    }
    filter->mesh = std::move(banner);
}

} // namespace track
