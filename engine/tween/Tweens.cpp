/*
 * Builds tweens and hands them to the current frame loop's manager. Each tween factory wraps a
 * getter and setter, or a transform, in a plugin that can take a start value and write the values
 * in between; Launch puts the plugin in a core and registers it. Nothing is animated at that
 * point: the core calls Capture when the delay has run out and Apply as it advances, while
 * MakeFrom reads and writes at once. Sequences are registered in the same way, and the kill
 * functions work on the manager's list.
 */
#include <engine/core/GameObject.h>
#include <engine/core/Transform.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>
#include <engine/tween/TweenCore.h>
#include <engine/tween/Tweens.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

using detail::TweenPlugin;

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
// Unclamped so that overshooting curves (back, elastic) overshoot colours too.
Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}
float Plus(float a, float b) {
    return a + b;
}
Vector3 Plus(const Vector3& a, const Vector3& b) {
    return a + b;
}
Color Plus(const Color& a, const Color& b) {
    return a + b;
}

// Start to end through a getter and setter; without a getter the start is fixed.
template <typename T, typename Setter>
class LerpPlugin final : public TweenPlugin {
public:
    LerpPlugin(std::function<T()> getter, Setter setter, T start, T end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _start(start), _end(end) {}

    // Turns a relative end into an absolute one: a start of 3 and an end of 2 give 5. The end is
    // overwritten, so a second call would add the start again.
    void Capture(bool relative) override {
        if (_getter) {
            _start = _getter();
        }
        if (relative) {
            _end = Plus(_start, _end);
        }
    }
    void Apply(float progress) override { _setter(LerpUnclamped(_start, _end, progress)); }
    // The given end becomes the start and the current value the end: at 2 with an end of 5, this
    // writes 5 now and the tween later runs from 5 to 2. Without a getter the two fixed values
    // change places.
    void MakeFrom() override {
        T from = _end;
        _end = _getter ? _getter() : _start;
        _start = from;
        _setter(_start);
    }

private:
    std::function<T()> _getter;
    Setter _setter;
    T _start;
    T _end;
};

class AlphaPlugin final : public TweenPlugin {
public:
    AlphaPlugin(std::function<Color()> getter, std::function<void(const Color&)> setter, float end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}
    void Capture(bool relative) override {
        _start = _getter().a;
        if (relative) {
            _end += _start;
        }
    }
    void Apply(float progress) override { Set(LerpUnclamped(_start, _end, progress)); }
    void MakeFrom() override {
        float from = _end;
        _end = _getter().a;
        _start = from;
        Set(_start);
    }

private:
    void Set(float alpha) {
        // Read afresh for each write, so changes made to red, green or blue while the tween plays
        // are kept.
        Color color = _getter();
        color.a = alpha;
        _setter(color);
    }
    std::function<Color()> _getter;
    std::function<void(const Color&)> _setter;
    float _start = 0.0f;
    float _end;
};

// Keeps the rotation both as quaternions and as Euler angles, since the modes need different
// forms: Fast blends the quaternions, FastBeyond360 the angles, and the two add modes turn
// `_start` by a growing part of `_euler`.
class RotationPlugin final : public TweenPlugin {
public:
    RotationPlugin(Transform& transform, bool local, const Vector3& euler, RotateMode mode)
        : _transform(transform), _local(local), _euler(euler), _mode(mode) {}

