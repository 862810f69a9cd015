#pragma once

#include <engine/core/GameObject.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {

// A named message at a time of a clip; the clip's object receives it through AnimationEventReceiver.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};

// A panel animation made in code: what the object looks like at a time (seconds), over `length` seconds.
// Events are kept in time order.
struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool looping = false;
    std::function<void(engine::GameObject& object, float time)> sample;
    std::vector<AnimationEvent> events;
};

// Components that take the events of the clips playing on their object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& functionName) = 0;
};

} // namespace ui
