#pragma once

#include <engine/core/Object.h>
#include <engine/math/Color.h>
#include <engine/math/Vector3.h>
#include <engine/tween/Tween.h>

#include <concepts>
#include <functional>
#include <type_traits>

namespace engine {

class Transform;

// How a rotation tween turns: the shortest way to the end rotation; through the Euler angles from the
// current ones to the given ones (so a turn may go beyond 360°); or by the given Euler angles on top of
// the current rotation, about the object's own axes or the world axes.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd, WorldAxisAdd };

// Makes tweens. Every tween plays in the current frame loop's Tweens phase, in scaled time unless
// SetUpdate(true), eased with kDefaultEase unless SetEase; transform tweens end with their object.
// Without a frame loop an error is logged and the tween returned is already dead.
class Tweens {
public:
    // --- values through a getter and a setter (the start value is read when the tween starts) ---
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                    const Vector3& endValue, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& endValue,
                    float duration);

    // --- values from a start to an end, handed to `onValue` on every update ---
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    static Tween Value(const Vector3& from, const Vector3& to, float duration,
                       std::function<void(const Vector3&)> onValue);
    static Tween Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> onValue);

    // --- fades: the alpha of anything with an alpha getter and setter ---
    static Tween Fade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha,
                      float duration) {
        return To(std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
    }
    // Only the alpha of the colour changes; its red, green and blue are read afresh on every update.
    static Tween FadeColor(std::function<Color()> getter, std::function<void(const Color&)> setter, float endAlpha,
                           float duration);
    // A widget with `float alpha()` and `SetAlpha(float)`; an engine object is also the tween's target.
    template <typename T>
    requires requires(T& target, float alpha) {
        { target.alpha() } -> std::convertible_to<float>;
        target.SetAlpha(alpha);
    }
    static Tween Fade(T& target, float endAlpha, float duration) {
        Tween tween = To([&target] { return static_cast<float>(target.alpha()); },
                         [&target](float alpha) { target.SetAlpha(alpha); }, endAlpha, duration);
        if constexpr (std::is_base_of_v<Object, T>) {
            tween.SetTarget(target);
        }
        return tween;
    }

    // --- transforms ---
    static Tween Move(Transform& transform, const Vector3& endPosition, float duration);
    static Tween LocalMove(Transform& transform, const Vector3& endLocalPosition, float duration);
    // One axis of the local position (0 = x, 1 = y, 2 = z); the other two stay free for other tweens.
    static Tween LocalMoveAxis(Transform& transform, int axis, float endValue, float duration);
    static Tween LocalMoveX(Transform& transform, float endValue, float duration) {
        return LocalMoveAxis(transform, 0, endValue, duration);
    }
    static Tween LocalMoveY(Transform& transform, float endValue, float duration) {
        return LocalMoveAxis(transform, 1, endValue, duration);
    }
    static Tween LocalMoveZ(Transform& transform, float endValue, float duration) {
        return LocalMoveAxis(transform, 2, endValue, duration);
    }
    // The local scale.
    static Tween Scale(Transform& transform, const Vector3& endScale, float duration);
    static Tween Scale(Transform& transform, float endScale, float duration) {
        return Scale(transform, Vector3{endScale, endScale, endScale}, duration);
    }
    // Euler angles in degrees.
    static Tween Rotate(Transform& transform, const Vector3& endEulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& transform, const Vector3& endEulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);

    // --- punches: a kick by `punch` from the current value that swings back and settles on it ---
    // `vibrato`: swings per second, each out and back, at least one; `elasticity` in [0, 1]: how far a
    // swing goes past the start value, relative to the kick before it. Punches ease linearly by default:
    // the swing is their own curve.
    static Tween PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    static Tween PunchScale(Transform& transform, float punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f) {
        return PunchScale(transform, Vector3{punch, punch, punch}, duration, vibrato, elasticity);
    }
    // Euler degrees.
    static Tween PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // The offset of a punch at `fraction` of its time (the curve the punch tweens play).
    static Vector3 PunchOffset(const Vector3& punch, float fraction, int swings, float elasticity);
    static int PunchSwings(float duration, int vibrato);

    // --- sequences and control ---
    static Sequence NewSequence();
    // Kills every tween of `target` (a transform's tweens target its game object).
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const Transform& transform, bool complete = false);
    static void KillAll(bool complete = false);
    // Tweens of the current frame loop that still play on their own (not inside sequences).
    static int ActiveCount();
};

} // namespace engine
