#pragma once

#include <engine/audio/AudioSystem.h>
#include <engine/core/Component.h>

#include <string>
#include <string_view>

namespace engine {

// Plays one sound event for its game object: the ship's engine, boost, impact and music emitters.
// The instance is made on first use, so parameters set before Play apply to the first voice (an
// impact's strength). Destroying the emitter stops a looping sound; a one-shot rings out.
class EventEmitter : public Component {
public:
    EventEmitter();
    explicit EventEmitter(std::string eventName);

    // Designer field "eventName": the event this emitter plays ("engine", "music", …).
    std::string eventName;

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetParameter(int index, float value);
    void SetParameter(std::string_view name, float value);
    float GetParameter(int index) const;
    EventInstance& Instance();

    void OnDestroy() override;

private:
    EventInstance _instance;
    std::string _instanceEvent;
};

} // namespace engine
