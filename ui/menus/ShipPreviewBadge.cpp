/*
 * Checks after the frame's updates whether the generator's ship has a mesh renderer, and shows the
 * badge only while it has none.
 */
#include <engine/core/GameObject.h>
#include <engine/render/MeshRenderer.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/ShipPreviewBadge.h>

namespace ui {

void ShipPreviewBadge::LateUpdate() {
    if (Generator == nullptr || Badge == nullptr) {
        return;
    }
    engine::GameObject* model = Generator->car();
    bool filmed = model != nullptr && model->GetComponentInChildren<engine::MeshRenderer>() != nullptr;
    MenuUtils::SetShown(Badge, !filmed);
    // With an empty id the badge keeps the sprite it has.
    if (!filmed && !Generator->CarID.empty()) {
        Badge->sprite = MenuSprites::Load(Generator->CarID);
    }
}

} // namespace ui
