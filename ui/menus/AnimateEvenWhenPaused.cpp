/*
 * Steps a clip by unscaled frame time, poses the object through the clip's sample function, sends
 * due events to the receivers on the same object and calls a completion callback at the end.
 * Update drives this frame by frame, while ToLastFrame_thenComplete jumps straight to the end. The
 * clip time and the index of the next event belong together: whatever rewinds one must rewind the
 * other.
 */
#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/time/Time.h>
#include <ui/menus/AnimateEvenWhenPaused.h>

#include <utility>

namespace ui {

void AnimateEvenWhenPaused::Awake() {
    if (startClip != nullptr) {
        clip = startClip;
        SetToFirstFrame();
        Play();
        // The frame it was made in has already had its time: the clip starts counting from the next one.
        _skipNextFrame = true;
    }
}

void AnimateEvenWhenPaused::SetToFirstFrame() {
    _animationTime = 0.0f;
    _nextEvent_ix = 0;
    Sample(0.0f);
    FireDueEvents();
}

// Poses nothing itself, the next Update does; a completion callback still waiting stays
// registered.
void AnimateEvenWhenPaused::Play() {
    _animationTime = 0.0f;
    _nextEvent_ix = 0;
    _isAnimating = true;
}

void AnimateEvenWhenPaused::Play(std::function<void()> invokeThisOnce_onAnimComplete) {
    _on_animComplete = std::move(invokeThisOnce_onAnimComplete);
    SetToFirstFrame();
    Play();
}

void AnimateEvenWhenPaused::Update() {
    if (_skipNextFrame) {
        _skipNextFrame = false;
        return;
    }
    if (clip == nullptr || !_isAnimating) {
        if (_on_noAnimPlaying) {
            _on_noAnimPlaying();
        }
        return;
    }
    // The pose is taken before the time moves on, so time 0 is shown too. With length 1.0 and
    // steps of 0.1, a frame at 0.95 leaves 1.05, and the next frame shows exactly 1.0 and
    // completes.
    if (_animationTime < clip->length) {
        Sample(_animationTime);
        FireDueEvents();
        _animationTime += engine::Time::UnscaledDeltaTime() * _playbackSpeed;
        return;
    }
    Sample(clip->length);
    FireDueEvents();
    if (clip->looping) {
        // Keeps the overshoot, so loops don't drift: 1.05 on a clip of 1.0 goes on at 0.05.
        _animationTime -= clip->length;
        // Each loop plays its events again.
        _nextEvent_ix = 0;
    } else {
        // Cleared before Complete, so that a callback which starts the next animation isn't
        // stopped again.
        _isAnimating = false;
    }
    Complete();
}

void AnimateEvenWhenPaused::ToLastFrame_thenComplete(bool force_even_ifNot_playingClip) {
    if (clip == nullptr || (!_isAnimating && !force_even_ifNot_playingClip)) {
        return;
    }
    // Moved to the end before events are fired, so those not yet sent all go out now, in order.
    _animationTime = clip->length;
    Sample(clip->length);
    FireDueEvents();
    _isAnimating = false;
    Complete();
}

void AnimateEvenWhenPaused::Sample(float time) {
    if (clip != nullptr && clip->sample) {
        clip->sample(gameObject(), time);
    }
}

void AnimateEvenWhenPaused::FireDueEvents() {
    if (clip == nullptr) {
        return;
    }
    while (_nextEvent_ix < clip->events.size() && clip->events[_nextEvent_ix].time <= _animationTime) {
        const AnimationEvent& event = clip->events[_nextEvent_ix];
        // Advanced before the receivers run, so a receiver that rewinds the clip keeps its own
        // index. The loop stops at the first event not yet due, which is why events must be in
        // time order.
        ++_nextEvent_ix;
        // Gathered first, so that a receiver adding components doesn't disturb the walk over them.
        std::vector<AnimationEventReceiver*> receivers;
        for (const auto& component : gameObject().Components()) {
            if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component.get())) {
                receivers.push_back(receiver);
            }
        }
        if (receivers.empty()) {
            engine::Log::Error("Animation event {0} of clip {1} has no receiver on {2}", event.functionName, clip->name,
                               gameObject().name);
        }
        for (AnimationEventReceiver* receiver : receivers) {
            receiver->OnAnimationEvent(event.functionName);
        }
    }
}

void AnimateEvenWhenPaused::Complete() {
    // Emptied before the call: it runs once, and a new callback registered from inside it
    // survives.
    std::function<void()> callback = std::exchange(_on_animComplete, nullptr);
    if (callback) {
        callback();
    }
}

} // namespace ui
