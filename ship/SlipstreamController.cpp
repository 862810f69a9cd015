/*
 * Tracks whether the ship's wake trigger has been entered or left and shows it as the colour of an
 * indicator object. The trigger calls only set a flag; Update later compares it with the colour
 * last painted and repaints on a difference. Awake must have fetched the material first, or the
 * colouring is skipped.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <ship/SlipstreamController.h>

namespace ship {

void SlipstreamController::Awake() {
    if (SlipstreamIndicator != nullptr) {
        if (auto* renderer = SlipstreamIndicator->GetComponent<engine::MeshRenderer>()) {
            // With no indicator or no renderer on it, the material stays null and Update leaves
            // the colour alone.
            _material = renderer->material();
        }
    }
}

void SlipstreamController::Update() {
    // Keeps the indicator hidden: if other code switches it on, the next Update switches it off
    // again.
    if (SlipstreamIndicator != nullptr && SlipstreamIndicator->activeSelf()) {
        SlipstreamIndicator->SetActive(false);
    }
    // The colour changes only when the flag does; rewriting it every frame would make every ship's
    // material look changed to the renderer every frame.
    if (_material != nullptr && (!_colourShown || _shownInSlipStream != _isInSlipStream)) {
        _material->SetColor(_isInSlipStream ? engine::Color::Red() : engine::Color::White());
        // The first Update must paint even though both flags start false and so look equal;
        // without this marker the initial white would not be set until the flag had changed.
        _colourShown = true;
        _shownInSlipStream = _isInSlipStream;
    }
}

void SlipstreamController::OnTriggerEnter(engine::Collider& /*other*/) {
    _isInSlipStream = true;
}

void SlipstreamController::OnTriggerExit(engine::Collider& /*other*/) {
    _isInSlipStream = false;
}

void SlipstreamController::RegisterType() {
    engine::ComponentRegistry::Instance()
        .Register<SlipstreamController>("SlipstreamController")
        .Field("SlipstreamRoot", &SlipstreamController::SlipstreamRoot)
        .Field("SlipstreamIndicator", &SlipstreamController::SlipstreamIndicator);
}

} // namespace ship
