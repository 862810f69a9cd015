#pragma once

namespace engine {

// The standard easing curves: each maps a fraction of the tween's time in [0, 1] to a fraction of its
// change, 0 at 0 and 1 at 1; the back and elastic curves overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween eases with unless told otherwise, as in the tween library the game's menus were tuned
// with. Sequences ease their whole timeline linearly by default.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `fraction` is clamped to [0, 1].
float EvaluateEase(Ease ease, float fraction);

} // namespace engine
