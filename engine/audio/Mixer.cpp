/*
 * Mixes the playing voices into a stereo buffer, steered by commands from another thread. The
 * setters only queue a command; Render swaps the queue out, applies it in posting order and then
 * mixes, so a change is heard from the start of the next Render. Finished slots travel back
 * through _ended until CollectEnded frees them. _mutex guards _posted and _ended, while the slots,
 * scratch buffer and volumes belong to the rendering thread and need no lock.
 */
#include <engine/audio/Mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kChunkFrames = 256;
// Room for every voice plus a full render's worth of starts, so the audio thread never grows a vector.
constexpr std::size_t kReservedVoices = 2 * Mixer::kMaxVoices;

// Linear up to the knee, then bends smoothly toward full scale: loud pile-ups never wrap or clip hard.
float SoftLimit(float sample) {
    constexpr float kKnee = 0.8f;
    float magnitude = std::fabs(sample);
    if (magnitude <= kKnee) {
        return sample;
    }
    // The curve leaves the knee with slope 1, so there is no kink. A sample of 1.0 gives over = 1
    // and comes out as 0.8 + 0.2 * tanh(1), about 0.95.
    float over = (magnitude - kKnee) / (1.0f - kKnee);
    return std::copysign(kKnee + (1.0f - kKnee) * std::tanh(over), sample);
}

} // namespace

Mixer::Mixer(float sampleRate) : _sampleRate(sampleRate) {
    _posted.reserve(kReservedVoices);
    _taken.reserve(kReservedVoices);
    _slots.reserve(kReservedVoices);
    _ended.reserve(kReservedVoices);
    _scratch.resize(kChunkFrames * 2);
}

Mixer::~Mixer() = default;

void Mixer::Start(int instance, std::unique_ptr<Voice> voice, std::shared_ptr<std::atomic<int>> playing, SoundBus bus) {
    Command command;
    command.kind = Command::Kind::Start;
    command.instance = instance;
    command.index = static_cast<int>(bus);
    command.voice = std::move(voice);
    command.playing = std::move(playing);
    // Counted at posting, not when the command is applied, so the instance has a live voice as
    // soon as Start returns. Each count is taken back once, by Apply when it drops the start or by
    // RenderChunk when the voice ends.
    command.playing->fetch_add(1, std::memory_order_relaxed);
    Post(std::move(command));
}

void Mixer::Stop(int instance) {
    Command command;
    command.kind = Command::Kind::Stop;
    command.instance = instance;
    Post(std::move(command));
}

void Mixer::SetParameter(int instance, int index, float value) {
    Command command;
    command.kind = Command::Kind::SetParameter;
    command.instance = instance;
    command.index = index;
    command.value = value;
    Post(std::move(command));
}

void Mixer::SetListenerVolume(float volume) {
    Command command;
    command.kind = Command::Kind::ListenerVolume;
    command.value = volume;
    Post(std::move(command));
}

void Mixer::SetBusVolume(SoundBus bus, float volume) {
    Command command;
    command.kind = Command::Kind::BusVolume;
    command.index = static_cast<int>(bus);
    command.value = volume;
    Post(std::move(command));
}

void Mixer::CollectEnded() {
    std::vector<Slot> ended;
    {
        std::lock_guard lock(_mutex);
        if (_ended.empty()) {
            return;
        }
        // The swap leaves _ended without capacity, so it is reserved again under the same lock,
        // before the audio thread can push to it.
        ended.swap(_ended);
        _ended.reserve(kReservedVoices);
    }
    // The voices are freed here, on the main thread, when `ended` goes.
}

void Mixer::Post(Command command) {
    std::lock_guard lock(_mutex);
    _posted.push_back(std::move(command));
}

