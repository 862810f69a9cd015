#pragma once

#include <engine/core/Component.h>
#include <engine/core/Object.h>
#include <engine/ui/Image.h>
#include <engine/ui/Text.h>

#include <vector>

namespace ui {

// Sets one alpha on every image, raw image and text of its object and below it (those found when it first
// ran), keeping their colours.
class UIRecursiveFadeOut : public engine::Component {
public:
    void SetAlpha(float alpha);

    void Start() override;

private:
    void Collect();

    bool _collected = false;
    std::vector<engine::WeakRef<engine::RawImage>> _childRawImages;
    std::vector<engine::WeakRef<engine::Text>> _childText;
    std::vector<engine::WeakRef<engine::Image>> _childImages;
};

} // namespace ui
