#include <engine/audio/AudioSystem.h>
#include <engine/audio/Synth.h>
#include <ship/ShipSounds.h>

#include <algorithm>
#include <cmath>

namespace ship {

using engine::AudioSystem;
using engine::SoundBus;
using engine::Voice;

namespace {

using namespace engine::synth;

float ParameterOr(std::span<const float> parameters, std::size_t index, float fallback) {
    return index < parameters.size() ? parameters[index] : fallback;
}

// The ship's hover engine: two detuned saws and a sub an octave down through a low-pass that opens with
// speed, a slow wobble for the hover, and a breath of filtered noise that grows into rushing air.
class EngineHumVoice final : public Voice {
public:
    // Engine level at rest (the ship adds speed × 0.6 to it), and how fast the hum revs up above it: it
    // climbs quickly at first and saturates, like an engine, reaching two thirds of its range 90 above rest.
    static constexpr float kRestLevel = 100.0f;
    static constexpr float kRevScale = 90.0f;
    static constexpr float kRestPitch = 42.0f;

    EngineHumVoice(float sampleRate, float level)
        : _sampleRate(sampleRate), _drive(Drive(level), 0.08f, sampleRate), _fadeIn(0.0f, 0.25f, sampleRate),
          _sawLeft(0.0f), _sawRight(0.37f), _noise(0x5EEDu) {
        _fadeIn.SetTarget(1.0f);
        _spread.Set(1200.0f, 0.7f, sampleRate);
    }

    void SetParameter(int index, float value) override {
        if (index == 0) {
            _drive.SetTarget(Drive(value));
        }
    }

    bool Render(float* stereo, int frames) override {
        for (int i = 0; i < frames; ++i) {
            float drive = _drive.Next();
            if ((i & 31) == 0) {
                _tone.Set(260.0f + 1900.0f * drive, 0.9f, _sampleRate);
                _air.Set(700.0f + 2600.0f * drive, 0.7f, _sampleRate);
            }
            float pitch = kRestPitch * (1.0f + 2.2f * drive);
            float wobble = 1.0f + 0.06f * _wobble.Next(6.5f + 3.0f * drive, _sampleRate);
            float sub = _sub.Next(pitch * 0.5f, _sampleRate);
            float left = _sawLeft.Next(pitch * 0.996f, _sampleRate);
            float right = _sawRight.Next(pitch * 1.004f, _sampleRate);
            float body = _tone.Process(0.5f * (left + right)).low;
            float spread = _spread.Process(0.5f * (left - right)).low;
            float air = _air.Process(_noise.Next()).band * (0.05f + 0.16f * drive);
            float gain = (0.14f + 0.07f * drive) * wobble * _fadeIn.Next();
            float mono = body * 0.9f + sub * 0.55f + air;
            stereo[2 * i] += (mono + spread * 0.4f) * gain;
            stereo[2 * i + 1] += (mono - spread * 0.4f) * gain;
        }
        return true;
    }

private:
    static float Drive(float level) { return 1.0f - std::exp(-std::max(0.0f, level - kRestLevel) / kRevScale); }

    float _sampleRate;
    Smoother _drive;
    Smoother _fadeIn;
    SawOscillator _sawLeft;
    SawOscillator _sawRight;
    SineOscillator _sub;
    SineOscillator _wobble;
    StateVariableFilter _tone;
    StateVariableFilter _spread;
    StateVariableFilter _air;
    Noise _noise;
};

// The boost: band-passed noise whose centre sweeps up and settles, over a low "thoom" and a soft
// rising tone, so it reads as a surge rather than static.
class BoostVoice final : public Voice {
public:
    static constexpr float kLength = 1.4f;

    explicit BoostVoice(float sampleRate) : _sampleRate(sampleRate), _noiseLeft(0xB0057u), _noiseRight(0x7EA11u) {}

