#pragma once

#include <engine/core/Component.h>
#include <engine/core/Transform.h>
#include <engine/math/Color.h>
#include <engine/ui/Button.h>
#include <engine/ui/Text.h>

#include <array>
#include <functional>
#include <string>

namespace ui {

// One stat of the upgrade panel: its name, value, level pips, the price of the next level ("MAX" at the
// top) and the upgrade button.
class StatsLineUi : public engine::Component {
public:
    static constexpr float kValueTweenSeconds = 0.4f;

    engine::Text* Label = nullptr;
    engine::Text* StatValue = nullptr;
    engine::Transform* PipHolder = nullptr;
    engine::Text* CostValue = nullptr;
    engine::Button* UpgradeButton = nullptr;
    engine::Color PipOn{0.2f, 0.95f, 1.0f, 1.0f};
    engine::Color PipOff{0.18f, 0.2f, 0.3f, 1.0f};

    // The stat's name as its line shows it ("Speed", "Acceleration", "Boost", "Weapons"); "" outside 0 to 3.
    static std::string DisplayName(int statIndex);

    void Init(float value, int upgradeLevel, int buttonIndex, std::function<void(int)> onUpgradeSelected);
    void SetStatValue(float value);
    void OnUpgradeClicked();

    void Start() override;

private:
    int _buttonIndex = 0;
    std::function<void(int)> _callback;
    static constexpr std::array<const char*, 4> _displayList{"Speed", "Acceleration", "Boost", "Weapons"};
    float _statValue = 0.0f;
};

} // namespace ui