    void Capture(bool relative) override {
        _start = Current();
        _startEuler = _local ? _transform.LocalEulerAngles() : _transform.EulerAngles();
        // The add modes already treat `_euler` as an offset, so `relative` changes nothing for
        // them.
        if (relative && (_mode == RotateMode::Fast || _mode == RotateMode::FastBeyond360)) {
            _euler = _startEuler + _euler;
        }
        _end = Quaternion::Euler(_euler);
    }
    void Apply(float progress) override {
        switch (_mode) {
        case RotateMode::Fast:
            Set(Quaternion::Slerp(_start, _end, progress));
            break;
        case RotateMode::FastBeyond360:
            // Blending angles keeps whole turns: from 0 to 720 degrees, progress 0.5 is 360, while
            // a quaternion holds only the orientation that 720 ends in.
            Set(Quaternion::Euler(LerpUnclamped(_startEuler, _euler, progress)));
            break;
        case RotateMode::LocalAxisAdd:
            // The factor order tells the add modes apart: the offset stands right of the start
            // here and left of it below. Scaling the angles also carries incremental loops on:
            // progress 1.5 gives one and a half times the offset.
            Set(_start * Quaternion::Euler(_euler * progress));
            break;
        case RotateMode::WorldAxisAdd:
            Set(Quaternion::Euler(_euler * progress) * _start);
            break;
        }
    }
    void MakeFrom() override {
        Vector3 current = _local ? _transform.LocalEulerAngles() : _transform.EulerAngles();
        // From leaves two fixed sets of angles and no offset to add, so the add modes go on as
        // FastBeyond360.
        _mode = _mode == RotateMode::Fast ? RotateMode::Fast : RotateMode::FastBeyond360;
        _startEuler = _euler;
        _euler = current;
        _start = Quaternion::Euler(_startEuler);
        _end = Quaternion::Euler(_euler);
        Set(_start);
    }

private:
    Quaternion Current() const { return _local ? _transform.LocalRotation() : _transform.Rotation(); }
    void Set(const Quaternion& rotation) {
        if (_local) {
            _transform.SetLocalRotation(rotation);
        } else {
            _transform.SetRotation(rotation);
        }
    }
    // Not owned. The factories also make the transform's object the tween's target, and
    // TweenerCore checks that target before each Apply.
    Transform& _transform;
    bool _local;
    Vector3 _euler;
    RotateMode _mode;
    Quaternion _start;
    Quaternion _end;
    Vector3 _startEuler;
};

class PunchPlugin final : public TweenPlugin {
public:
    PunchPlugin(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& punch,
                int swings, float elasticity)
        : _getter(std::move(getter)), _setter(std::move(setter)), _punch(punch), _swings(swings),
          _elasticity(elasticity) {}
    void Capture(bool /*relative*/) override { _start = _getter(); }
    // At progress 1 the fraction falls to 0, where the offset is zero just as it is at 1, so the
    // tween still ends at rest.
    void Apply(float progress) override {
        // Incremental loops add whole numbers; a punch starts and ends at rest, so only the fraction counts.
        _setter(_start + Tweens::PunchOffset(_punch, progress - std::floor(progress), _swings, _elasticity));
    }

private:
    std::function<Vector3()> _getter;
    std::function<void(const Vector3&)> _setter;
    Vector3 _punch;
    int _swings;
    float _elasticity;
    Vector3 _start;
};

// Without a frame loop the caller still gets a handle with a core, but a killed one, so chained
// settings have something to work on and the tween reports itself inactive.
Tween Launch(std::unique_ptr<TweenPlugin> plugin, float duration, const Transform* target = nullptr) {
    auto core = std::make_shared<detail::TweenerCore>(std::move(plugin));
    // std::fmax gives 0 for a NaN as well as for a negative duration; the core ends a tween of
    // length 0 as soon as it starts.
    core->duration = std::fmax(0.0f, duration);
    Tween tween(core);
    if (target != nullptr) {
        tween.SetTarget(target->gameObject());
    }
    detail::TweenManager* manager = detail::TweenManager::Current();
    if (manager == nullptr) {
        Log::Error("Tween not started: no frame loop is running");
        core->killed = true;
        return tween;
    }
    manager->Add(core);
    return tween;
}

template <typename T, typename Setter>
Tween LaunchLerp(std::function<T()> getter, Setter setter, T start, T end, float duration,
                 const Transform* target = nullptr) {
    return Launch(std::make_unique<LerpPlugin<T, Setter>>(std::move(getter), std::move(setter), start, end), duration,
                  target);
}

} // namespace

// The zero start is only a placeholder: Capture replaces it with the getter's value. The overloads
// for the other types work alike.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return LaunchLerp<float>(std::move(getter), std::move(setter), 0.0f, endValue, duration);
}

Tween Tweens::To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& endValue,
                 float duration) {
    return LaunchLerp<Vector3>(std::move(getter), std::move(setter), Vector3::Zero(), endValue, duration);
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& endValue,
                 float duration) {
    return LaunchLerp<Color>(std::move(getter), std::move(setter), Color::Clear(), endValue, duration);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    return LaunchLerp<float>(nullptr, std::move(onValue), from, to, duration);
}

