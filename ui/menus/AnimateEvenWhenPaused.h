#pragma once

#include <engine/core/Component.h>
#include <ui/menus/AnimationClip.h>

#include <functional>
#include <memory>

namespace ui {

// Plays an animation clip on its object in real time, so that panels keep moving while the game's time
// scale is 0 (the lesson panels pause the race).
class AnimateEvenWhenPaused : public engine::Component {
public:
    // Played from creation when set.
    std::shared_ptr<const AnimationClip> startClip;
    std::shared_ptr<const AnimationClip> clip;

    bool _playAutomatically() const { return startClip != nullptr; }

    void Play();
    // `invokeThisOnce_onAnimComplete` replaces any completion callback registered before.
    void Play(std::function<void()> invokeThisOnce_onAnimComplete);
    void SetToFirstFrame();
    void ToLastFrame_thenComplete(bool force_even_ifNot_playingClip);
    void setPlaybackSpeed(float speedMultiplier) { _playbackSpeed = speedMultiplier; }
    bool isPlaying() const { return _isAnimating; }
    // Called every frame in which nothing plays.
    void SetOnNoAnimPlaying(std::function<void()> callback) { _on_noAnimPlaying = std::move(callback); }

    float animationTime() const { return _animationTime; }

    void Awake() override;
    void Update() override;

private:
    void Sample(float time);
    void FireDueEvents();
    void Complete();

    float _animationTime = 0.0f;
    bool _isAnimating = false;
    bool _skipNextFrame = false;
    std::size_t _nextEvent_ix = 0;
    std::function<void()> _on_animComplete;
    std::function<void()> _on_noAnimPlaying;
    float _playbackSpeed = 1.0f;
};

} // namespace ui
