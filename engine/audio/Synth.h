#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Small building blocks for the synthesised sounds. Everything is per sample and allocation-free, so it
// runs on the audio thread.
namespace engine::synth {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

inline float MidiToHertz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// White noise in -1…1 (xorshift: cheap, and every voice gets its own repeatable sequence).
class Noise {
public:
    Noise() : Noise(0x9E3779B9u) {}
    explicit Noise(std::uint32_t seed) : _state(seed != 0 ? seed : 1u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) * (2.0f / 4294967295.0f) - 1.0f;
    }

private:
    std::uint32_t _state;
};

// Follows a target with a time constant in seconds: parameter changes glide instead of stepping.
class Smoother {
public:
    Smoother(float value, float seconds, float sampleRate)
        : _value(value), _target(value), _coefficient(1.0f - std::exp(-1.0f / (seconds * sampleRate))) {}
    void SetTarget(float target) { _target = target; }
    float Next() { return _value += (_target - _value) * _coefficient; }
    float Value() const { return _value; }

private:
    float _value;
    float _target;
    float _coefficient;
};

class OnePoleLowPass {
public:
    void SetCutoff(float hertz, float sampleRate) {
        _coefficient = 1.0f - std::exp(-kTwoPi * std::min(hertz, 0.45f * sampleRate) / sampleRate);
    }
    float Process(float input) { return _state += (input - _state) * _coefficient; }

private:
    float _state = 0.0f;
    float _coefficient = 1.0f;
};

// A state-variable filter (trapezoidal form): stable under fast cutoff sweeps, which the whoosh needs.
class StateVariableFilter {
public:
    struct Outputs {
        float low;
        float band;
        float high;
    };
    void Set(float hertz, float q, float sampleRate) {
        float g = std::tan(std::numbers::pi_v<float> * std::clamp(hertz, 10.0f, 0.45f * sampleRate) / sampleRate);
        _k = 1.0f / std::max(q, 0.1f);
        _a1 = 1.0f / (1.0f + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    Outputs Process(float input) {
        float v3 = input - _ic2;
        float v1 = _a1 * _ic1 + _a2 * v3;
        float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        return {v2, v1, input - _k * v1 - v2};
    }

private:
    float _k = 1.0f;
    float _a1 = 0.0f;
    float _a2 = 0.0f;
    float _a3 = 0.0f;
    float _ic1 = 0.0f;
    float _ic2 = 0.0f;
};

// A phase in 0…1 that advances by frequency / sample rate.
class Phase {
public:
    Phase() : _phase(0.0f) {}
    explicit Phase(float start) : _phase(start) {}
    // Returns the phase before advancing, and the increment used (for band-limiting).
    float Advance(float hertz, float sampleRate) {
        float current = _phase;
        _increment = hertz / sampleRate;
        _phase += _increment;
        _phase -= std::floor(_phase);
        return current;
    }
    float Increment() const { return _increment; }
    void Reset(float start = 0.0f) { _phase = start; }

private:
    float _phase;
    float _increment = 0.0f;
};

// The polynomial band-limited step: removes the aliasing whine of a naive sawtooth.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class SawOscillator {
public:
    SawOscillator() : _phase(0.0f) {}
    explicit SawOscillator(float startPhase) : _phase(startPhase) {}
    float Next(float hertz, float sampleRate) {
        float t = _phase.Advance(hertz, sampleRate);
        return 2.0f * t - 1.0f - PolyBlep(t, _phase.Increment());
    }

private:
    Phase _phase;
};

class SineOscillator {
public:
    SineOscillator() : _phase(0.0f) {}
    explicit SineOscillator(float startPhase) : _phase(startPhase) {}
    float Next(float hertz, float sampleRate) { return std::sin(kTwoPi * _phase.Advance(hertz, sampleRate)); }
    void Reset() { _phase.Reset(); }

private:
    Phase _phase;
};

// exp(-t / tau) stepped per sample: the decay of plucks and hits, after a few milliseconds of attack so
// that a retrigger never clicks.
class Decay {
public:
    static constexpr float kAttackSeconds = 0.003f;

    void Trigger(float seconds, float sampleRate, float level = 1.0f) {
        _value = level;
        _factor = std::exp(-1.0f / (seconds * sampleRate));
        _attack = 0.0f;
        _attackStep = 1.0f / (kAttackSeconds * sampleRate);
    }
    float Next() {
        float current = _value * _attack;
        _value *= _factor;
        _attack = std::min(1.0f, _attack + _attackStep);
        return current;
    }
    float Value() const { return _value; }

private:
    float _value = 0.0f;
    float _factor = 0.0f;
    float _attack = 1.0f;
    float _attackStep = 1.0f;
};

// Equal-power pan, -1 left … 1 right.
inline void Pan(float sample, float pan, float& left, float& right) {
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    left += sample * std::cos(angle);
    right += sample * std::sin(angle);
}

} // namespace engine::synth