Tween Tweens::Value(const Vector3& from, const Vector3& to, float duration,
                    std::function<void(const Vector3&)> onValue) {
    return LaunchLerp<Vector3>(nullptr, std::move(onValue), from, to, duration);
}

Tween Tweens::Value(const Color& from, const Color& to, float duration, std::function<void(const Color&)> onValue) {
    return LaunchLerp<Color>(nullptr, std::move(onValue), from, to, duration);
}

// No target is set, so whatever the getter and setter refer to must outlive the tween unless the
// caller adds a target with SetTarget.
Tween Tweens::FadeColor(std::function<Color()> getter, std::function<void(const Color&)> setter, float endAlpha,
                        float duration) {
    return Launch(std::make_unique<AlphaPlugin>(std::move(getter), std::move(setter), endAlpha), duration);
}

Tween Tweens::Move(Transform& transform, const Vector3& endPosition, float duration) {
    return LaunchLerp<Vector3>([&transform] { return transform.Position(); },
                               [&transform](const Vector3& position) { transform.SetPosition(position); },
                               Vector3::Zero(), endPosition, duration, &transform);
}

Tween Tweens::LocalMove(Transform& transform, const Vector3& endLocalPosition, float duration) {
    return LaunchLerp<Vector3>([&transform] { return transform.LocalPosition(); },
                               [&transform](const Vector3& position) { transform.SetLocalPosition(position); },
                               Vector3::Zero(), endLocalPosition, duration, &transform);
}

Tween Tweens::LocalMoveAxis(Transform& transform, int axis, float endValue, float duration) {
    // An axis outside 0 to 2 is moved to the nearest one, so 5 animates index 2 and -1 index 0.
    axis = std::clamp(axis, 0, 2);
    return LaunchLerp<float>([&transform, axis] { return transform.LocalPosition()[axis]; },
                             [&transform, axis](float value) {
                                 // The whole position is read again and one axis replaced, so
                                 // tweens on the other axes can run at the same time.
                                 Vector3 position = transform.LocalPosition();
                                 position[axis] = value;
                                 transform.SetLocalPosition(position);
                             },
                             0.0f, endValue, duration, &transform);
}

Tween Tweens::Scale(Transform& transform, const Vector3& endScale, float duration) {
    return LaunchLerp<Vector3>([&transform] { return transform.LocalScale(); },
                               [&transform](const Vector3& scale) { transform.SetLocalScale(scale); }, Vector3::One(),
                               endScale, duration, &transform);
}

Tween Tweens::Rotate(Transform& transform, const Vector3& endEulerDegrees, float duration, RotateMode mode) {
    return Launch(std::make_unique<RotationPlugin>(transform, false, endEulerDegrees, mode), duration, &transform);
}

Tween Tweens::LocalRotate(Transform& transform, const Vector3& endEulerDegrees, float duration, RotateMode mode) {
    return Launch(std::make_unique<RotationPlugin>(transform, true, endEulerDegrees, mode), duration, &transform);
}

// Rounds 2 * vibrato * duration, with negative input taken as 0 and a minimum of 2: vibrato 10
// over 0.3 seconds gives 6 swings; over 0.05 seconds it gives 1, raised to 2.
int Tweens::PunchSwings(float duration, int vibrato) {
    return std::max(2, static_cast<int>(std::lround(2.0 * std::max(vibrato, 0) * std::max(duration, 0.0f))));
}

// The punch is made of `swings` legs of equal length, each running from one peak to the next. With
// 4 swings and elasticity 1 the peaks are 0, 1, -2/3, 1/3 and 0; fraction 0.375 is halfway through
// leg 1, so the offset is 1/6 of the punch.
Vector3 Tweens::PunchOffset(const Vector3& punch, float fraction, int swings, float elasticity) {
    swings = std::max(swings, 2);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    const float u = std::clamp(fraction, 0.0f, 1.0f);
    // Peak k of the swings: the first reaches the whole punch, later ones shrink linearly to nothing and
    // every second one swings back past the start by `elasticity` of its size; the last is the rest.
    auto peak = [&](int k) -> float {
        if (k <= 0 || k >= swings) {
            return 0.0f;
        }
        const float size = static_cast<float>(swings - k) / static_cast<float>(swings - 1);
        return k % 2 == 1 ? size : -elasticity * size;
    };
    const float scaled = u * static_cast<float>(swings);
    // At fraction 1 the product equals `swings`; the limit keeps it in the last leg, with `within`
    // at 1 and the result at rest.
    const int leg = std::min(static_cast<int>(scaled), swings - 1);
    const float within = scaled - static_cast<float>(leg);
    const float smooth = (1.0f - std::cos(std::numbers::pi_v<float> * within)) / 2.0f;
    const float from = peak(leg);
    const float to = peak(leg + 1);
    return punch * (from + (to - from) * smooth);
}

