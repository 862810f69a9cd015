/*
 * Holds the process-wide audio state behind the static AudioSystem calls and the EventInstance
 * handles. Registered event descriptions are shared with the instance records made from them, and
 * a handle carries only an integer id that is looked up on each call. Calls update the record and
 * the call log first and then reach the mixer if there is one, so with the Null device the
 * bookkeeping goes on without sound. With an output device, SDL's audio thread pulls frames
 * through a callback that touches the mixer alone, so the device must close before the mixer is
 * destroyed.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/audio/Mixer.h>
#include <engine/log/Log.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// Holds the description by shared pointer, so an instance keeps the one it was created with even
// when RegisterEvent later replaces that name.
struct InstanceRecord {
    std::shared_ptr<const SoundEventDescription> event;
    std::vector<float> parameters;
    // Handed to the mixer with each voice. Shared ownership lets the counter outlive this record
    // when a one-shot rings on after Release.
    std::shared_ptr<std::atomic<int>> playing = std::make_shared<std::atomic<int>>(0);
    bool loopStarted = false;
};

struct State {
    bool initialised = false;
    AudioSystem::Device device = AudioSystem::Device::Null;
    std::vector<std::shared_ptr<const SoundEventDescription>> events;
    std::unordered_map<int, InstanceRecord> instances;
    // Starts at 1 because 0 marks an empty handle. Neither Shutdown nor Initialise resets it, so a
    // handle left from an earlier session can't match a new instance.
    int nextInstance = 1;
    std::unique_ptr<Mixer> mixer;
    SDL_AudioDeviceID outputDevice = 0;
    // True only when OpenOutput started SDL's audio subsystem itself; one that was already running
    // is left running.
    bool ownsAudioSubsystem = false;
    float listenerVolume = 1.0f;
    std::array<float, static_cast<std::size_t>(SoundBus::Count)> busVolume{1.0f, 1.0f};
    std::vector<AudioCall> log;
    std::set<std::pair<std::string, std::string>, std::less<>> warned;

    // The destructor body runs before the members are destroyed, so the callback has stopped by
    // the time the mixer goes.
    ~State() { CloseOutput(); }

    void CloseOutput() {
        if (outputDevice != 0) {
            // Waits for a running callback to finish, so the mixer can go after it.
            SDL_CloseAudioDevice(outputDevice);
            outputDevice = 0;
        }
        if (ownsAudioSubsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsAudioSubsystem = false;
        }
    }
};

State& S() {
    static State state;
    return state;
}

// Falls back to the Null device when nothing was initialised, so queries and CreateInstance work
// at any time. Code that must not trigger this calls S() instead.
State& Ready() {
    State& s = S();
    if (!s.initialised) {
        AudioSystem::Initialise(AudioSystem::Device::Null);
    }
    return s;
}

// At the limit the older half is dropped in one go, which keeps the shifting of entries rare. With
// a limit of 8, the ninth call removes 4 entries and leaves 5.
void Record(AudioCall call) {
    std::vector<AudioCall>& log = S().log;
    if (log.size() >= AudioSystem::kCallLogLimit) {
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2));
    }
    log.push_back(std::move(call));
}

// The set accepts each pair of event and parameter once until Initialise clears it. Names arrive
// in quotes and indices bare, so a parameter named 3 and index 3 are warned about separately.
void WarnOnce(const std::string& event, const std::string& what) {
    if (S().warned.emplace(event, what).second) {
        Log::Warning("Sound event \"{0}\" has no parameter {1}", event, what);
    }
}

// Runs on SDL's audio thread. The length is in bytes and a stereo float frame takes 8, so a buffer
// of 4096 bytes asks for 512 frames.
void MixCallback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->Render(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

// The sound libraries under SDL write a page of diagnostics to stderr when a machine has no sound card.
// SDL's own error text is logged in one line instead, so their output is silenced while the device opens
// (on the main thread, before the audio thread exists).
class QuietStandardError {
public:
    QuietStandardError() {
        // Text buffered so far must reach the real stderr before the descriptor is redirected.
        std::fflush(stderr);
        _saved = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy stderr could not be restored, so it is then left as it is.
        if (_saved >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~QuietStandardError() {
        if (_saved >= 0) {
            // Pushes out what was buffered during the silence while the descriptor still points at
            // /dev/null.
            std::fflush(stderr);
            dup2(_saved, STDERR_FILENO);
            close(_saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int _saved = -1;
};

// The mixer must already exist, since its raw pointer goes to the callback. On failure no device
// stays open, and a subsystem started here is shut down again.
bool OpenOutput(State& s) {
    QuietStandardError quiet;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        s.ownsAudioSubsystem = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioSystem::kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    // About 10 ms at 48 kHz: short enough that a boost sounds with the boost.
    wanted.samples = 512;
    wanted.callback = MixCallback;
    wanted.userdata = s.mixer.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, so the mixer always runs at 48 kHz.
    s.outputDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (s.outputDevice == 0) {
        s.CloseOutput();
        return false;
    }
    // SDL opens devices paused; the callback begins to run from here.
    SDL_PauseAudioDevice(s.outputDevice, 0);
    return true;
}

// Returns null for 0, for released ids and for ids from before a Shutdown. The pointer survives
// insertions into the map, but not the erasure of its own record.
InstanceRecord* Find(int id) {
    auto found = S().instances.find(id);
    return found == S().instances.end() ? nullptr : &found->second;
}

} // namespace

// A repeated call shuts down first, which drops the instances, while registered events survive. If
// the output can't be opened the system carries on as Null, which CurrentDevice then reports.
void AudioSystem::Initialise(Device device) {
    State& s = S();
    if (s.initialised) {
        Shutdown();
    }
    s.initialised = true;
    s.log.clear();
    s.warned.clear();
    s.listenerVolume = 1.0f;
    s.busVolume = {1.0f, 1.0f};
    s.device = device;
    if (device != Device::Null) {
        s.mixer = std::make_unique<Mixer>(static_cast<float>(kSampleRate));
    }
    if (device == Device::Output) {
        if (OpenOutput(s)) {
            const char* driver = SDL_GetCurrentAudioDriver();
            Log::Info("Audio output: {0}", driver != nullptr ? driver : "?");
        } else {
            Log::Warning("No audio output device ({0}); the game plays silently", SDL_GetError());
            s.mixer.reset();
            s.device = Device::Null;
        }
    }
}

// The device closes first, because the callback uses the mixer. Handles that outlive this become
// inert, as their ids are no longer found.
void AudioSystem::Shutdown() {
    State& s = S();
    s.CloseOutput();
    s.mixer.reset();
    s.instances.clear();
    s.initialised = false;
}

bool AudioSystem::IsInitialised() {
    return S().initialised;
}
AudioSystem::Device AudioSystem::CurrentDevice() {
    return Ready().device;
}
float AudioSystem::SampleRate() {
    return static_cast<float>(kSampleRate);
}

// A known name is replaced in place, so it keeps its position in EventNames. Registering does not
// initialise audio.
void AudioSystem::RegisterEvent(SoundEventDescription description) {
    State& s = S();
    auto shared = std::make_shared<const SoundEventDescription>(std::move(description));
    auto existing =
        std::find_if(s.events.begin(), s.events.end(), [&](const auto& event) { return event->name == shared->name; });
    if (existing != s.events.end()) {
        *existing = std::move(shared);
    } else {
        s.events.push_back(std::move(shared));
    }
}

bool AudioSystem::HasEvent(std::string_view name) {
    const auto& events = Ready().events;
    return std::any_of(events.begin(), events.end(), [name](const auto& event) { return event->name == name; });
}

std::vector<std::string> AudioSystem::EventNames() {
    std::vector<std::string> names;
    for (const auto& event : Ready().events) {
        names.push_back(event->name);
    }
    return names;
}

EventInstance AudioSystem::CreateInstance(std::string_view eventName) {
    State& s = Ready();
    auto found = std::find_if(s.events.begin(), s.events.end(),
                              [eventName](const auto& event) { return event->name == eventName; });
    if (found == s.events.end()) {
        Log::Error("Sound event not found: {0}", eventName);
        return EventInstance();
    }
    int id = s.nextInstance++;
    InstanceRecord record;
    record.event = *found;
    // Values are stored in the description's order, which lets a position found by name serve as
    // the index here.
    for (const SoundParameter& parameter : record.event->parameters) {
        record.parameters.push_back(parameter.defaultValue);
    }
    s.instances.emplace(id, std::move(record));
    Record({AudioCall::Kind::Create, std::string(eventName), id});
    return EventInstance(id);
}

void AudioSystem::SetListenerVolume(float volume) {
    State& s = Ready();
    s.listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    Record({AudioCall::Kind::ListenerVolume, {}, 0, -1, s.listenerVolume});
    if (s.mixer) {
        s.mixer->SetListenerVolume(s.listenerVolume);
    }
}

float AudioSystem::ListenerVolume() {
    return Ready().listenerVolume;
}

// An index past the array, such as SoundBus::Count, is ignored. Unlike the listener volume, a bus
// change is not logged.
void AudioSystem::SetBusVolume(SoundBus bus, float volume) {
    State& s = Ready();
    auto index = static_cast<std::size_t>(bus);
    if (index >= s.busVolume.size()) {
        return;
    }
    s.busVolume[index] = std::clamp(volume, 0.0f, 1.0f);
    if (s.mixer) {
        s.mixer->SetBusVolume(bus, s.busVolume[index]);
    }
}

float AudioSystem::BusVolume(SoundBus bus) {
    auto index = static_cast<std::size_t>(bus);
    return index < Ready().busVolume.size() ? Ready().busVolume[index] : 0.0f;
}

// The buffer must hold two floats per frame. On another device it is filled with silence, so the
// caller never reads stale samples.
void AudioSystem::RenderOffline(float* stereo, int frames) {
    State& s = Ready();
    if (s.device != Device::Offline) {
        Log::Error("RenderOffline needs the offline audio device");
        std::fill(stereo, stereo + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
        return;
    }
    // The mixer exists here, since Initialise makes one for every device but Null and only a
    // failed output drops it.
    s.mixer->Render(stereo, frames);
    s.mixer->CollectEnded();
}

std::int64_t AudioSystem::FramesRendered() {
    State& s = Ready();
    return s.mixer ? s.mixer->FramesRendered() : 0;
}

int AudioSystem::ActiveVoices() {
    State& s = Ready();
    return s.mixer ? s.mixer->ActiveVoices() : 0;
}

void AudioSystem::Update() {
    // Uses S() rather than Ready(), so a regular update never initialises audio by itself.
    if (State& s = S(); s.initialised && s.mixer) {
        s.mixer->CollectEnded();
    }
}

// Refers to the live log: later calls add to it, trim it or clear it. It stays readable after
// Shutdown.
const std::vector<AudioCall>& AudioSystem::CallLog() {
    return S().log;
}
void AudioSystem::ClearCallLog() {
    S().log.clear();
}

// --- EventInstance ---

EventInstance::~EventInstance() {
    Release();
}

EventInstance::EventInstance(EventInstance&& other) noexcept : _id(std::exchange(other._id, 0)) {}

// Releases the instance held so far, stopping its loop, before taking over the other's id. Without
// the self check, a self-move would release the instance and leave the handle empty.
EventInstance& EventInstance::operator=(EventInstance&& other) noexcept {
    if (this != &other) {
        Release();
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

const std::string& EventInstance::EventName() const {
    static const std::string kNone;
    const InstanceRecord* record = Find(_id);
    return record != nullptr ? record->event->name : kNone;
}

// Each start of a one-shot asks for another voice, so they can overlap. Starting a running loop is
// logged but changes nothing else. The voice is built from the current parameter values, including
// those set before the start.
void EventInstance::Start() {
    InstanceRecord* record = Find(_id);
    if (record == nullptr) {
        return;
    }
    State& s = S();
    Record({AudioCall::Kind::Start, record->event->name, _id});
    if (!record->event->oneShot) {
        if (record->loopStarted) {
            return;
        }
        record->loopStarted = true;
    }
    if (s.mixer && record->event->createVoice) {
        s.mixer->CollectEnded();
        s.mixer->Start(_id, record->event->createVoice(s.mixer->SampleRate(), record->parameters), record->playing,
                       record->event->bus);
    }
}

void EventInstance::Stop() {
    InstanceRecord* record = Find(_id);
    if (record == nullptr) {
        return;
    }
    Record({AudioCall::Kind::Stop, record->event->name, _id});
    // Lets the next Start create a fresh voice for a loop.
    record->loopStarted = false;
    if (S().mixer) {
        S().mixer->Stop(_id);
    }
}

// A loop reports its start flag, even with no mixer. A one-shot reports its voice counter, which
// stays at 0 without a mixer. Relaxed order is enough, as no other data is read on the strength of
// the count.
bool EventInstance::IsPlaying() const {
    const InstanceRecord* record = Find(_id);
    if (record == nullptr) {
        return false;
    }
    return record->event->oneShot ? record->playing->load(std::memory_order_relaxed) > 0 : record->loopStarted;
}

void EventInstance::SetParameter(int index, float value) {
    InstanceRecord* record = Find(_id);
    if (record == nullptr) {
        return;
    }
    // Logged before the range check, so calls with a bad index show up in the log too.
    Record({AudioCall::Kind::SetParameter, record->event->name, _id, index, value});
    if (index < 0 || index >= static_cast<int>(record->parameters.size())) {
        WarnOnce(record->event->name, std::to_string(index));
        return;
    }
    // Kept in the record even when nothing sounds, so that the next Start passes it to the new
    // voice.
    record->parameters[static_cast<std::size_t>(index)] = value;
    if (S().mixer) {
        S().mixer->SetParameter(_id, index, value);
    }
}

// Turns the name into its position and leaves the rest to the index overload, which also logs the
// call. With parameters "a" and "b", "b" becomes index 1. An unknown name is logged here with
// index -1.
void EventInstance::SetParameter(std::string_view name, float value) {
    InstanceRecord* record = Find(_id);
    if (record == nullptr) {
        return;
    }
    const auto& parameters = record->event->parameters;
    auto found = std::find_if(parameters.begin(), parameters.end(),
                              [name](const SoundParameter& parameter) { return parameter.name == name; });
    if (found == parameters.end()) {
        Record({AudioCall::Kind::SetParameter, record->event->name, _id, -1, value});
        WarnOnce(record->event->name, "\"" + std::string(name) + "\"");
        return;
    }
    SetParameter(static_cast<int>(found - parameters.begin()), value);
}

float EventInstance::GetParameter(int index) const {
    const InstanceRecord* record = Find(_id);
    if (record == nullptr || index < 0 || index >= static_cast<int>(record->parameters.size())) {
        return 0.0f;
    }
    return record->parameters[static_cast<std::size_t>(index)];
}

// May be called repeatedly, since the id becomes 0. The log entry comes before the erase because
// the event's name is reached through the record.
void EventInstance::Release() {
    if (_id == 0) {
        return;
    }
    State& s = S();
    if (InstanceRecord* record = Find(_id)) {
        Record({AudioCall::Kind::Release, record->event->name, _id});
        // A loop with no handle left could never be stopped; one-shots ring out.
        if (!record->event->oneShot && s.mixer) {
            s.mixer->Stop(_id);
        }
        s.instances.erase(_id);
    }
    _id = 0;
}

} // namespace engine
