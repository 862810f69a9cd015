#pragma once

#include <engine/core/Component.h>

namespace engine {
class Collider;
class GameObject;
class Material;
} // namespace engine

namespace ship {

// On the ship's slipstream trigger: raised while something is inside it. It drives the (hidden)
// indicator's colour only; it does not change the ship's forces.
class SlipstreamController : public engine::Component {
public:
    engine::GameObject* SlipstreamRoot = nullptr;
    engine::GameObject* SlipstreamIndicator = nullptr;

    bool IsInSlipstream() const { return _isInSlipStream; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void RegisterType();

private:
    bool _isInSlipStream = false;
    engine::Material* _material = nullptr;
    // What the indicator's colour shows, once it has been set.
    bool _colourShown = false;
    bool _shownInSlipStream = false;
};

} // namespace ship
