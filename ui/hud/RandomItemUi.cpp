/*
 * Plays the pickup roulette by switching icon objects on and off. Each method that touches the
 * icons collects them first, so a spin does not depend on Start having run, and the collecting
 * happens once.
 */
#include <engine/core/GameObject.h>
#include <engine/math/Random.h>
#include <ui/hud/RandomItemUi.h>

namespace ui {

void RandomItemUi::Start() {
    CollectIcons();
    Clear();
}

void RandomItemUi::CollectIcons() {
    if (_collected) {
        return;
    }
    _collected = true;
    icons.clear();
    for (engine::Transform* child : transform().Children()) {
        for (engine::Image* image : child->gameObject().GetComponentsInChildren<engine::Image>(true)) {
            icons.push_back(image);
        }
    }
}

void RandomItemUi::Clear() {
    CollectIcons();
    for (engine::Image* icon : icons) {
        icon->gameObject().SetActive(false);
    }
}

void RandomItemUi::SetIconActiveAtIndex(int index) {
    CollectIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // An index outside the list, such as -1, matches no icon and so hides them all.
        icons[i]->gameObject().SetActive(static_cast<int>(i) == index);
    }
}

engine::Routine RandomItemUi::SetIcon(int index) {
    CollectIcons();
    for (int step = 0; step < kSpinSteps && !icons.empty(); ++step) {
        SetIconActiveAtIndex(engine::Random::Range(0, static_cast<int>(icons.size())));
        co_await engine::WaitForSeconds(kSpinStepSeconds);
    }
    SetIconActiveAtIndex(index);
}

} // namespace ui
