/*
 * Moves tweens and sequences through time. TweenManager::Update runs as a system of the frame loop
 * and gives each playing tween its next time through Goto, which takes the start values once,
 * splits the step at loop ends, passes the pieces to ApplyLoop and then calls the callbacks. A
 * single tween turns a piece into eased progress for its plugin; a sequence turns it into a
 * stretch of its timeline and calls Goto on the tweens inside. Callbacks may kill the tween, so
 * Goto checks `killed` before it goes on.
 */
#include <engine/core/Object.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <engine/tween/TweenCore.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

double TweenCore::FullDuration() const {
    if (duration <= 0.0f) {
        return delay; // a zero-length tween ends as soon as it starts, whatever its loops
    }
    if (loops < 0) {
        return std::numeric_limits<double>::infinity();
    }
    // The delay counts once, not per loop: a delay of 0.5, a duration of 2 and 3 loops give 6.5.
    return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
}

float TweenCore::EaseFraction(float fraction) const {
    return customEase ? customEase(fraction) : EvaluateEase(ease, fraction);
}

void TweenCore::Locate(double time, int& loop, double& position) const {
    const double local = std::max(0.0, time - delay);
    if (duration <= 0.0f) {
        loop = 0;
        position = 0.0;
        return;
    }
    // At the very end the division below would name a loop that doesn't exist: with a duration of
    // 2 and 3 loops, local 6 would be loop 3 at position 0. Here it is loop 2 at position 2.
    if (loops > 0 && local >= static_cast<double>(duration) * loops) {
        loop = loops - 1;
        position = duration;
        return;
    }
    loop = static_cast<int>(std::floor(local / duration));
    position = local - static_cast<double>(loop) * duration;
}

// Returns false when the tween has been killed, by this callback or before, so that Goto stops at
// once.
bool TweenCore::Fire(const std::function<void()>& callback) {
    if (callback) {
        auto call = callback; // the callback may replace itself
        call();
    }
    return !killed;
}

void TweenCore::Goto(double time) {
    if (killed) {
        return;
    }
    const double full = FullDuration();
    time = std::clamp(time, 0.0, full);
    const double previous = _elapsed;
    // A tween that hasn't started must go on even when the time is unchanged: one of zero length
    // without a delay starts and completes at time 0.
    if (time == previous && _startupDone) {
        return;
    }
    _elapsed = time;
    if (time < delay) {
        if (time < previous && _startupDone) {
            // Rewound into the start delay: back to the start value.
            complete = false;
            ApplyLoop(0, 0.0, 0.0);
        }
        return;
    }
    if (!_startupDone) {
        _startupDone = true;
        if (!Startup()) {
            Kill(false);
            return;
        }
    }
    if (!_started) {
        _started = true;
        if (!Fire(onStart)) {
            return;
        }
    }
    int fromLoop = 0;
    double fromPosition = 0.0;
    if (previous >= delay) {
        Locate(previous, fromLoop, fromPosition);
    }
    int toLoop = 0;
    double toPosition = 0.0;
    Locate(time, toLoop, toPosition);
    const bool finished = time >= full;

    if (time >= previous) {
        int loopsEnded = 0;
        // Each loop that ended is played to its end before the next begins, so a long step skips
        // nothing. With a duration of 1, going from 0.75 to 2.25 plays loop 0 from 0.75 to 1, loop
        // 1 from 0 to 1, then loop 2 from 0 to 0.25.
        while (fromLoop < toLoop) {
            ApplyLoop(fromLoop, fromPosition, duration);
            ++fromLoop;
            fromPosition = 0.0;
            ++loopsEnded;
            OnLoopBoundary(fromLoop);
            if (killed) {
                return;
            }
        }
        ApplyLoop(toLoop, fromPosition, toPosition);
        if (killed) {
            return;
        }
        _completedLoops = finished ? std::max(loops, 1) : toLoop;
        if (!Fire(onUpdate)) {
            return;
        }
        for (int i = 0; i < loopsEnded; ++i) {
            if (!Fire(onStepComplete)) {
                return;
            }
        }
        // Locate keeps the end inside the last loop, so `loopsEnded` doesn't include it and its
        // OnStepComplete is called here. `complete` prevents a second call until a rewind clears
        // it.
        if (finished && !complete) {
            complete = true;
            if (!Fire(onStepComplete)) {
                return;
            }
            Fire(onComplete);
        }
    } else {
        complete = false;
        ApplyLoop(toLoop, fromLoop == toLoop ? fromPosition : static_cast<double>(duration), toPosition);
        _completedLoops = toLoop;
        Fire(onUpdate);
    }
}

