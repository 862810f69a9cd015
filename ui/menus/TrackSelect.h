#pragma once

#include <engine/core/Component.h>

#include <functional>
#include <vector>

namespace ui {

// The cup and track chooser: five buttons, −1 for the whole cup and 0 to 3 for its tracks; the chosen one
// shows its "on" look.
class TrackSelect : public engine::Component {
public:
    static constexpr int kButtonCount = 5;
    // Entry 0 for the whole cup, entries 1 to 4 for tracks 0 to 3.
    std::vector<engine::GameObject*> OnStates;
    std::vector<engine::GameObject*> OffStates;

    void Init(std::function<void(int)> onTrackSelected);
    void ButtonClicked(int idx);

    int currentIndex() const { return _currentIdx; }

    void Awake() override;

private:
    std::function<void(int)> _onTrackSelected;
    // No button yet: the first click, whichever, counts.
    int _currentIdx = -10;
};

} // namespace ui
