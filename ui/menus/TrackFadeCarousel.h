#pragma once

#include <engine/core/Component.h>
#include <engine/render/Texture.h>
#include <engine/time/Routine.h>
#include <engine/ui/Image.h>

#include <memory>
#include <vector>

namespace ui {

// The cup's preview picture: while the whole cup is chosen it cross-fades through the first four track
// previews, one every 4 s (3 s shown, 1 s fade); a chosen track holds its own preview.
class TrackFadeCarousel : public engine::Component {
public:
    static constexpr float kHoldSeconds = 3.0f;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr int kCycleLength = 4;

    std::vector<std::shared_ptr<engine::Texture>> renderTextures;

    void SetTrackTarget(int trackIndex);

    int currentIndex() const { return _currentIndex; }
    int trackIndex() const { return _trackIndex; }

    void Start() override;

private:
    engine::Routine Cycle();
    void Show(int index);

    engine::RawImage* _previewImage = nullptr;
    int _trackIndex = -1;
    int _currentIndex = 0;
};

} // namespace ui