void TweenCore::Kill(bool notify) {
    if (killed) {
        return;
    }
    // Set before the callback, so a Kill from inside OnKill returns at once.
    killed = true;
    if (notify && onKill) {
        auto call = onKill;
        call();
    }
}

bool TweenerCore::Startup() {
    if (!TargetAlive()) {
        return false;
    }
    if (!_capturedByFrom) {
        _plugin->Capture(relative);
    }
    return true;
}

void TweenerCore::ApplyLoop(int loop, double /*fromPosition*/, double toPosition) {
    if (!TargetAlive()) {
        Kill(false);
        return;
    }
    float fraction = duration > 0.0f ? static_cast<float>(toPosition / duration) : 1.0f;
    // Mirrored before the ease, so the way back follows the same curve in reverse: position 0.25
    // of 1 in loop 1 is eased as 0.75.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) {
        fraction = 1.0f - fraction;
    }
    float progress = EaseFraction(fraction);
    if (loopType == LoopType::Incremental) {
        // An eased 0.5 in loop 2 becomes 2.5, which takes a lerp from 0 to 10 to 25.
        progress += static_cast<float>(loop);
    }
    _plugin->Apply(progress);
}

void SequenceCore::Add(double start, std::shared_ptr<TweenCore> tween) {
    if (tween->inSequence || tween->killed || tween->Elapsed() > 0.0) {
        Log::Warning("Tween not added to the sequence: it already plays elsewhere");
        return;
    }
    if (tween->loops < 0) {
        Log::Warning("Endless tween added to a sequence plays once");
        tween->loops = 1;
    }
    tween->inSequence = true;
    const double end = start + tween->FullDuration();
    // Items stay sorted by start, and equal starts keep the order they were added in, which is the
    // order Play visits them going forwards.
    auto at = std::upper_bound(_items.begin(), _items.end(), start,
                               [](double value, const Item& item) { return value < item.start; });
    _items.insert(at, Item{start, std::move(tween), {}});
    duration = static_cast<float>(std::max(Length(), end));
    _lastStart = start;
}

void SequenceCore::AddCallback(double start, std::function<void()> callback) {
    auto at = std::upper_bound(_items.begin(), _items.end(), start,
                               [](double value, const Item& item) { return value < item.start; });
    _items.insert(at, Item{start, nullptr, std::move(callback)});
    duration = static_cast<float>(std::max(Length(), start));
}

// Turns a position within a loop into a time on the timeline. On the way back of a yoyo loop that
// time runs down: with a length of 4, position 1 in loop 1 is time 3. An overshooting ease can
// give a time outside 0 to the length.
double SequenceCore::Internal(int loop, double position) const {
    if (duration <= 0.0f) {
        return 0.0;
    }
    const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    if (ease == Ease::Linear && !customEase) {
        // Kept in double: the timeline's times must land exactly where its tweens begin and end.
        return backwards ? duration - position : position;
    }
    float fraction = static_cast<float>(position / duration);
    if (backwards) {
        fraction = 1.0f - fraction;
    }
    return static_cast<double>(EaseFraction(fraction)) * duration;
}

void SequenceCore::ApplyLoop(int loop, double fromPosition, double toPosition) {
    if (!TargetAlive()) {
        Kill(false);
        return;
    }
    Play(Internal(loop, fromPosition), Internal(loop, toPosition), loop);
}

void SequenceCore::OnLoopBoundary(int nextLoop) {
    if (loopType != LoopType::Yoyo) {
        // Each new loop plays the timeline from its start: rewind every tween, last first.
        Play(Length(), 0.0, nextLoop);
    }
}

