#pragma once

// The tween engine's inner types; game code uses Tween.h and Tweens.h.

#include <engine/tween/Tween.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::detail {

// A tween's state and timing, shared by single tweens and sequences.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // --- settings ---
    float duration = 0.0f; // one loop
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::function<float(float)> customEase;
    bool realTime = false;
    bool relative = false;
    bool hasTarget = false;
    const void* targetKey = nullptr;
    std::weak_ptr<const void> targetLife;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // --- state ---
    bool killed = false;
    bool paused = false;
    bool complete = false;
    bool inSequence = false;
    std::int64_t createdFrame = 0;

    double FullDuration() const;
    double Elapsed() const { return _elapsed; }
    int CompletedLoops() const { return _completedLoops; }
    bool TargetAlive() const { return !hasTarget || !targetLife.expired(); }
    float EaseFraction(float fraction) const;

    // Moves the tween to `time` seconds after it began (delay included), applying its value and calling
    // its callbacks. Going backwards (sequences rewinding their tweens) calls no callbacks but OnUpdate.
    void Goto(double time);
    // Kills the tween; `notify` calls OnKill.
    void Kill(bool notify);

    virtual void MakeFrom() {}

protected:
    // Takes the start values; false when the target is gone.
    virtual bool Startup() = 0;
    // Plays loop `loop` from `fromPosition` to `toPosition` (seconds within the loop).
    virtual void ApplyLoop(int loop, double fromPosition, double toPosition) = 0;
    // Called when a loop ends and the next begins (sequences rewind for restarting loops).
    virtual void OnLoopBoundary(int /*nextLoop*/) {}

private:
    // (loop, position within it) at `time`; positions of a finished tween sit at the end of its last loop.
    void Locate(double time, int& loop, double& position) const;
    bool Fire(const std::function<void()>& callback);

    double _elapsed = 0.0;
    int _completedLoops = 0;
    bool _startupDone = false;
    bool _started = false;
};

// What a single tween animates: takes its start value and applies an eased fraction.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    virtual void Capture(bool relative) = 0;
    // `progress` is the eased fraction plus, for incremental loops, the loops already completed.
    virtual void Apply(float progress) = 0;
    virtual void MakeFrom() {}
};

class TweenerCore final : public TweenCore {
public:
    explicit TweenerCore(std::unique_ptr<TweenPlugin> plugin) : _plugin(std::move(plugin)) {}
    void MakeFrom() override {
        _plugin->MakeFrom();
        _capturedByFrom = true;
    }

protected:
    bool Startup() override;
    void ApplyLoop(int loop, double fromPosition, double toPosition) override;

private:
    std::unique_ptr<TweenPlugin> _plugin;
    bool _capturedByFrom = false;
};

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }

    void Add(double start, std::shared_ptr<TweenCore> tween);
    void AddCallback(double start, std::function<void()> callback);
    // A tween joined next starts with the interval.
    void AppendInterval(double seconds) {
        _lastStart = Length();
        duration = static_cast<float>(Length() + seconds);
    }
    double Length() const { return duration; }
    double LastStart() const { return _lastStart; }
    bool Locked() const { return Elapsed() > 0.0 || killed; }

protected:
    bool Startup() override { return true; }
    void ApplyLoop(int loop, double fromPosition, double toPosition) override;
    void OnLoopBoundary(int nextLoop) override;

private:
    struct Item {
        double start;
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
    };
    double Internal(int loop, double position) const;
    void Play(double from, double to, int loop);

    std::vector<Item> _items;
    double _lastStart = 0.0;
    int _zeroCallbacksLoop = -1;
};

// The tweens of the current frame loop; null (after an error line) when no loop runs.
class TweenManager {
public:
    static TweenManager* Current();
    void Add(std::shared_ptr<TweenCore> tween);
    void Update();
    template <typename Visitor>
    void ForEach(Visitor&& visit) {
        for (std::size_t i = 0; i < _tweens.size(); ++i) {
            visit(_tweens[i]);
        }
    }
    int ActiveCount() const;

private:
    std::vector<std::shared_ptr<TweenCore>> _tweens;
    int _updating = 0;
};

} // namespace engine::detail
