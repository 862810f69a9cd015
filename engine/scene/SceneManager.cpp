#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/FrameLoop.h>

#include <memory>
#include <optional>
#include <unordered_map>

namespace engine {

namespace {

struct State {
    std::unordered_map<std::string, SceneManager::Builder> builders;
    std::string active;
    std::optional<std::string> pending;
    bool loading = false;
    // Lives inside the FrameStart system of the loop that carries out pending loads; expires with
    // that loop, so a later loop gets its own system.
    std::weak_ptr<const FrameLoop*> hookedLoop;
};

State& TheState() {
    static State state;
    return state;
}

void RunLoad(const std::string& name) {
    State& state = TheState();
    auto found = state.builders.find(name);
    if (found == state.builders.end()) {
        // Unregistered since it was asked for: the request was valid then, so say why nothing happens.
        Log::Error("Scene \"{0}\" is not registered; nothing loaded", name);
        return;
    }
    Log::Info("Loading scene \"{0}\"", name);
    World::Current().DestroySceneObjects();
    state.active = name;
    // A copy: the builder may register scenes, which may rehash the table.
    SceneManager::Builder builder = found->second;
    builder();
}

// Carries out pending loads one after another (a builder may ask for the next scene).
void RunPendingLoads() {
    State& state = TheState();
    if (state.loading) {
        return;
    }
    state.loading = true;
    while (state.pending) {
        std::string name = std::move(*state.pending);
        state.pending.reset();
        RunLoad(name);
    }
    state.loading = false;
}

void HookFrameStart(FrameLoop& loop) {
    State& state = TheState();
    std::shared_ptr<const FrameLoop*> hooked = state.hookedLoop.lock();
    if (hooked != nullptr && *hooked == &loop) {
        return;
    }
    auto token = std::make_shared<const FrameLoop*>(&loop);
    state.hookedLoop = token;
    loop.AddSystem(FrameLoop::Phase::FrameStart, [token] {
        // Only the loop that is current; an older loop that still runs does not load scenes.
        if (FrameLoop::Current() == *token) {
            RunPendingLoads();
        }
    });
}

} // namespace

void SceneManager::Register(std::string name, Builder builder) {
    TheState().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    return TheState().builders.contains(std::string(name));
}

void SceneManager::LoadScene(std::string_view name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene \"{0}\" is not registered; the current scene stays", name);
        return;
    }
    State& state = TheState();
    state.pending = std::string(name);
    if (FrameLoop* loop = FrameLoop::Current()) {
        HookFrameStart(*loop);
    } else {
        RunPendingLoads();
    }
}

const std::string& SceneManager::ActiveSceneName() {
    return TheState().active;
}

bool SceneManager::IsLoadPending() {
    return TheState().pending.has_value();
}

} // namespace engine
