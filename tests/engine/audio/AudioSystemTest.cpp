/*
 * Drives the static AudioSystem through its public calls and checks it in two ways: on the Null
 * device by reading back the log of calls, and on the Offline device by rendering the mix and
 * measuring its level. Because the system's state is shared by the whole process, a fixture
 * registers four plain tones before each test body picks a device, and shuts the system down
 * afterwards. Two tests ask for a real output device, with the SDL driver chosen through an
 * environment variable. The last test covers the WAV writer alone and needs no fixture.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/audio/EventEmitter.h>
#include <engine/audio/Mixer.h>
#include <engine/audio/WavFile.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

using Kind = AudioCall::Kind;

// Moves the offline mix on by this much time and returns it as interleaved stereo, two floats to a
// frame; at a rate of 48000, 0.1 s would be 4800 frames in 9600 floats. Offline, sound time passes
// only through this call, so tests also call it and drop the result to let a fade or a one-shot
// run out.
std::vector<float> Render(float seconds) {
    std::vector<float> stereo(static_cast<std::size_t>(seconds * AudioSystem::kSampleRate) * 2);
    AudioSystem::RenderOffline(stereo.data(), static_cast<int>(stereo.size() / 2));
    return stereo;
}

// The sum is kept in double so that small squares are not lost in a long buffer. A steady sine of
// amplitude 0.2 measures about 0.14; an empty buffer gives 0 instead of a division by zero.
float Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// Stand-ins for a game's sound events, of the same kinds as the ship's (a loop with a level, a one-shot with a
// strength, a music loop on its own bus): plain tones, so that what is measured is the system, not the sounds.
struct TestSounds {
    // Some tests compare logged names with the literals "music", "engine" and "impact", so a value
    // changed here has to change there too.
    static constexpr std::string_view kEngine = "engine";
    static constexpr std::string_view kBoost = "boost";
    static constexpr std::string_view kImpact = "impact";
    static constexpr std::string_view kMusic = "music";
};

// A sine tone that either sounds without end or dies away over a set time, depending on the
// seconds it is given.
class ToneVoice : public Voice {
public:
    // With seconds above 0 the level falls by the same factor each frame and reaches e^-5, about
    // 0.7 % of the start, on the last one, so the cut makes no click. With 0 seconds the count is
    // -1 and the factor 1: an endless tone at a steady level.
    ToneVoice(float sampleRate, float frequency, float amplitude, float seconds)
        : _step(2.0f * 3.14159265f * frequency / sampleRate), _amplitude(amplitude),
          _framesLeft(seconds > 0.0f ? static_cast<long>(seconds * sampleRate) : -1),
          _decay(seconds > 0.0f ? std::exp(-5.0f / (seconds * sampleRate)) : 1.0f) {}

    // Adds to what the buffer already holds, so several voices can share it. Returns false once
    // the frame count has reached 0, which says that the voice is finished; an endless tone
    // returns true every time.
    bool Render(float* stereo, int frames) override {
        for (int frame = 0; frame < frames && _framesLeft != 0; ++frame) {
            const float sample = _amplitude * std::sin(_phase);
            stereo[2 * frame] += sample;
            stereo[2 * frame + 1] += sample;
            // Wrapped to one turn, since a phase that kept growing would lose float precision and
            // bend the tone.
            _phase = std::fmod(_phase + _step, 2.0f * 3.14159265f);
            _amplitude *= _decay;
            // Only a positive count goes down, so the -1 of an endless tone never reaches 0.
            _framesLeft -= _framesLeft > 0 ? 1 : 0;
        }
        return _framesLeft != 0;
    }

private:
    // Phase advance per frame, in radians.
    float _step;
    float _amplitude;
    // Frames still to play: 0 when finished, -1 for a tone without end.
    long _framesLeft;
    float _decay;
    float _phase = 0.0f;
};

// The first parameter, where there is one, scales the tone (a level or a strength, 100 = full); the music ignores its
// own.
void RegisterTestSounds() {
    // Returns a factory: the tone's shape is fixed now, and the voice is made later from the
    // sample rate and the parameters. It captures by value because it outlives this function.
    auto tone = [](float frequency, float seconds, bool scaled) {
        return [=](float sampleRate, std::span<const float> parameters) -> std::unique_ptr<Voice> {
            // A strength of 40 gives 0.4 and so an amplitude of 0.08; 0 is raised to 0.05, which
            // keeps the tone audible, and anything above 100 counts as 100. The value is read only
            // when the voice is made, so a later SetParameter does not change a tone that is
            // already sounding.
            const float strength =
                scaled && !parameters.empty() ? std::clamp(parameters[0] / 100.0f, 0.05f, 1.0f) : 1.0f;
            return std::make_unique<ToneVoice>(sampleRate, frequency, 0.2f * strength, seconds);
        };
    };
    // The field after the parameter list is false for the two endless tones and true for the two
    // that end by themselves.
    AudioSystem::RegisterEvent(
        {std::string(TestSounds::kEngine), {{"level", 100.0f}}, false, tone(110.0f, 0.0f, true)});
    AudioSystem::RegisterEvent({std::string(TestSounds::kBoost), {}, true, tone(660.0f, 0.5f, false)});
    AudioSystem::RegisterEvent(
        {std::string(TestSounds::kImpact), {{"strength", 10.0f}}, true, tone(80.0f, 0.6f, true)});
    // The only event that names a bus; the engine tone leaves it out and follows the effects
    // volume, as the bus test checks.
    AudioSystem::RegisterEvent({std::string(TestSounds::kMusic),
                                {{"position", 0.0f}, {"losing", 0.0f}},
                                false,
                                tone(220.0f, 0.0f, false),
                                SoundBus::Music});
}

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystemTest() { RegisterTestSounds(); }
    // Runs after the test body's own handles have gone, so their releases normally come before the
    // shutdown. The variable is cleared after every test, so that one test's choice of driver does
    // not reach the next.
    void TearDown() override {
        AudioSystem::Shutdown();
        unsetenv("SDL_AUDIODRIVER");
    }
};

} // namespace

TEST_F(AudioSystemTest, NullDeviceRecordsEveryCallInOrder) {
    AudioSystem::Initialise(AudioSystem::Device::Null);
    {
        // The enclosing block ends this handle's life before the log is read: its destructor adds
        // the Release, the seventh entry, after the ListenerVolume one. IsPlaying and GetParameter
        // leave no entry.
        EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
        music.Start();
        music.SetParameter(0, 1.0f);
        music.SetParameter("losing", 0.25f);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_FLOAT_EQ(music.GetParameter(1), 0.25f);
        music.Stop();
        EXPECT_FALSE(music.IsPlaying());
        AudioSystem::SetListenerVolume(0.0f);
    }
    const std::vector<AudioCall>& log = AudioSystem::CallLog();
    ASSERT_EQ(log.size(), 7u);
    // A parameter of -1 marks a call that has none. The parameter set by the name "losing" is
    // logged under its index, 1.
    const struct {
        Kind kind;
        int parameter;
        float value;
    } expected[] = {{Kind::Create, -1, 0.0f},       {Kind::Start, -1, 0.0f}, {Kind::SetParameter, 0, 1.0f},
                    {Kind::SetParameter, 1, 0.25f}, {Kind::Stop, -1, 0.0f},  {Kind::ListenerVolume, -1, 0.0f},
                    {Kind::Release, -1, 0.0f}};
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].kind, expected[i].kind);
        EXPECT_EQ(log[i].parameter, expected[i].parameter);
        EXPECT_FLOAT_EQ(log[i].value, expected[i].value);
        // The listener volume belongs to no event or instance, so those two fields are compared
        // only for the other calls.
        if (log[i].kind != Kind::ListenerVolume) {
            EXPECT_EQ(log[i].event, "music");
            EXPECT_EQ(log[i].instance, log[0].instance);
        }
    }
    EXPECT_FLOAT_EQ(AudioSystem::ListenerVolume(), 0.0f);
}

TEST_F(AudioSystemTest, UnknownEventsAndParametersChangeNothingAndWarnOnce) {
    AudioSystem::Initialise(AudioSystem::Device::Null);
    LogCapture capture;
    EventInstance missing = AudioSystem::CreateInstance("horn");
    EXPECT_FALSE(missing.IsValid());
    // A handle without an event still accepts calls; they do nothing and leave no entry in the
    // call log.
    missing.Start();
    missing.SetParameter(0, 1.0f);
    EXPECT_EQ(capture.Count(Log::Level::Error, "Sound event not found: horn"), 1);

    EventInstance engineSound = AudioSystem::CreateInstance(TestSounds::kEngine);
    for (int call = 0; call < 3; ++call) {
        engineSound.SetParameter(4, 9.0f);
        engineSound.SetParameter("rpm", 9.0f);
    }
    // Still the default from the registration, as none of the bad calls reached parameter 0.
    EXPECT_FLOAT_EQ(engineSound.GetParameter(0), 100.0f);
    // Six bad calls give two lines, one for index 4 and one for "rpm": repeats are not reported
    // again.
    EXPECT_EQ(capture.Count(Log::Level::Warning, "has no parameter"), 2);
    // Only the known event's calls are logged.
    EXPECT_EQ(AudioSystem::CallLog().front().kind, Kind::Create);
    EXPECT_EQ(AudioSystem::CallLog().front().event, "engine");
}

TEST_F(AudioSystemTest, UsingTheSystemBeforeInitialiseGivesTheNullDevice) {
    // Makes sure that nothing is initialised, whatever ran before; CreateInstance then has to
    // bring up the Null device by itself.
    AudioSystem::Shutdown();
    EventInstance boost = AudioSystem::CreateInstance(TestSounds::kBoost);
    EXPECT_TRUE(boost.IsValid());
    EXPECT_EQ(AudioSystem::CurrentDevice(), AudioSystem::Device::Null);
}

TEST_F(AudioSystemTest, ListenerVolumeZeroSilencesTheWholeMix) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
    EventInstance engineSound = AudioSystem::CreateInstance(TestSounds::kEngine);
    music.Start();
    engineSound.Start();
    EXPECT_GT(Rms(Render(1.0f)), 0.01f);

    AudioSystem::SetListenerVolume(0.0f);
    Render(0.05f); // the volume glides for 10 ms so that muting never clicks
    // A voice started while muted has to be silent as well, not only those that were playing when
    // the volume changed.
    EventInstance impact = AudioSystem::CreateInstance(TestSounds::kImpact);
    impact.Start();
    EXPECT_EQ(Peak(Render(0.5f)), 0.0f);

    // The loops went on running while muted, so they are heard again without another Start.
    AudioSystem::SetListenerVolume(1.0f);
    Render(0.05f);
    EXPECT_GT(Rms(Render(0.5f)), 0.01f);
}

TEST_F(AudioSystemTest, TheMusicAndTheEffectsVolumesEachReachOnlyTheirOwnSounds) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
    music.Start();
    ASSERT_GT(Rms(Render(0.5f)), 0.01f);
    AudioSystem::SetBusVolume(SoundBus::Effects, 0.0f);
    EXPECT_GT(Rms(Render(0.5f)), 0.01f) << "the effects volume leaves the music alone";
    AudioSystem::SetBusVolume(SoundBus::Music, 0.0f);
    // No settling render comes first, unlike with the listener volume: the bus volume has to hold
    // from the first frame mixed.
    EXPECT_EQ(Peak(Render(0.2f)), 0.0f);
    EXPECT_FLOAT_EQ(AudioSystem::BusVolume(SoundBus::Music), 0.0f);

    // The engine hum is an effect: silent at effects 0, heard at effects 1 with the music still off.
    EventInstance engineSound = AudioSystem::CreateInstance(TestSounds::kEngine);
    engineSound.Start();
    EXPECT_EQ(Peak(Render(0.2f)), 0.0f);
    AudioSystem::SetBusVolume(SoundBus::Effects, 2.0f);
    EXPECT_FLOAT_EQ(AudioSystem::BusVolume(SoundBus::Effects), 1.0f) << "clamped to 0…1";
    EXPECT_GT(Rms(Render(0.3f)), 0.001f);
}

TEST_F(AudioSystemTest, StopFadesALoopOutAndOneShotsEndByThemselves) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance engineSound = AudioSystem::CreateInstance(TestSounds::kEngine);
    engineSound.Start();
    Render(0.5f);
    engineSound.Stop();
    // Leaves time for the fade; after it the output has to be exactly 0, not just quiet.
    Render(0.2f);
    EXPECT_EQ(Peak(Render(0.2f)), 0.0f);

    EventInstance impact = AudioSystem::CreateInstance(TestSounds::kImpact);
    impact.Start();
    EXPECT_TRUE(impact.IsPlaying());
    // The impact lasts 0.6 s: it still plays after 0.2 s and is over after 1.2 s, with no call to
    // Stop.
    Render(0.2f);
    EXPECT_TRUE(impact.IsPlaying());
    Render(1.0f);
    EXPECT_FALSE(impact.IsPlaying());
    EXPECT_EQ(Peak(Render(0.1f)), 0.0f);
}

TEST_F(AudioSystemTest, StartingAPlayingLoopAgainKeepsOneVoiceButOneShotsOverlap) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    const struct {
        std::string_view event;
        bool overlaps;
    } rows[] = {{TestSounds::kEngine, false}, {TestSounds::kImpact, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.event);
        EventInstance once = AudioSystem::CreateInstance(row.event);
        once.Start();
        float single = Rms(Render(0.3f));
        once.Stop();
        // Clears the first sound before the second is measured: with the 0.3 s above this makes
        // 0.8 s, longer than the 0.6 s impact, so nothing is left over even if Stop lets a
        // one-shot ring.
        Render(0.5f);

        EventInstance twice = AudioSystem::CreateInstance(row.event);
        twice.Start();
        twice.Start();
        float doubled = Rms(Render(0.3f));
        twice.Stop();
        Render(0.5f);
        // Two equal tones begun on the same frame add in phase, up to twice the RMS, so 1.5 times
        // tells two voices from one with room to spare. A loop started twice has to measure the
        // same as one, within 1 %.
        if (row.overlaps) {
            EXPECT_GT(doubled, single * 1.5f);
        } else {
            EXPECT_NEAR(doubled, single, single * 0.01f);
        }
    }
}

TEST_F(AudioSystemTest, ReleasingAHandleStopsItsLoop) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    {
        EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
        music.Start();
        Render(0.3f);
    }
    // The handle went out of scope without a Stop; this stretch is not measured, to leave room for
    // a fade.
    Render(0.2f);
    EXPECT_EQ(Peak(Render(0.2f)), 0.0f);
}

TEST_F(AudioSystemTest, EmitterSetsParametersBeforePlayAndIsCopiedByEventName) {
    AudioSystem::Initialise(AudioSystem::Device::Null);
    World world;
    GameObject* ship = GameObject::Create("PlayerSounds");
    auto* impact = ship->AddComponent<EventEmitter>(std::string(TestSounds::kImpact));
    auto* music = ship->AddComponent<EventEmitter>(std::string(TestSounds::kMusic));
    // Set before Play, so the strength has to reach the instance ahead of its Start: a tone reads
    // its parameter only once.
    impact->SetParameter(0, 25.0f);
    impact->Play();
    music->Play();
    music->SetParameter(1, 0.0f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(impact->GetParameter(0), 25.0f);

    const std::vector<AudioCall>& log = AudioSystem::CallLog();
    ASSERT_GE(log.size(), 3u);
    // The first three entries all belong to the impact. Had the emitters made their instances when
    // they were added, the music's Create would stand among them.
    EXPECT_EQ(log[0].kind, Kind::Create);
    EXPECT_EQ(log[1].kind, Kind::SetParameter);
    EXPECT_EQ(log[1].event, "impact");
    EXPECT_FLOAT_EQ(log[1].value, 25.0f);
    EXPECT_EQ(log[2].kind, Kind::Start);
    EXPECT_EQ(log[2].event, "impact");

    // The music is playing when it is copied, yet the copy takes over only the event name and is
    // silent.
    std::unique_ptr<Component> copy = ComponentRegistry::Instance().Copy(*music);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<EventEmitter&>(*copy).eventName, "music");
    EXPECT_FALSE(static_cast<EventEmitter&>(*copy).IsPlaying());

    // Leaves only what the destruction logs: one Release for each of the ship's two emitters.
    AudioSystem::ClearCallLog();
    world.DestroyImmediate(*ship);
    int releases = 0;
    for (const AudioCall& call : AudioSystem::CallLog()) {
        releases += call.kind == Kind::Release ? 1 : 0;
    }
    EXPECT_EQ(releases, 2);
}

TEST_F(AudioSystemTest, MissingOutputDeviceFallsBackToNullWithOneLine) {
    // Has to be set before Initialise, which opens the device. SDL knows no driver of this name,
    // so opening fails on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    AudioSystem::Initialise(AudioSystem::Device::Output);
    EXPECT_EQ(AudioSystem::CurrentDevice(), AudioSystem::Device::Null);
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Warning, "No audio output device"), 1);
    // After the fallback, handles still work and keep track of whether they play, so a game needs
    // no special case for a machine without sound.
    EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
    music.Start();
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioSystemTest, DummyOutputDeviceMixesOnItsOwnThread) {
    // SDL's dummy driver takes the sound without any hardware, so the real output path also runs
    // on a machine with no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::Initialise(AudioSystem::Device::Output);
    ASSERT_EQ(AudioSystem::CurrentDevice(), AudioSystem::Device::Output);
    EventInstance music = AudioSystem::CreateInstance(TestSounds::kMusic);
    EventInstance engineSound = AudioSystem::CreateInstance(TestSounds::kEngine);
    music.Start();
    engineSound.Start();
    // Changes while the audio thread mixes; waits only until it has mixed something (no time limit
    // is asserted: the loop gives up after a generous while).
    for (int i = 0; i < 1000 && AudioSystem::FramesRendered() < AudioSystem::kSampleRate / 4; ++i) {
        engineSound.SetParameter(0, 100.0f + static_cast<float>(i % 300));
        // This handle is released at the end of each round while its 0.6 s tone may still be
        // sounding, so releases also meet the audio thread at work.
        EventInstance impact = AudioSystem::CreateInstance(TestSounds::kImpact);
        impact.Start();
        AudioSystem::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(AudioSystem::FramesRendered(), 0);
    music.Stop();
    // The engine sound is still playing and both handles still exist, so their destructors run
    // after the system has shut down. TearDown then calls Shutdown a second time.
    AudioSystem::Shutdown();
}

TEST_F(AudioSystemTest, ABurstOfImpactsIsCappedAndRingsOut) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance impact = AudioSystem::CreateInstance(TestSounds::kImpact);
    impact.SetParameter(0, 40.0f);
    // All the starts come before any rendering, so no voice can end in between; 200 has to be at
    // least Mixer::kMaxVoices for the cap to be reached.
    for (int hit = 0; hit < 200; ++hit) {
        impact.Start();
    }
    std::vector<float> burst = Render(0.1f);
    EXPECT_EQ(AudioSystem::ActiveVoices(), Mixer::kMaxVoices);
    // At strength 40 each tone has an amplitude of 0.08 and all of them start in phase, so plain
    // addition of just 20 would pass 1.5. The mix has to stay within 1 all the same.
    for (float sample : burst) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::fabs(sample), 1.0f);
    }
    Render(1.0f);
    EXPECT_EQ(AudioSystem::ActiveVoices(), 0);
    EXPECT_FALSE(impact.IsPlaying());
}

// A folder that is not there fails at once; a full disk only when the short file leaves the stream's buffer.
TEST(WavFileTest, AFileThatCannotBeWrittenIsAClearError) {
    std::vector<float> samples(10, 0.0f);
    for (const std::string path : {"/nonexistent-folder/x.wav", "/dev/full"}) {
        SCOPED_TRACE(path);
        // A Linux device on which every write fails as if the disk were full; where it is missing
        // or not writable, this row is skipped.
        if (path == "/dev/full" && access("/dev/full", W_OK) != 0) {
            continue;
        }
        LogCapture capture;
        EXPECT_FALSE(WriteWav(path, samples, 2, 48000));
        EXPECT_EQ(capture.Count(Log::Level::Error, path + ": cannot write the sound file"), 1);
    }
}
