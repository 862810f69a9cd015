#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Component.h>
#include <engine/render/Material.h>

#include <memory>

namespace engine {
class GameObject;
}

namespace mesh {

// The neon ribbons along the left and right edges of a built track piece, wherever its points ask for a
// barrier, and the flash that runs along them where a ship scrapes one. The ribbons live in the
// children "left_barrier" and "right_barrier" and draw the shared materials "FunkyMaterialLeft" and
// "FunkyMaterialRight", so a hit written by one piece shows on every piece of that side.
class BarrierMesh : public engine::Component {
public:
    static constexpr const char* kLeftBarrierName = "left_barrier";
    static constexpr const char* kRightBarrierName = "right_barrier";
    static constexpr const char* kLeftMaterialPath = "FunkyMaterialLeft";
    static constexpr const char* kRightMaterialPath = "FunkyMaterialRight";
    // The flash fades per frame, not per second: it was tuned at the game's 60 fps cap.
    static constexpr float kFadePerFrame = 0.01f;

    std::shared_ptr<engine::Material> LeftFunkyMaterial;
    std::shared_ptr<engine::Material> RightFunkyMaterial;

    // `curvePoints`: the built piece's combined points in world space, re-sampled every 10 units.
    void GenerateBarriers(const curves::CurvePointList& curvePoints);
    // Builds one ribbon mesh (vertices in world space) and shows it on `parentObject`.
    void CreateBarrier(const curves::CurvePointList& curvePoints, engine::GameObject& parentObject, bool isLeft);
    // From the ship physics step: the ship reaches `barrierOffset` units past the edge at the curve
    // point whose dist is `position`.
    void SetBarrierOffset(float barrierOffset, float position, bool isLeft);

    float LeftOffset() const { return _leftOffset; }
    float RightOffset() const { return _rightOffset; }

    // Takes the ribbons' shared materials and gives them their colours; the ribbons exist by then
    // because the track is built before its first frame.
    void Start() override;
    void Update() override;

private:
    float _leftOffset = 0.0f;
    float _rightOffset = 0.0f;
};

} // namespace mesh
