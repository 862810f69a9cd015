#pragma once

#include <engine/core/Component.h>
#include <engine/math/Color.h>
#include <engine/time/Routine.h>
#include <engine/ui/Image.h>
#include <engine/ui/RectTransform.h>
#include <engine/ui/Text.h>

#include <string>

namespace race {

// One row of a standings table. It flips in from edge-on when its data arrives.
class RankingEntry : public engine::Component {
public:
    // Flat per second of flip: a 0.1 s turn.
    static constexpr float kFlipRate = 10.0f;

    // --- Designer fields ---
    engine::Text* Placing = nullptr;
    engine::Text* Name = nullptr;
    engine::Text* Info = nullptr;
    // The row's background; null: the image on the row's own object.
    engine::Image* Background = nullptr;
    engine::Color _AIColor{0.21875f, 0.21875f, 0.21875f, 1.0f};
    engine::Color _PlayerColor{0.1f, 0.1f, 0.1f, 1.0f};

    void Awake() override;

    engine::Routine Init(std::string placing, std::string name, std::string info, bool isPlayer, float delay);
    // 0 edge-on (turned 90° about x), 1 flat.
    void SetRotation(float fraction);

private:
    engine::RectTransform* _rect = nullptr;
};

} // namespace race