void SequenceCore::Play(double from, double to, int loop) {
    if (to >= from) {
        // By index: callbacks may kill this sequence, but nothing can be added once it plays.
        for (std::size_t i = 0; i < _items.size() && !killed; ++i) {
            Item& item = _items[i];
            if (item.tween == nullptr) {
                // A callback at time 0 can't meet `from < item.start` when playing from 0, so it
                // has its own test; the loop number keeps it from firing again in the same loop.
                const bool atStart = item.start <= 0.0 && from <= 0.0 && _zeroCallbacksLoop != loop;
                // Open at `from` and closed at `to`, so a callback at 1.0 fires in the step from
                // 0.9 to 1.0 and not again in the one from 1.0 to 1.1.
                if (atStart || (from < item.start && item.start <= to)) {
                    auto call = item.callback;
                    call();
                }
                continue;
            }
            const double end = item.start + item.tween->FullDuration();
            if (to < item.start || from > end || item.tween->killed) {
                continue;
            }
            item.tween->Goto(to - item.start);
        }
        if (from <= 0.0) {
            _zeroCallbacksLoop = loop;
        }
        return;
    }
    // Last first, so where tweens share a property the earliest one writes its start value last.
    for (std::size_t i = _items.size(); i-- > 0 && !killed;) {
        Item& item = _items[i];
        if (item.tween == nullptr || item.tween->killed) {
            continue;
        }
        const double end = item.start + item.tween->FullDuration();
        if (from < item.start || to > end) {
            continue;
        }
        item.tween->Goto(std::max(0.0, to - item.start));
    }
    if (to <= 0.0) {
        _zeroCallbacksLoop = -1;
    }
}

namespace {

struct ManagerSlot {
    FrameLoop* loop;
    std::weak_ptr<TweenManager> manager;
};

std::vector<ManagerSlot>& Slots() {
    static std::vector<ManagerSlot> slots;
    return slots;
}

} // namespace

TweenManager* TweenManager::Current() {
    FrameLoop* loop = FrameLoop::Current();
    if (loop == nullptr) {
        return nullptr;
    }
    auto& slots = Slots();
    // Done before the search: a new frame loop may sit at the address of one that is gone and must
    // not match its old slot.
    std::erase_if(slots, [](const ManagerSlot& slot) { return slot.manager.expired(); });
    for (const ManagerSlot& slot : slots) {
        if (slot.loop == loop) {
            return slot.manager.lock().get();
        }
    }
    // The loop's system owns the manager, so every tween ends with the loop.
    auto manager = std::make_shared<TweenManager>();
    loop->AddSystem(FrameLoop::Phase::Tweens, [manager] { manager->Update(); });
    slots.push_back({loop, manager});
    return manager.get();
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    tween->createdFrame = Time::FrameCount();
    _tweens.push_back(std::move(tween));
}

void TweenManager::Update() {
    ++_updating;
    const std::int64_t frame = Time::FrameCount();
    // Tweens made while this runs start with the next frame.
    for (std::size_t i = 0, count = _tweens.size(); i < count; ++i) {
        // A copy, since a callback may add tweens and so move the vector's storage.
        std::shared_ptr<TweenCore> tween = _tweens[i];
        if (tween->killed || tween->inSequence) {
            continue;
        }
        if (!tween->TargetAlive()) {
            tween->Kill(false);
            continue;
        }
        if (tween->paused || tween->createdFrame == frame) {
            continue;
        }
        const float delta = tween->realTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        if (delta <= 0.0f) {
            continue;
        }
        tween->Goto(tween->Elapsed() + delta);
        if (tween->complete) {
            tween->Kill(true);
        }
    }
    --_updating;
    // A nested Update must not erase while the outer one still walks by index. Tweens taken over
    // by a sequence also leave the list here; the sequence's items hold them from then on.
    if (_updating == 0) {
        std::erase_if(_tweens, [](const auto& tween) { return tween->killed || tween->inSequence; });
    }
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(),
                                          [](const auto& tween) { return !tween->killed && !tween->inSequence; }));
}

} // namespace engine::detail
