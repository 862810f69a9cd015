/*
 * Plays a named sound event on behalf of a game object through one lazily created handle. Play and
 * SetParameter go through Instance(), which makes the handle or replaces it when eventName has
 * changed. Stop, IsPlaying, GetParameter and OnDestroy use the handle as it is and never create
 * one.
 */
#include <engine/audio/EventEmitter.h>
#include <engine/core/ComponentRegistry.h>

#include <utility>

namespace engine {

namespace {

// The static's initialiser runs once per process, so every constructor may call this.
void RegisterType() {
    static const bool registered = [] {
        ComponentRegistry::Instance()
            .Register<EventEmitter>("EventEmitter")
            .Field("eventName", &EventEmitter::eventName);
        return true;
    }();
    (void)registered;
}

} // namespace

EventEmitter::EventEmitter() {
    RegisterType();
}

EventEmitter::EventEmitter(std::string event) : eventName(std::move(event)) {
    RegisterType();
}

EventInstance& EventEmitter::Instance() {
    // A changed event name takes effect at the next use.
    if (!_instance.IsValid() || _instanceEvent != eventName) {
        // The new instance gets only the name: parameters set on the former one are not carried
        // over.
        _instance = AudioSystem::CreateInstance(eventName);
        _instanceEvent = eventName;
    }
    return _instance;
}

void EventEmitter::Play() {
    Instance().Start();
}

void EventEmitter::Stop() {
    if (_instance.IsValid()) {
        _instance.Stop();
    }
}

bool EventEmitter::IsPlaying() const {
    return _instance.IsPlaying();
}

void EventEmitter::SetParameter(int index, float value) {
    Instance().SetParameter(index, value);
}

void EventEmitter::SetParameter(std::string_view name, float value) {
    Instance().SetParameter(name, value);
}

float EventEmitter::GetParameter(int index) const {
    return _instance.GetParameter(index);
}

void EventEmitter::OnDestroy() {
    _instance.Release();
}

} // namespace engine
