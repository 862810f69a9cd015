/*
 * Synthesises the race music sample by sample and adds it to the caller's interleaved stereo
 * buffer. Render is the clock: it counts down to the next sixteenth step, where Step retriggers
 * envelopes and sets pitches that RenderPad, RenderBass, RenderKick and RenderArpeggio turn into
 * sound. Those helpers advance oscillators and envelopes, so each must run exactly once per frame.
 * SetParameter only moves smoother targets, which Render follows gradually. CreateMusicVoice is
 * the way in, because the class is private to this file.
 */
#include <engine/audio/Synth.h>
#include <ship/ShipSounds.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ship {

using engine::Voice;

namespace {

using namespace engine::synth;

// The race music: an eight-bar loop in A minor (Am, F, C, G, two bars each) at 112 beats per minute.
// Before the start only a slow pad plays; from the start signal ("position" 1) bass, kick, hats and an
// echoing arpeggio fade in. "losing" closes the pad's filter, thins the arpeggio and adds a low drone.
class MusicVoice final : public Voice {
public:
    static constexpr double kBeatsPerMinute = 112.0;
    static constexpr int kStepsPerChord = 32;
    // Sixteenth steps between the echoes of the arpeggio.
    static constexpr int kEchoSteps = 3;

    MusicVoice(float sampleRate, float position, float losing)
        : _sampleRate(sampleRate), _samplesPerStep(sampleRate * 60.0 / kBeatsPerMinute / 4.0),
          _position(position, 1.5f, sampleRate), _losing(losing, 1.5f, sampleRate), _fadeIn(0.0f, 0.8f, sampleRate),
          _noise(0xA11CEu) {
        _fadeIn.SetTarget(1.0f);
        // At 48000 samples a second a step is 6428.57 samples, so the delay is 19285 samples,
        // about 0.4 s. The length must be at least 1, because Render takes the echo index modulo
        // it.
        _echoLength = static_cast<std::size_t>(_samplesPerStep * kEchoSteps);
        _echoLeft.assign(_echoLength, 0.0f);
        _echoRight.assign(_echoLength, 0.0f);
        _hatFilter.Set(7500.0f, 0.8f, sampleRate);
        // The first chord is set up here, since Step skips the chord change at step 0.
        StartChord(0);
    }

    // Index 0 is the position and index 1 the losing amount, the same order as in
    // CreateMusicVoice; other indices are ignored. Clamping to 0..1 keeps the gain and cutoff
    // factors in Render from going negative.
    void SetParameter(int index, float value) override {
        if (index == 0) {
            _position.SetTarget(std::clamp(value, 0.0f, 1.0f));
        } else if (index == 1) {
            _losing.SetTarget(std::clamp(value, 0.0f, 1.0f));
        }
    }

    bool Render(float* stereo, int frames) override {
        for (int i = 0; i < frames; ++i) {
            // The remainder carries over, so fractional step lengths do not drift: 6428.57 samples
            // come out as 6429, 6429, 6428 and so on. The counter starts at 0, so step 0 fires on
            // the first frame, before any helper needs its pitches.
            if (_untilStep <= 0.0) {
                Step();
                _untilStep += _samplesPerStep;
            }
            _untilStep -= 1.0;
            float racing = _position.Next();
            float losing = _losing.Next();
            // Counted from the start of the buffer, so each call sets the pad filters before using
            // them. The cutoff sways between 650 and 1200 Hz over about 14 s; with losing at 1
            // that shrinks to about 293 to 540 Hz.
            if ((i & 31) == 0) {
                float sway = 0.5f + 0.5f * std::sin(kTwoPi * static_cast<float>(_sampleCount) / _sampleRate * 0.07f);
                float cutoff = (650.0f + 550.0f * sway) * (1.0f - 0.55f * losing);
                _padLeft.Set(cutoff, 0.8f, _sampleRate);
                _padRight.Set(cutoff * 1.05f, 0.8f, _sampleRate);
            }
            float left = 0.0f;
            float right = 0.0f;
            RenderPad(left, right);
            float bass = RenderBass() * 0.17f * racing;
            float kick = RenderKick() * 0.32f * racing;
            float hat = _hatFilter.Process(_noise.Next()).high * _hat.Next() * 0.06f * racing;
            float arp = RenderArpeggio() * 0.075f * racing * (1.0f - 0.65f * losing);
            // An octave below the chord's bass, with a 2.5 Hz tremolo between half and full level.
            // Unlike the other racing parts it is not scaled by racing.
            float drone = _drone.Next(MidiToHertz(_chordBass - 12.0f), _sampleRate) * 0.09f * losing *
                          (0.75f + 0.25f * std::sin(kTwoPi * static_cast<float>(_sampleCount) / _sampleRate * 2.5f));

            // Ping-pong echo on the arpeggio: gives the loop its space without a reverb.
            float echoedLeft = _echoLeft[_echoIndex];
            float echoedRight = _echoRight[_echoIndex];
            // Only the left line takes the dry arpeggio; the right line is fed from the left. A
            // note returns on the left after one delay, on the right after two at 0.35, and on the
            // left after three at about 0.12. Both taps are read before these writes, or the delay
            // would vanish.
            _echoLeft[_echoIndex] = arp + echoedRight * 0.35f;
            _echoRight[_echoIndex] = echoedLeft * 0.35f;
            _echoIndex = (_echoIndex + 1) % _echoLength;

            float fade = _fadeIn.Next();
            float centre = bass + kick + drone;
            stereo[2 * i] += (left + centre + hat * 0.8f + arp * 0.8f + echoedLeft * 0.5f) * fade;
            stereo[2 * i + 1] += (right + centre + hat + arp * 0.8f + echoedRight * 0.5f) * fade;
            ++_sampleCount;
        }
        return true;
    }

private:
    struct Chord {
        float bass;
        std::array<float, 3> notes;
    };
    // MIDI note numbers: 45 is 110 Hz. No upper note moves more than two semitones between
    // neighbouring chords, the wrap from G to Am included.
    static constexpr std::array<Chord, 4> kChords{{
        {45.0f, {57.0f, 60.0f, 64.0f}}, // Am
        {41.0f, {57.0f, 60.0f, 65.0f}}, // F
        {48.0f, {55.0f, 60.0f, 64.0f}}, // C
        {43.0f, {55.0f, 59.0f, 62.0f}}, // G
    }};
    static constexpr std::array<int, 8> kArpeggioOrder{0, 1, 2, 1, 0, 2, 1, 2};
    static constexpr std::array<float, 8> kArpeggioOctave{12.0f, 12.0f, 12.0f, 24.0f, 12.0f, 12.0f, 24.0f, 12.0f};

