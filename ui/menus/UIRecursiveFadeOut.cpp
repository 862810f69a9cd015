/*
 * Gathers weak references to the graphics once, in Start or the first SetAlpha, whichever runs
 * earlier; later fades reuse those lists.
 */
#include <engine/core/GameObject.h>
#include <ui/menus/UIRecursiveFadeOut.h>

namespace ui {

namespace {

template <typename T>
void Gather(const engine::GameObject& object, std::vector<engine::WeakRef<T>>& into) {
    for (T* graphic : object.GetComponentsInChildren<T>(true)) {
        into.emplace_back(graphic);
    }
}

template <typename T>
void Apply(const std::vector<engine::WeakRef<T>>& graphics, float alpha) {
    for (const engine::WeakRef<T>& graphic : graphics) {
        // A graphic destroyed since gathering yields null and is skipped.
        if (T* live = graphic.Get()) {
            // Replaces alpha instead of scaling it: a graphic at 0.5 becomes fully opaque after
            // SetAlpha(1).
            live->color.a = alpha;
        }
    }
}

} // namespace

void UIRecursiveFadeOut::Start() {
    Collect();
}

void UIRecursiveFadeOut::Collect() {
    if (_collected) {
        return;
    }
    // Never cleared again, so children added later are not faded.
    _collected = true;
    Gather(gameObject(), _childRawImages);
    Gather(gameObject(), _childText);
    Gather(gameObject(), _childImages);
}

void UIRecursiveFadeOut::SetAlpha(float alpha) {
    // A fade asked for in the frame the panel was made still reaches everything below it.
    Collect();
    Apply(_childRawImages, alpha);
    Apply(_childText, alpha);
    Apply(_childImages, alpha);
}

} // namespace ui
