#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Image.h>
#include <ui/menus/CarPreviewGenerator.h>

namespace ui {

// Stands in on the ship preview while the turntable has no ship model to film (the model resource is
// missing or shows nothing): the ship's picture over the preview, so the player still sees the ship.
class ShipPreviewBadge : public engine::Component {
public:
    ui::CarPreviewGenerator* Generator = nullptr;
    engine::Image* Badge = nullptr;

    void LateUpdate() override;
};

} // namespace ui
