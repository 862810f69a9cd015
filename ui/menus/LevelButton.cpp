/*
 * Numbers the cup and track buttons and passes their clicks on. Each panel gives its buttons their
 * position in the child list as number, and the button reports that number back to the panel,
 * which forwards it to its own callback. The order of the buttons among the children therefore
 * decides which cup or track each one stands for.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/ui/Button.h>
#include <ui/menus/LevelButton.h>
#include <ui/menus/RaceSelectUtils.h>

namespace ui {

void LevelButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener([this] { OnClick(); });
    }
}

void LevelButton::Init(int buttonNumber, std::function<void(int)> onClick, bool isCup, int displayNumberOffset) {
    _buttonNumber = buttonNumber;
    _onClick = std::move(onClick);
    if (ButtonLabel != nullptr) {
        // Numbers count from 0 but labels from 1: cup button 1 reads "02", and track button 2 with
        // an offset of 12 reads 2 + 12 + 1 = "15".
        ButtonLabel->text = isCup ? "Cup\n" + RaceSelectUtils::TwoDigits(buttonNumber + 1)
                                  : RaceSelectUtils::TwoDigits(buttonNumber + displayNumberOffset + 1);
    }
}

void LevelButton::OnClick() {
    if (_onClick) {
        _onClick(_buttonNumber);
    }
}

void CupSelectPanel::Start() {
    std::vector<LevelButton*> buttons = GetComponentsInChildren<LevelButton>(true);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->Init(
            static_cast<int>(i), [this](int n) { OnButtonClicked(n); }, true, 0);
    }
}

void CupSelectPanel::OnButtonClicked(int buttonNum) {
    engine::Log::Info("Cup Button Clicked: {0}", buttonNum);
    // The callback is looked up at click time, so the panel's Init may come before or after Start.
    if (_onCupSelected) {
        _onCupSelected(buttonNum);
    }
}

void LevelSelectPanel::Init(std::function<void(int)> callback, int cupNo) {
    std::vector<LevelButton*> buttons = GetComponentsInChildren<LevelButton>(true);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->Init(
            static_cast<int>(i), [this](int n) { OnButtonClicked(n); }, false, kTracksPerCup * cupNo);
    }
    _callback = std::move(callback);
    _cupNo = cupNo;
}

void LevelSelectPanel::OnButtonClicked(int buttonNum) {
    if (_callback) {
        // Button 2 of cup 3 reports 2 + 4 * 3 = 14, the track whose label reads "15".
        _callback(buttonNum + kTracksPerCup * _cupNo);
    }
}

} // namespace ui
