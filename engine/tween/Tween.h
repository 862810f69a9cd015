#pragma once

#include <engine/tween/Ease.h>

#include <functional>
#include <memory>

namespace engine {

class Object;

namespace detail {
class TweenCore;
class SequenceCore;
} // namespace detail

// How a looping tween starts each new loop: from the start again, back and forth, or from where the
// last loop ended (adding the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

// A handle to a playing tween, made by the Tweens factory. Tweens play by themselves in the frame loop's
// Tweens phase, from the frame after the one they were made in, and are killed once complete; a handle
// stays safe to use afterwards (it just reports the tween inactive). Settings chain:
// `Tweens::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete(done);`
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}

    Tween& SetEase(Ease ease);
    // A custom curve from time fraction to change fraction.
    Tween& SetEase(std::function<float(float)> curve);
    // Seconds before the tween starts; its start value is taken when the delay has run out.
    Tween& SetDelay(float seconds);
    // `loops` plays in all; -1 loops without end.
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    // True: real (unscaled) time, so the tween also plays while the game is paused.
    Tween& SetUpdate(bool realTime);
    // The tween is killed silently, without further callbacks, once `target` is destroyed. Transform
    // tweens target their object by themselves.
    Tween& SetTarget(const Object& target);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value to the current value instead; the target jumps to it at once.
    Tween& From();

    // When the start delay has run out, before the first update.
    Tween& OnStart(std::function<void()> callback);
    // After every advance of the value.
    Tween& OnUpdate(std::function<void()> callback);
    // At the end of every loop.
    Tween& OnStepComplete(std::function<void()> callback);
    // Once, when the last loop ends.
    Tween& OnComplete(std::function<void()> callback);
    // Once, when the tween is killed, by completion or by Kill (not when its target died).
    Tween& OnKill(std::function<void()> callback);

    // Stops the tween for good; with `complete` it first jumps to its end (calling OnComplete).
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    bool Valid() const { return _core != nullptr; }
    // Not yet killed.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played, the start delay included.
    float Elapsed() const;
    // One loop, without the start delay; with `includeLoops` the start delay and every loop (infinite
    // for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    const std::shared_ptr<detail::TweenCore>& Core() const { return _core; }

protected:
    std::shared_ptr<detail::TweenCore> _core;
};

// A timeline of tweens, intervals and callbacks that plays as one tween. Tweens added to a sequence are
// played by it (not on their own) and are set up before they are added: their delay and loops fix their
// place on the timeline, and the sequence's own SetUpdate, ease and loops govern them all. Their start
// values are taken when the sequence reaches them. A sequence takes nothing more once it plays.
// Callbacks fire when the timeline passes them going forwards (not on the way back of a yoyo loop).
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::SequenceCore> core);

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the same time as the tween (or interval) appended, joined or inserted last.
    Sequence& Join(const Tween& tween);
    // At `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    detail::SequenceCore& Timeline() const;
};

} // namespace engine