    bool Render(float* stereo, int frames) override {
        for (int i = 0; i < frames; ++i) {
            float t = static_cast<float>(_sample++) / _sampleRate;
            if (t >= kLength) {
                return false;
            }
            if ((i & 15) == 0) {
                // Up to 3.2 kHz in 0.35 s, then back down to 1.2 kHz: the surge and its tail.
                float sweep = t < 0.35f ? 350.0f + 2850.0f * std::sqrt(t / 0.35f)
                                        : 3200.0f - 2000.0f * std::min(1.0f, (t - 0.35f) / (kLength - 0.35f));
                _left.Set(sweep, 1.6f, _sampleRate);
                _right.Set(sweep * 1.06f, 1.6f, _sampleRate);
            }
            float attack = std::min(1.0f, t / 0.06f);
            float release = std::clamp((kLength - t) / 0.25f, 0.0f, 1.0f);
            float envelope = attack * std::exp(-t / 0.55f) * release;
            float chirp = _tone.Next(220.0f * std::exp2(std::min(t, 0.5f) * 3.2f), _sampleRate) * 0.07f * envelope;
            float thoom = _thoom.Next(68.0f, _sampleRate) * 0.25f * std::exp(-t / 0.18f) * attack;
            float left = _left.Process(_noiseLeft.Next()).band * 0.5f * envelope;
            float right = _right.Process(_noiseRight.Next()).band * 0.5f * envelope;
            stereo[2 * i] += left + chirp + thoom;
            stereo[2 * i + 1] += right + chirp + thoom;
        }
        return true;
    }

private:
    float _sampleRate;
    std::int64_t _sample = 0;
    StateVariableFilter _left;
    StateVariableFilter _right;
    Noise _noiseLeft;
    Noise _noiseRight;
    SineOscillator _tone;
    SineOscillator _thoom;
};

// A hit on the hull: a sine whose pitch drops fast (the body of the thump) and a short burst of
// low-passed noise (the contact), both scaled by how hard the hit was.
class ImpactVoice final : public Voice {
public:
    static constexpr float kLength = 0.7f;
    // Collision speed (units per second) that gives the full thump.
    static constexpr float kFullStrength = 40.0f;

    ImpactVoice(float sampleRate, float strength) : _sampleRate(sampleRate), _noise(0x1A9AC7u) {
        float hardness = std::clamp(strength / kFullStrength, 0.0f, 1.0f);
        _gain = 0.08f + 0.5f * std::pow(hardness, 0.7f);
        _contact.SetCutoff(500.0f + 3500.0f * hardness, sampleRate);
        _contactLevel = 0.25f + 0.5f * hardness;
    }

    bool Render(float* stereo, int frames) override {
        for (int i = 0; i < frames; ++i) {
            float t = static_cast<float>(_sample++) / _sampleRate;
            if (t >= kLength) {
                return false;
            }
            float pitch = 46.0f + 120.0f * std::exp(-t / 0.035f);
            float fade = std::clamp((kLength - t) / 0.1f, 0.0f, 1.0f);
            float attack = std::min(1.0f, t / 0.002f);
            float body = _body.Next(pitch, _sampleRate) * std::exp(-t / 0.17f);
            float contact = _contact.Process(_noise.Next()) * _contactLevel * std::exp(-t / 0.025f);
            float sample = (body * 0.85f + contact) * _gain * fade * attack;
            stereo[2 * i] += sample;
            stereo[2 * i + 1] += sample;
        }
        return true;
    }

private:
    float _sampleRate;
    std::int64_t _sample = 0;
    float _gain = 1.0f;
    float _contactLevel = 0.5f;
    SineOscillator _body;
    OnePoleLowPass _contact;
    Noise _noise;
};

} // namespace

std::unique_ptr<Voice> CreateEngineHumVoice(float sampleRate, std::span<const float> parameters) {
    return std::make_unique<EngineHumVoice>(sampleRate, ParameterOr(parameters, 0, EngineHumVoice::kRestLevel));
}

std::unique_ptr<Voice> CreateBoostVoice(float sampleRate, std::span<const float> /*parameters*/) {
    return std::make_unique<BoostVoice>(sampleRate);
}

std::unique_ptr<Voice> CreateImpactVoice(float sampleRate, std::span<const float> parameters) {
    return std::make_unique<ImpactVoice>(sampleRate, ParameterOr(parameters, 0, 10.0f));
}

void RegisterShipSounds() {
    AudioSystem::RegisterEvent(
        {std::string(ShipSounds::kEngine), {{"level", EngineHumVoice::kRestLevel}}, false, CreateEngineHumVoice});
    AudioSystem::RegisterEvent({std::string(ShipSounds::kBoost), {}, true, CreateBoostVoice});
    AudioSystem::RegisterEvent({std::string(ShipSounds::kImpact), {{"strength", 10.0f}}, true, CreateImpactVoice});
    AudioSystem::RegisterEvent({std::string(ShipSounds::kMusic),
                                {{"position", 0.0f}, {"losing", 0.0f}},
                                false,
                                CreateMusicVoice,
                                SoundBus::Music});
}

} // namespace ship