// The ease is linear because the swings bring their own smoothing; a curve on top would make some
// swings last longer than others. Their number is fixed here from `duration`.
Tween Tweens::PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Launch(std::make_unique<PunchPlugin>(
                      [&transform] { return transform.LocalPosition(); },
                      [&transform](const Vector3& position) { transform.SetLocalPosition(position); }, punch,
                      PunchSwings(duration, vibrato), elasticity),
                  duration, &transform)
        .SetEase(Ease::Linear);
}

Tween Tweens::PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Launch(std::make_unique<PunchPlugin>([&transform] { return transform.LocalScale(); },
                                                [&transform](const Vector3& scale) { transform.SetLocalScale(scale); },
                                                punch, PunchSwings(duration, vibrato), elasticity),
                  duration, &transform)
        .SetEase(Ease::Linear);
}

Tween Tweens::PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity) {
    // Shared by both lambdas. The getter does more than read: Capture calls it to store the
    // rotation here, and it reports zero, so the setter receives the bare offset rather than a sum
    // of angles.
    auto start = std::make_shared<Quaternion>();
    // The punch works on Euler offsets from the rotation the punch started at.
    return Launch(std::make_unique<PunchPlugin>(
                      [&transform, start] {
                          *start = transform.LocalRotation();
                          return Vector3::Zero();
                      },
                      [&transform, start](const Vector3& offset) {
                          transform.SetLocalRotation(*start * Quaternion::Euler(offset));
                      },
                      punch, PunchSwings(duration, vibrato), elasticity),
                  duration, &transform)
        .SetEase(Ease::Linear);
}

// The sequence is registered empty, with a duration of 0. The manager passes over it in the frame
// it was made in, which leaves that frame for filling it; once it has advanced or been killed, it
// counts as locked.
Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Sequence sequence(core);
    detail::TweenManager* manager = detail::TweenManager::Current();
    if (manager == nullptr) {
        Log::Error("Tween not started: no frame loop is running");
        core->killed = true;
        return sequence;
    }
    manager->Add(core);
    return sequence;
}

// Tweens inside a sequence aren't matched, even when they target the object; for them only the
// sequence's own target counts. The result is the number found before any callback runs.
int Tweens::Kill(const Object& target, bool complete) {
    detail::TweenManager* manager = detail::TweenManager::Current();
    if (manager == nullptr) {
        return 0;
    }
    // Collected first and killed after: completing a tween calls callbacks, which may start others
    // and so move the list's storage during the visit.
    std::vector<std::shared_ptr<detail::TweenCore>> matching;
    manager->ForEach([&](const std::shared_ptr<detail::TweenCore>& tween) {
        if (!tween->killed && !tween->inSequence && tween->hasTarget && tween->targetKey == &target) {
            matching.push_back(tween);
        }
    });
    for (auto& tween : matching) {
        Tween(tween).Kill(complete);
    }
    return static_cast<int>(matching.size());
}

int Tweens::Kill(const Transform& transform, bool complete) {
    return Kill(transform.gameObject(), complete);
}

// Works on the tweens alive at the call; those that a callback starts on the way are not in `all`
// and play on.
void Tweens::KillAll(bool complete) {
    detail::TweenManager* manager = detail::TweenManager::Current();
    if (manager == nullptr) {
        return;
    }
    std::vector<std::shared_ptr<detail::TweenCore>> all;
    manager->ForEach([&](const std::shared_ptr<detail::TweenCore>& tween) {
        if (!tween->killed && !tween->inSequence) {
            all.push_back(tween);
        }
    });
    for (auto& tween : all) {
        Tween(tween).Kill(complete);
    }
}

int Tweens::ActiveCount() {
    detail::TweenManager* manager = detail::TweenManager::Current();
    return manager == nullptr ? 0 : manager->ActiveCount();
}

} // namespace engine
