#include <engine/audio/AudioSystem.h>
#include <ship/ShipSounds.h>

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;
using ship::ShipSounds;

namespace {

// One device buffer (512 frames, 10.7 ms at 48 kHz) of a race in full flight: music, the engine hum
// changing level every buffer, and a boost and an impact ringing. The audio thread must stay far
// below the buffer's length.
void BM_MixRaceBuffer(benchmark::State& state) {
    ship::RegisterShipSounds();
    AudioSystem::Initialise(AudioSystem::Device::Offline);
    EventInstance music = AudioSystem::CreateInstance(ShipSounds::kMusic);
    EventInstance hum = AudioSystem::CreateInstance(ShipSounds::kEngine);
    EventInstance boost = AudioSystem::CreateInstance(ShipSounds::kBoost);
    EventInstance impact = AudioSystem::CreateInstance(ShipSounds::kImpact);
    music.SetParameter(0, 1.0f);
    music.Start();
    hum.Start();
    std::vector<float> buffer(512 * 2);
    int frame = 0;
    for (auto _ : state) {
        hum.SetParameter(0, 100.0f + static_cast<float>(frame % 240));
        // A fresh boost and impact every 1.3 s keeps one of each ringing most of the time.
        if (frame % 120 == 0) {
            boost.Start();
            impact.Start();
        }
        AudioSystem::RenderOffline(buffer.data(), 512);
        benchmark::DoNotOptimize(buffer.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * 512);
    AudioSystem::Shutdown();
}
BENCHMARK(BM_MixRaceBuffer)->Unit(benchmark::kMicrosecond);

} // namespace