    struct PadNote {
        SawOscillator first{0.0f};
        SawOscillator second{0.5f};
        float hertz = 0.0f;
        float level = 0.0f;
        bool rising = false;
        float pan = 0.0f;
    };
    struct Pluck {
        SawOscillator saw;
        StateVariableFilter filter;
        Decay amplitude;
        Decay brightness;
        float hertz = 0.0f;
    };

    void StartChord(int chordIndex) {
        const Chord& chord = kChords[static_cast<std::size_t>(chordIndex)];
        _chordBass = chord.bass;
        for (PadNote& note : _pad) {
            note.rising = false;
        }
        // The three quietest slots take the new chord while the old one releases.
        for (std::size_t n = 0; n < chord.notes.size(); ++n) {
            // Levels stay within 0..1, so counting a rising slot as 2 keeps one claimed earlier in
            // this loop from being picked again. The slots picked are silent, because a 1.2 s
            // release ends well before the next change 4.3 s later, so their pitch can jump
            // unheard.
            auto quietest = std::min_element(_pad.begin(), _pad.end(), [](const PadNote& a, const PadNote& b) {
                return (a.rising ? 2.0f : a.level) < (b.rising ? 2.0f : b.level);
            });
            quietest->hertz = MidiToHertz(chord.notes[n]);
            quietest->rising = true;
            quietest->pan = -0.5f + 0.5f * static_cast<float>(n);
        }
    }

    // The pattern depends only on the running step number. Step 34, for instance, is step 2 of the
    // second chord, F: the bass plays 41 + 12 = 53, the hat sounds, and the arpeggio takes note 2
    // an octave up, 65 + 12 = 77.
    void Step() {
        int step = _step++;
        int inChord = step % kStepsPerChord;
        int chordIndex = (step / kStepsPerChord) % static_cast<int>(kChords.size());
        if (inChord == 0 && step > 0) {
            StartChord(chordIndex);
        }
        const Chord& chord = kChords[static_cast<std::size_t>(chordIndex)];
        if (step % 2 == 0) {
            // Eighth-note bass, up an octave on the off-beats for drive.
            _bass.hertz = MidiToHertz(chord.bass + (step % 4 == 2 ? 12.0f : 0.0f));
            _bass.amplitude.Trigger(0.16f, _sampleRate);
            _bass.brightness.Trigger(0.08f, _sampleRate);
        }
        if (step % 4 == 0) {
            // A kick starts from the zero of its sine, as a drum skin does.
            _kickTime = 0;
            _kick.Reset();
            _kickEnvelope.Trigger(0.2f, _sampleRate);
        } else if (step % 4 == 2) {
            _hat.Trigger(0.035f, _sampleRate);
        }
        // Two plucks take turns, so triggering one note does not cut off the note just before it.
        Pluck& pluck = _arpeggio[static_cast<std::size_t>(step % 2)];
        int order = step % static_cast<int>(kArpeggioOrder.size());
        pluck.hertz =
            MidiToHertz(chord.notes[static_cast<std::size_t>(kArpeggioOrder[static_cast<std::size_t>(order)])] +
                        kArpeggioOctave[static_cast<std::size_t>(order)]);
        pluck.amplitude.Trigger(0.2f, _sampleRate);
        pluck.brightness.Trigger(0.12f, _sampleRate);
    }

