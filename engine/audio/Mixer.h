#pragma once

#include <engine/audio/SoundEvent.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

// Sums the playing voices into the output. The main thread posts commands; the audio thread (or an
// offline render) takes them over under a mutex held only for a swap of two vectors, then renders
// without any lock. Voices that ended go back to the main thread to be freed, so the audio thread never
// frees memory.
class Mixer {
public:
    // Seconds over which a stopped voice fades out, so stopping never clicks.
    static constexpr float kStopFadeSeconds = 0.08f;
    // Seconds for the listener volume to reach a new value.
    static constexpr float kVolumeRampSeconds = 0.01f;
    // Voices mixed at most; a start beyond it is dropped, so a burst of impacts cannot swamp the mix
    // or make the audio thread allocate.
    static constexpr int kMaxVoices = 48;

    explicit Mixer(float sampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    float SampleRate() const { return _sampleRate; }

    // --- Main thread ---
    // `playing` counts the instance's live voices; the mixer lowers it when a voice ends.
    void Start(int instance, std::unique_ptr<Voice> voice, std::shared_ptr<std::atomic<int>> playing,
               SoundBus bus = SoundBus::Effects);
    void Stop(int instance);
    void SetParameter(int instance, int index, float value);
    void SetListenerVolume(float volume);
    // The volume of one bus, 0…1, under the listener volume.
    void SetBusVolume(SoundBus bus, float volume);
    // Frees the voices that ended since the last call.
    void CollectEnded();

    // --- Audio thread (or offline) ---
    // Writes `frames` interleaved stereo frames.
    void Render(float* stereo, int frames);
    // Frames rendered since the mixer was made.
    std::int64_t FramesRendered() const { return _framesRendered.load(std::memory_order_relaxed); }
    // Voices mixed in the last render.
    int ActiveVoices() const { return _activeVoices.load(std::memory_order_relaxed); }

private:
    struct Command {
        enum class Kind { Start, Stop, SetParameter, ListenerVolume, BusVolume };
        Kind kind = Kind::Start;
        int instance = 0;
        int index = 0;
        float value = 0.0f;
        std::unique_ptr<Voice> voice;
        std::shared_ptr<std::atomic<int>> playing;
    };
    struct Slot {
        int instance = 0;
        std::unique_ptr<Voice> voice;
        std::shared_ptr<std::atomic<int>> playing;
        SoundBus bus = SoundBus::Effects;
        float gain = 1.0f;
        bool stopping = false;
    };

    void Post(Command command);
    void Apply(Command& command);
    void RenderChunk(float* stereo, int frames);

    const float _sampleRate;
    std::mutex _mutex;
    std::vector<Command> _posted;
    std::vector<Slot> _ended;

    // Audio thread only.
    std::vector<Command> _taken;
    std::vector<Slot> _slots;
    std::vector<float> _scratch;
    std::array<float, static_cast<std::size_t>(SoundBus::Count)> _busVolume{1.0f, 1.0f};
    float _volume = 1.0f;
    float _volumeTarget = 1.0f;
    std::atomic<std::int64_t> _framesRendered{0};
    std::atomic<int> _activeVoices{0};
};

} // namespace engine
