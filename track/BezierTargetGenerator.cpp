/*
 * Keeps one marker object at the middle of each lane in a row. Update sums the widths, places the
 * row's two ends on the right axis, then creates, moves and finally removes markers until their
 * number matches the widths.
 */
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <track/BezierTargetGenerator.h>

#include <fmt/core.h>

#include <numeric>

namespace track {

// Fills the list up to idx, so earlier missing markers are made as well. idx must not be negative:
// the cast would turn it into a huge index.
engine::GameObject* BezierTargetGenerator::GetPointAtIndex(int idx) {
    const auto index = static_cast<std::size_t>(idx);
    while (_targetPoints.size() <= index) {
        _targetPoints.push_back(engine::GameObject::Create("", &transform()));
    }
    engine::GameObject* marker = _targetPoints[index];
    marker->name = fmt::format("{}_point{:02d}", gameObject().name, idx);
    return marker;
}

void BezierTargetGenerator::Update() {
    // With widths 4 and 6 and an offset of 5 the row runs from -5 to +5. The fractions are 2/10
    // and 7/10, which put the markers at -3 and +2.
    const float sum = std::accumulate(widthes.begin(), widthes.end(), 0.0f);
    const engine::Vector3 right = transform().Right();
    const engine::Vector3 start = transform().Position() - right * offset;
    const engine::Vector3 end = transform().Position() + right * (sum - offset);
    float before = 0.0f;
    for (std::size_t i = 0; i < widthes.size(); ++i) {
        engine::GameObject* marker = GetPointAtIndex(static_cast<int>(i));
        // No lanes of any width put every marker on the start of the row.
        float fraction = sum != 0.0f ? engine::Mathf::Clamp01((before + widthes[i] / 2.0f) / sum) : 0.0f;
        marker->transform().SetPositionAndRotation(start + (end - start) * fraction, transform().Rotation());
        before += widthes[i];
    }
    // Surplus markers go from the back, so the remaining ones keep their lane index.
    while (_targetPoints.size() > widthes.size()) {
        engine::DestroyImmediate(_targetPoints.back());
        _targetPoints.pop_back();
    }
}

} // namespace track