    void RenderPad(float& left, float& right) {
        // Linear swells: 0.6 s in, 1.2 s out.
        const float riseStep = 1.0f / (0.6f * _sampleRate);
        const float fallStep = 1.0f / (1.2f * _sampleRate);
        float sumLeft = 0.0f;
        float sumRight = 0.0f;
        for (PadNote& note : _pad) {
            note.level = note.rising ? std::min(1.0f, note.level + riseStep) : std::max(0.0f, note.level - fallStep);
            if (note.level <= 0.0f) {
                continue;
            }
            float sample = (note.first.Next(note.hertz * 0.9965f, _sampleRate) +
                            note.second.Next(note.hertz * 1.0035f, _sampleRate)) *
                           0.5f * note.level;
            // Gains of an equal-power pan at ±0.5.
            float toLeft = note.pan < 0.0f ? 0.92f : (note.pan > 0.0f ? 0.38f : 0.71f);
            float toRight = note.pan > 0.0f ? 0.92f : (note.pan < 0.0f ? 0.38f : 0.71f);
            sumLeft += sample * toLeft;
            sumRight += sample * toRight;
        }
        left += _padLeft.Process(sumLeft).low * 0.16f;
        right += _padRight.Process(sumRight).low * 0.16f;
    }

    float RenderBass() {
        float envelope = _bass.amplitude.Next();
        // Counts total samples, not buffer frames, so the 16-sample refresh keeps its pace across
        // buffers of any size.
        if ((_sampleCount & 15) == 0) {
            _bass.filter.Set(180.0f + 900.0f * _bass.brightness.Value(), 1.1f, _sampleRate);
        }
        _bass.brightness.Next();
        float tone = _bass.saw.Next(_bass.hertz, _sampleRate) * 0.6f + _bassSub.Next(_bass.hertz, _sampleRate) * 0.6f;
        return _bass.filter.Process(tone).low * envelope;
    }

    float RenderKick() {
        float t = static_cast<float>(_kickTime++) / _sampleRate;
        // The pitch falls from 143 Hz at the hit towards 48 Hz; after 0.03 s it is about 83 Hz.
        float pitch = 48.0f + 95.0f * std::exp(-t / 0.03f);
        return _kick.Next(pitch, _sampleRate) * _kickEnvelope.Next();
    }

    float RenderArpeggio() {
        float sum = 0.0f;
        for (Pluck& pluck : _arpeggio) {
            float envelope = pluck.amplitude.Next();
            if (envelope < 1e-4f) {
                continue;
            }
            if ((_sampleCount & 15) == 0) {
                pluck.filter.Set(500.0f + 2600.0f * pluck.brightness.Value(), 0.9f, _sampleRate);
            }
            pluck.brightness.Next();
            sum += pluck.filter.Process(pluck.saw.Next(pluck.hertz, _sampleRate)).low * envelope;
        }
        return sum;
    }

    float _sampleRate;
    double _samplesPerStep;
    double _untilStep = 0.0;
    int _step = 0;
    std::int64_t _sampleCount = 0;
    Smoother _position;
    Smoother _losing;
    Smoother _fadeIn;
    float _chordBass = 45.0f;
    std::array<PadNote, 6> _pad{};
    StateVariableFilter _padLeft;
    StateVariableFilter _padRight;
    Pluck _bass;
    SineOscillator _bassSub;
    SineOscillator _kick;
    Decay _kickEnvelope;
    std::int64_t _kickTime = 0;
    Decay _hat;
    StateVariableFilter _hatFilter;
    std::array<Pluck, 2> _arpeggio{};
    SineOscillator _drone;
    Noise _noise;
    std::vector<float> _echoLeft;
    std::vector<float> _echoRight;
    std::size_t _echoLength = 1;
    std::size_t _echoIndex = 0;
};

} // namespace

std::unique_ptr<Voice> CreateMusicVoice(float sampleRate, std::span<const float> parameters) {
    // Missing parameters count as 0, so a voice created without them starts with the pad alone.
    float position = parameters.size() > 0 ? parameters[0] : 0.0f;
    float losing = parameters.size() > 1 ? parameters[1] : 0.0f;
    return std::make_unique<MusicVoice>(sampleRate, position, losing);
}

} // namespace ship
