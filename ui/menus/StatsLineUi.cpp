/*
 * Fills one upgrade line from the values given to Init and passes clicks on its button to the
 * callback stored there. Start adds a single listener, which reads the callback and index at the
 * moment of the click, so a later Init takes effect without adding another. A click before the
 * first Init does nothing.
 */
#include <engine/core/GameObject.h>
#include <engine/tween/Tweens.h>
#include <engine/ui/Image.h>
#include <game/GameData.h>
#include <ui/menus/StatsLineUi.h>

#include <fmt/format.h>

namespace ui {

std::string StatsLineUi::DisplayName(int statIndex) {
    if (statIndex < 0 || statIndex >= static_cast<int>(_displayList.size())) {
        return {};
    }
    return _displayList[static_cast<std::size_t>(statIndex)];
}

void StatsLineUi::Start() {
    if (UpgradeButton != nullptr) {
        UpgradeButton->onClick.AddListener([this] { OnUpgradeClicked(); });
    }
}

void StatsLineUi::Init(float value, int upgradeLevel, int buttonIndex, std::function<void(int)> onUpgradeSelected) {
    _buttonIndex = buttonIndex;
    _callback = std::move(onUpgradeSelected);
    if (Label != nullptr && buttonIndex >= 0 && buttonIndex < static_cast<int>(_displayList.size())) {
        Label->text = _displayList[static_cast<std::size_t>(buttonIndex)];
    }
    const std::vector<int>& costs = game::GameData::Current().upgradeCosts;
    if (CostValue != nullptr) {
        // The current level indexes the price of the next one: with three costs, level 2 shows the
        // third and level 3 shows "MAX".
        CostValue->text = upgradeLevel >= 0 && upgradeLevel < static_cast<int>(costs.size())
                              ? fmt::format("{0}", costs[static_cast<std::size_t>(upgradeLevel)])
                              : std::string("MAX");
    }
    if (PipHolder != nullptr) {
        for (int i = 0; i < PipHolder->ChildCount(); ++i) {
            if (auto* pip = PipHolder->GetChild(i)->gameObject().GetComponent<engine::Image>()) {
                pip->color = i < upgradeLevel ? PipOn : PipOff;
            }
        }
    }
    // The shown number runs from the value of the previous Init, or from 0 the first time, so
    // _statValue is replaced only after it has been used here.
    engine::Tweens::Value(_statValue, value, kValueTweenSeconds, [this](float shown) {
        SetStatValue(shown);
    }).SetTarget(*this);
    _statValue = value;
}

void StatsLineUi::SetStatValue(float value) {
    if (StatValue != nullptr) {
        StatValue->text = fmt::format("{0:.1f}%", value);
    }
}

void StatsLineUi::OnUpgradeClicked() {
    if (_callback) {
        _callback(_buttonIndex);
    }
}

} // namespace ui
