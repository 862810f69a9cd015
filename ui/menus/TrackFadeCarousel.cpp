/*
 * One endless routine, begun in Start, advances and fades the picture, while SetTrackTarget may
 * change the choice between its steps. They share _trackIndex: −1 lets the routine cycle, and
 * another value makes it hold off, which it checks after its waits.
 */
#include <engine/core/GameObject.h>
#include <engine/time/Time.h>
#include <ui/menus/TrackFadeCarousel.h>

namespace ui {

namespace {

void SetAlpha(engine::RawImage* image, float alpha) {
    if (image != nullptr) {
        image->color.a = alpha;
    }
}

} // namespace

void TrackFadeCarousel::Start() {
    _previewImage = GetComponent<engine::RawImage>();
    _trackIndex = -1;
    engine::StartRoutine(*this, Cycle());
}

void TrackFadeCarousel::Show(int index) {
    if (_previewImage != nullptr && index >= 0 && index < static_cast<int>(renderTextures.size())) {
        _previewImage->texture = renderTextures[static_cast<std::size_t>(index)];
    }
}

engine::Routine TrackFadeCarousel::Cycle() {
    for (;;) {
        co_await engine::WaitForSeconds(kHoldSeconds);
        if (_trackIndex != -1) {
            continue;
        }
        // Counts 0, 1, 2, 3 and back to 0, going on from the track that was chosen last.
        _currentIndex = _currentIndex + 1 >= kCycleLength ? 0 : _currentIndex + 1;
        float v = 0.0f;
        bool switched = false;
        while (v < kFadeSeconds) {
            // SetTrackTarget has already put up the chosen picture, so just the half-faded alpha
            // needs restoring.
            if (_trackIndex != -1) {
                SetAlpha(_previewImage, 1.0f);
                break;
            }
            if (v < 0.5f) {
                SetAlpha(_previewImage, 1.0f - 2.0f * v);
            } else {
                // The picture is swapped once, near alpha 0: v = 0.25 fades out to 0.5, v = 0.75
                // is back at 0.5.
                if (!switched) {
                    Show(_currentIndex);
                    switched = true;
                }
                SetAlpha(_previewImage, 2.0f * (v - 0.5f));
            }
            co_await engine::WaitForNextFrame();
            v += engine::Time::DeltaTime();
        }
        // One long frame can carry v from below 0.5 past the end; the swap is then made up here.
        if (_trackIndex == -1) {
            if (!switched) {
                Show(_currentIndex);
            }
            SetAlpha(_previewImage, 1.0f);
        }
    }
}

void TrackFadeCarousel::SetTrackTarget(int trackIndex) {
    _trackIndex = trackIndex;
    if (trackIndex != -1) {
        _currentIndex = trackIndex;
        Show(trackIndex);
    }
}

} // namespace ui
