/*
 * Keeps one button lit and hands its index to the callback from Init. Awake picks the whole cup,
 * so a callback set before it hears −1 at once.
 */
#include <engine/core/GameObject.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/TrackSelect.h>

namespace ui {

void TrackSelect::Awake() {
    _currentIdx = -10;
    ButtonClicked(-1);
}

void TrackSelect::Init(std::function<void(int)> onTrackSelected) {
    _onTrackSelected = std::move(onTrackSelected);
}

void TrackSelect::ButtonClicked(int idx) {
    if (idx == _currentIdx) {
        return;
    }
    // Stored before the callback runs, so a callback that clicks the same button again returns
    // early.
    _currentIdx = idx;
    if (_onTrackSelected) {
        _onTrackSelected(idx);
    }
    // Entries sit one above the index: −1 lights entry 0, 2 lights entry 3.
    for (int i = 0; i < kButtonCount; ++i) {
        bool on = i == idx + 1;
        if (i < static_cast<int>(OnStates.size())) {
            MenuUtils::SetShown(OnStates[static_cast<std::size_t>(i)], on);
        }
        if (i < static_cast<int>(OffStates.size())) {
            MenuUtils::SetShown(OffStates[static_cast<std::size_t>(i)], !on);
        }
    }
}

} // namespace ui
