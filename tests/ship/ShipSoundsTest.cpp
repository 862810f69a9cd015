/*
 * Renders the ship sounds offline and judges them by measurement: loudness, peak, pitch and
 * brightness. RenderEvent plays one event from a fresh audio system into an interleaved stereo
 * buffer, which Measured or ZeroCrossingsPerSecond then reduces to numbers. Most limits are ratios
 * between two renders, so the sounds can be retuned within them. The audio system is global, so a
 * render has to shut it down before the next one initialises it.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/audio/WavFile.h>
#include <engine/log/Log.h>
#include <ship/ShipSounds.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using ship::ShipSounds;

namespace {

// Finiteness is kept apart from the peak because std::max, as called below, passes over a NaN
// sample and would hide it.
struct Measure {
    float rms = 0.0f;
    float peak = 0.0f;
    bool finite = true;
};

// Both channels are measured together. The start is an index into the interleaved samples, not a
// frame number, and must lie below the size, since the mean divides by what remains.
Measure Measured(const std::vector<float>& samples, std::size_t from = 0) {
    Measure measure;
    double sum = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        float sample = samples[i];
        measure.finite = measure.finite && std::isfinite(sample);
        measure.peak = std::max(measure.peak, std::fabs(sample));
        sum += static_cast<double>(sample) * sample;
    }
    measure.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size() - from)));
    return measure;
}

// Renders one instance of an event alone, with its parameters set before it starts.
std::vector<float> RenderEvent(std::string_view event, const std::vector<float>& parameters, float seconds) {
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance instance = AudioSystem::CreateInstance(event);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        instance.SetParameter(static_cast<int>(i), parameters[i]);
    }
    instance.Start();
    // Two floats per frame, left then right; RenderOffline is given frames, hence the halved size.
    std::vector<float> stereo(static_cast<std::size_t>(seconds * AudioSystem::kSampleRate) * 2);
    AudioSystem::RenderOffline(stereo.data(), static_cast<int>(stereo.size() / 2));
    AudioSystem::Shutdown();
    return stereo;
}

// Crossings of zero per second of the left channel after a gentle low-pass: tracks the hum's pitch.
float ZeroCrossingsPerSecond(const std::vector<float>& stereo, std::size_t fromFrame) {
    float low = 0.0f;
    float lower = 0.0f;
    int crossings = 0;
    float previous = 0.0f;
    // The smoothing factor of a one-pole low-pass at 400 Hz. It runs twice in a row below, so that
    // overtones add few crossings of their own.
    const float coefficient = 1.0f - std::exp(-2.0f * 3.14159265f * 400.0f / AudioSystem::kSampleRate);
    for (std::size_t frame = 0; frame < stereo.size() / 2; ++frame) {
        low += (stereo[2 * frame] - low) * coefficient;
        lower += (low - lower) * coefficient;
        // The filters run from the first frame, but crossings count only after fromFrame, once the
        // sound's start has passed. A pure tone crosses twice per period, so 100 Hz would give 200
        // per second.
        if (frame > fromFrame && (lower > 0.0f) != (previous > 0.0f)) {
            ++crossings;
        }
        previous = lower;
    }
    return static_cast<float>(crossings) /
           (static_cast<float>(stereo.size() / 2 - fromFrame) / static_cast<float>(AudioSystem::kSampleRate));
}

class ShipSoundsTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so the sounds are registered before
    // any of them renders.
    ShipSoundsTest() { ship::RegisterShipSounds(); }
};

} // namespace

TEST_F(ShipSoundsTest, EverySoundIsAudibleAndStaysBelowTheLimiter) {
    // A parameter's place in the list is its index in the event. The minimum applies to the whole
    // render, so any quiet tail counts against a short sound.
    const struct {
        std::string_view event;
        std::vector<float> parameters;
        float seconds;
        float minimumRms;
    } rows[] = {
        {ShipSounds::kEngine, {100.0f}, 3.0f, 0.03f},    {ShipSounds::kEngine, {340.0f}, 3.0f, 0.03f},
        {ShipSounds::kBoost, {}, 1.5f, 0.02f},           {ShipSounds::kImpact, {2.0f}, 0.7f, 0.005f},
        {ShipSounds::kImpact, {80.0f}, 0.7f, 0.03f},     {ShipSounds::kMusic, {0.0f, 0.0f}, 8.0f, 0.02f},
        {ShipSounds::kMusic, {1.0f, 0.0f}, 8.0f, 0.03f}, {ShipSounds::kMusic, {1.0f, 1.0f}, 8.0f, 0.03f},
    };
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "halvane_sounds";
    std::filesystem::create_directories(folder);
    for (const auto& row : rows) {
        std::string name = std::string(row.event);
        for (float parameter : row.parameters) {
            // Scaling by 100 keeps two decimals without a dot in the file name: 2.0 becomes _200.
            name += "_" + std::to_string(static_cast<int>(parameter * 100.0f));
        }
        SCOPED_TRACE(name);
        std::vector<float> stereo = RenderEvent(row.event, row.parameters, row.seconds);
        Measure measure = Measured(stereo);
        EXPECT_TRUE(measure.finite);
        EXPECT_GT(measure.rms, row.minimumRms);
        // The mix limiter bends everything above 0.8; one sound alone must never reach it.
        EXPECT_LT(measure.peak, 0.8f);
        std::string path = (folder / (name + ".wav")).string();
        ASSERT_TRUE(WriteWav(path, stereo, 2, AudioSystem::kSampleRate));
        // A 44-byte header followed by two bytes per sample, with both channels counted in the
        // size.
        EXPECT_EQ(std::filesystem::file_size(path), 44 + stereo.size() * 2);
    }
}

TEST_F(ShipSoundsTest, EngineHumRisesWithTheEngineLevel) {
    // The 24000 are frames to skip, not samples, so the start of the hum is left out of the pitch.
    float rest = ZeroCrossingsPerSecond(RenderEvent(ShipSounds::kEngine, {100.0f}, 2.0f), 24000);
    float fast = ZeroCrossingsPerSecond(RenderEvent(ShipSounds::kEngine, {340.0f}, 2.0f), 24000);
    EXPECT_GT(fast, rest * 1.8f) << rest << " vs " << fast;
}

TEST_F(ShipSoundsTest, EngineLevelChangesGlideWhilePlaying) {
    // RenderEvent sets parameters before the start, so a change during playback needs its own
    // set-up here.
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance hum = AudioSystem::CreateInstance(ShipSounds::kEngine);
    hum.Start();
    std::vector<float> block(4800 * 2);
    // Lets the hum sound at its default level first, so the new level reaches an instance that is
    // already playing.
    AudioSystem::RenderOffline(block.data(), 4800);
    hum.SetParameter(0, 340.0f);
    std::vector<float> stereo(static_cast<std::size_t>(AudioSystem::kSampleRate) * 2 * 2);
    AudioSystem::RenderOffline(stereo.data(), static_cast<int>(stereo.size() / 2));
    AudioSystem::Shutdown();
    // Skips the first of the two seconds, by which time the glide must have arrived.
    float settled = ZeroCrossingsPerSecond(stereo, AudioSystem::kSampleRate);
    float atRest = ZeroCrossingsPerSecond(RenderEvent(ShipSounds::kEngine, {100.0f}, 2.0f), 24000);
    EXPECT_GT(settled, atRest * 1.8f);
    // No step: consecutive samples never jump by more than a small part of full scale.
    float largestStep = 0.0f;
    // Steps by two to stay on the left channel; neighbouring entries belong to different channels.
    for (std::size_t i = 2; i < stereo.size(); i += 2) {
        largestStep = std::max(largestStep, std::fabs(stereo[i] - stereo[i - 2]));
    }
    EXPECT_LT(largestStep, 0.1f);
}

TEST_F(ShipSoundsTest, HarderImpactsThumpLouder) {
    float previous = 0.0f;
    for (float strength : {1.0f, 10.0f, 25.0f, 40.0f}) {
        SCOPED_TRACE(strength);
        float rms = Measured(RenderEvent(ShipSounds::kImpact, {strength}, 0.7f)).rms;
        // Starting from zero, the first strength merely has to be audible; each later one must be
        // 15 percent louder than the one before.
        EXPECT_GT(rms, previous * 1.15f);
        previous = rms;
    }
    // Beyond full strength the thump no longer grows.
    float full = Measured(RenderEvent(ShipSounds::kImpact, {40.0f}, 0.7f)).rms;
    // Ten times full strength may differ by no more than 1 percent.
    float beyond = Measured(RenderEvent(ShipSounds::kImpact, {400.0f}, 0.7f)).rms;
    EXPECT_NEAR(beyond, full, full * 0.01f);
}

TEST_F(ShipSoundsTest, RacingMusicAddsLayersAndLosingDarkensIt) {
    // Three seconds as an index into interleaved samples, so that fade-ins are over. Being
    // constexpr, it can be used in the lambda below without a capture.
    constexpr std::size_t settled = static_cast<std::size_t>(AudioSystem::kSampleRate) * 2 * 3;
    std::vector<float> waiting = RenderEvent(ShipSounds::kMusic, {0.0f, 0.0f}, 9.0f);
    std::vector<float> racing = RenderEvent(ShipSounds::kMusic, {1.0f, 0.0f}, 9.0f);
    std::vector<float> losing = RenderEvent(ShipSounds::kMusic, {1.0f, 1.0f}, 9.0f);
    EXPECT_GT(Measured(racing, settled).rms, Measured(waiting, settled).rms * 1.3f);

    // Brightness: the energy of the sample-to-sample change relative to the signal.
    auto brightness = [](const std::vector<float>& stereo) {
        double change = 0.0;
        double level = 0.0;
        // Starts one frame late so that the sample two places back also lies in the settled part.
        for (std::size_t i = settled + 2; i < stereo.size(); i += 2) {
            double step = stereo[i] - stereo[i - 2];
            change += step * step;
            level += static_cast<double>(stereo[i]) * stereo[i];
        }
        // Both sums grow with the square of the volume, so the ratio ignores loudness: a quieter
        // copy of the same music scores the same.
        return change / level;
    };
    EXPECT_LT(brightness(losing), brightness(racing) * 0.8);
}
