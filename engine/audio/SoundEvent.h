#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// One playing sound, rendered on the audio thread. Voices are made on the main thread and handed to the
// mixer; from then on only the mixer touches them.
class Voice {
public:
    virtual ~Voice() = default;
    // Adds the next `frames` stereo frames (interleaved left, right) to `stereo`. Returns false once the
    // sound has ended by itself; the mixer then drops it.
    virtual bool Render(float* stereo, int frames) = 0;
    // A parameter of the event changed while the voice plays.
    virtual void SetParameter(int /*index*/, float /*value*/) {}
};

struct SoundParameter {
    std::string name;
    float defaultValue = 0.0f;
};

// The two volumes a player sets apart: the music, and every other sound.
enum class SoundBus { Effects = 0, Music = 1, Count };

// A named sound event: what the game asks for by name ("engine", "music"), with its parameters by index.
struct SoundEventDescription {
    std::string name;
    std::vector<SoundParameter> parameters;
    // A one-shot starts a new, overlapping voice on every start and ends by itself; a loop plays one
    // voice from start to stop.
    bool oneShot = false;
    // Makes a voice at the device's sample rate with the instance's current parameter values.
    std::function<std::unique_ptr<Voice>(float sampleRate, std::span<const float> parameters)> createVoice;
    SoundBus bus = SoundBus::Effects;
};

} // namespace engine
