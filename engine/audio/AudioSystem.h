#pragma once

#include <engine/audio/SoundEvent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Mixer;

// One call made on the sound system, kept for tests and headless runs to inspect.
struct AudioCall {
    enum class Kind { Create, Start, Stop, SetParameter, Release, ListenerVolume };
    Kind kind = Kind::Create;
    std::string event;
    int instance = 0;
    int parameter = -1;
    float value = 0.0f;
};

// A handle to one instance of a sound event. Made by AudioSystem::CreateInstance; releases the instance
// when it goes (a looping sound stops, a one-shot plays to its end). A default or moved-from handle, or
// one for an unknown event, does nothing.
class EventInstance {
public:
    EventInstance() = default;
    ~EventInstance();
    EventInstance(EventInstance&& other) noexcept;
    EventInstance& operator=(EventInstance&& other) noexcept;
    EventInstance(const EventInstance&) = delete;
    EventInstance& operator=(const EventInstance&) = delete;

    bool IsValid() const { return _id != 0; }
    const std::string& EventName() const;
    // A one-shot starts another overlapping voice; a loop starts unless it already plays.
    void Start();
    // Fades out every voice of this instance.
    void Stop();
    // A loop between Start and Stop; a one-shot while any of its voices sounds.
    bool IsPlaying() const;
    // An index or name the event does not have logs one warning and changes nothing.
    void SetParameter(int index, float value);
    void SetParameter(std::string_view name, float value);
    float GetParameter(int index) const;
    void Release();

private:
    friend class AudioSystem;
    explicit EventInstance(int id) : _id(id) {}
    int _id = 0;
};

// The game's sound: named events played through instances, and one listener volume. Main thread only.
class AudioSystem {
public:
    enum class Device {
        // The system's output device; without one, the null device (with one log line).
        Output,
        // No output, no voices: calls are only recorded (headless runs).
        Null,
        // No output; the mix is rendered on request with RenderOffline (tests, writing sounds to files).
        Offline,
    };
    static constexpr int kSampleRate = 48000;
    // The call log keeps at most this many entries, dropping the oldest half when full.
    static constexpr std::size_t kCallLogLimit = 65536;

    // Opens the device. Using the system before this initialises it with the null device. Again: shuts down
    // first. Registered events stay through Initialise and Shutdown: the game registers its sounds once.
    static void Initialise(Device device);
    static void Shutdown();
    static bool IsInitialised();
    // The device in use (Null after an Output fallback).
    static Device CurrentDevice();
    static float SampleRate();

    // Adds or replaces an event.
    static void RegisterEvent(SoundEventDescription description);
    static bool HasEvent(std::string_view name);
    static std::vector<std::string> EventNames();
    // An instance of the named event; an unknown name logs an error and gives an invalid handle.
    static EventInstance CreateInstance(std::string_view eventName);

    // 0 silences everything, 1 is full volume; clamped to 0…1.
    static void SetListenerVolume(float volume);
    static float ListenerVolume();
    // The music's or the other sounds' volume, 0…1 (clamped), under the listener volume.
    static void SetBusVolume(SoundBus bus, float volume);
    static float BusVolume(SoundBus bus);

    // Offline device only: renders `frames` interleaved stereo frames of the mix.
    static void RenderOffline(float* stereo, int frames);
    // Frames the device has mixed since it opened.
    static std::int64_t FramesRendered();
    // Voices the device mixed in its last buffer (0 on the null device).
    static int ActiveVoices();
    // Frees finished voices; the frame loop's audio system calls it once per frame.
    static void Update();

    static const std::vector<AudioCall>& CallLog();
    static void ClearCallLog();

private:
    friend class EventInstance;
};

} // namespace engine
