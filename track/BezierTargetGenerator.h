#pragma once

#include <engine/core/Component.h>

#include <vector>

namespace engine {
class GameObject;
}

namespace track {

// A row of marker objects across a Bezier segment's end, one per lane width, spread along this object's
// right axis; the markers follow every frame, also while the track is being edited.
class BezierTargetGenerator : public engine::Component {
public:
    // Designer settings: how far the row starts to the left of this object, and the lane widths.
    float offset = 0.0f;
    std::vector<float> widthes;

    // The marker for lane `idx`, made (as a child named after this object, "_point" and two digits) if
    // it does not exist yet.
    engine::GameObject* GetPointAtIndex(int idx);
    const std::vector<engine::GameObject*>& TargetPoints() const { return _targetPoints; }

    void Update() override;

private:
    std::vector<engine::GameObject*> _targetPoints;
};

} // namespace track
