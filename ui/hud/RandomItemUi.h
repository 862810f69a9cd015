#pragma once

#include <engine/core/Component.h>
#include <engine/time/Routine.h>
#include <engine/ui/Image.h>

#include <vector>

namespace ui {

// A small roulette of pickup icons: spins through random icons and settles on the one given.
class RandomItemUi : public engine::Component {
public:
    static constexpr int kSpinSteps = 20;
    static constexpr float kSpinStepSeconds = 0.05f;

    // The images among the children, collected when the roulette first runs.
    std::vector<engine::Image*> icons;

    void Start() override;

    void Clear();
    void SetIconActive(int index) { SetIconActiveAtIndex(index); }
    // Shows only icon `index`.
    void SetIconActiveAtIndex(int index);
    // A one-second spin that settles on icon `index`.
    engine::Routine SetIcon(int index);

private:
    void CollectIcons();
    bool _collected = false;
};

} // namespace ui