void Mixer::Apply(Command& command) {
    switch (command.kind) {
    case Command::Kind::Start: {
        Slot slot;
        slot.instance = command.instance;
        slot.voice = std::move(command.voice);
        slot.playing = std::move(command.playing);
        slot.bus = static_cast<SoundBus>(command.index);
        // A dropped voice still goes through _ended, so that it is freed on the main thread.
        // Stopped voices hold their slot until RenderChunk removes them, so a Stop just ahead in
        // the queue makes no room for this start.
        if (static_cast<int>(_slots.size()) >= kMaxVoices) {
            slot.playing->fetch_sub(1, std::memory_order_relaxed);
            std::lock_guard lock(_mutex);
            _ended.push_back(std::move(slot));
        } else {
            _slots.push_back(std::move(slot));
        }
        break;
    }
    case Command::Kind::Stop:
        // Only marks the slots present now; RenderChunk does the fading. A Start queued after the
        // Stop gets a fresh slot at full gain, even for the same instance.
        for (Slot& slot : _slots) {
            if (slot.instance == command.instance) {
                slot.stopping = true;
            }
        }
        break;
    case Command::Kind::SetParameter:
        for (Slot& slot : _slots) {
            if (slot.instance == command.instance) {
                slot.voice->SetParameter(command.index, command.value);
            }
        }
        break;
    case Command::Kind::ListenerVolume:
        _volumeTarget = std::clamp(command.value, 0.0f, 1.0f);
        break;
    case Command::Kind::BusVolume:
        if (command.index >= 0 && command.index < static_cast<int>(SoundBus::Count)) {
            _busVolume[static_cast<std::size_t>(command.index)] = std::clamp(command.value, 0.0f, 1.0f);
        }
        break;
    }
}

void Mixer::Render(float* stereo, int frames) {
    {
        std::lock_guard lock(_mutex);
        // _taken was cleared at the end of the previous Render, so the posting side gets back an
        // empty vector that keeps its capacity.
        _taken.swap(_posted);
    }
    for (Command& command : _taken) {
        Apply(command);
    }
    // Commands still own voices that were moved out; clearing keeps the capacity for the next swap.
    _taken.clear();

    // _scratch holds a single chunk, so longer requests are split: 600 frames become 256, 256 and
    // 88.
    for (int done = 0; done < frames; done += kChunkFrames) {
        RenderChunk(stereo + static_cast<std::ptrdiff_t>(done) * 2, std::min(kChunkFrames, frames - done));
    }
    _framesRendered.fetch_add(frames, std::memory_order_relaxed);
    _activeVoices.store(static_cast<int>(_slots.size()), std::memory_order_relaxed);
}

void Mixer::RenderChunk(float* stereo, int frames) {
    std::fill(stereo, stereo + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    // Gain lost per frame: at 48000 Hz this is 1/3840, so a fade from full gain spans about 15
    // chunks of 256 frames.
    const float fadeStep = 1.0f / (kStopFadeSeconds * _sampleRate);
    bool anyEnded = false;
    for (Slot& slot : _slots) {
        // Voices add to the buffer they are given, so it must be zeroed for each one. Rendering
        // apart from the mix lets gain and bus volume act on this voice alone.
        std::fill(_scratch.begin(), _scratch.begin() + frames * 2, 0.0f);
        bool alive = slot.voice->Render(_scratch.data(), frames);
        const float bus = _busVolume[static_cast<std::size_t>(slot.bus)];
        for (int i = 0; i < frames; ++i) {
            if (slot.stopping) {
                slot.gain = std::max(0.0f, slot.gain - fadeStep);
            }
            stereo[2 * i] += _scratch[2 * i] * slot.gain * bus;
            stereo[2 * i + 1] += _scratch[2 * i + 1] * slot.gain * bus;
        }
        // Zero gain is the mark the sweep below looks for, so a voice that ended by itself is
        // forced to it too. Its last samples are already in the mix.
        if (!alive || slot.gain <= 0.0f) {
            slot.stopping = true;
            slot.gain = 0.0f;
            anyEnded = true;
        }
    }
    if (anyEnded) {
        std::lock_guard lock(_mutex);
        for (Slot& slot : _slots) {
            if (slot.gain <= 0.0f) {
                // The count must drop before the move, which empties slot.playing. The move also
                // nulls slot.voice, and that is how erase_if recognises the slots to remove.
                slot.playing->fetch_sub(1, std::memory_order_relaxed);
                _ended.push_back(std::move(slot));
            }
        }
        std::erase_if(_slots, [](const Slot& slot) { return slot.voice == nullptr; });
    }

    // Moves the volume a little each frame, so a change does not click: at 48000 Hz the step is
    // 1/480, and going from 1 to 0.5 takes about 240 frames. The limiter comes after the volume,
    // so it acts on the level actually sent out.
    const float volumeStep = 1.0f / (kVolumeRampSeconds * _sampleRate);
    for (int i = 0; i < frames; ++i) {
        if (_volume < _volumeTarget) {
            _volume = std::min(_volumeTarget, _volume + volumeStep);
        } else if (_volume > _volumeTarget) {
            _volume = std::max(_volumeTarget, _volume - volumeStep);
        }
        stereo[2 * i] = SoftLimit(stereo[2 * i] * _volume);
        stereo[2 * i + 1] = SoftLimit(stereo[2 * i + 1] * _volume);
    }
}

} // namespace engine
