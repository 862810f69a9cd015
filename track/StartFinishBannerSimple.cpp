/*
 * Stands the gate on its piece, then stretches the banner and tiles its texture to the width found
 * at that point; without a placement or a curve point the banner is left as it was.
 */
#include <engine/core/GameObject.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <track/ObjectPlacement.h>
#include <track/StartFinishBannerSimple.h>

#include <cmath>

namespace track {

namespace {

constexpr float kTileWidth = 10.0f;

} // namespace

void StartFinishBannerSimple::Init(TrackBuilder* trackBuilder) {
    auto* placement = GetComponent<ObjectPlacement>();
    if (placement == nullptr) {
        return;
    }
    // The target is set before SetPosition and the point read after it, so that the width is that
    // of this piece.
    placement->TargetCurve = trackBuilder;
    placement->SetPosition();
    const curves::CurvePointPtr& point = placement->TargetCurvePoint();
    if (point == nullptr) {
        return;
    }
    const float width = point->leftWidth + point->rightWidth;
    if (BannerHolder != nullptr) {
        BannerHolder->transform().SetLocalScale({width, 1.0f, 1.0f});
    }
    for (engine::MeshRenderer* renderer : BannerRenderers) {
        if (renderer == nullptr) {
            continue;
        }
        // The renderer's own copies: the width belongs to this gate, not to the template it came from.
        for (engine::Material* material : renderer->materials()) {
            if (material != nullptr) {
                // Rounding up keeps whole tiles: a width of 45 gives 5 tiles, each 9 wide.
                material->SetTextureScale(engine::Material::kMainTexture, {std::ceil(width / kTileWidth), 1.0f});
            }
        }
    }
}

} // namespace track
