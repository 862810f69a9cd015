#pragma once

#include <engine/core/Component.h>
#include <engine/ui/Image.h>
#include <game/GameData.h>

namespace ui {

// One ship of the ship bar: its picture, a lock while the player does not own it, and the selected look.
class CarHolder : public engine::Component {
public:
    // A ship not owned yet shows dimmed and cooled towards the bar's blue, its silhouette still clear.
    static constexpr engine::Color kLockedTint{0.42f, 0.47f, 0.62f, 0.8f};

    engine::GameObject* ButtonOn = nullptr;
    engine::GameObject* ButtonOff = nullptr;
    engine::Image* CarImage = nullptr;
    engine::GameObject* LockImage = nullptr;

    void Init(const game::CarData& carData);
    void OnClick();
    void SetIsButtonActive(bool isActive);
    void OnCarUnlocked(const game::CarData& carData);

    bool IsLocked() const { return _isLocked; }
    const game::CarData& carData() const { return _carData; }

    void Awake() override;

private:
    game::CarData _carData;
    bool _isLocked = false;
};

} // namespace ui
