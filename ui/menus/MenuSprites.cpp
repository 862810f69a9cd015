#include <engine/core/GameObject.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <ui/menus/MenuSprites.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace ui {

namespace {

struct SpriteState {
    MenuSprites::Painter painter;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> loaded;
};

SpriteState& State() {
    static SpriteState state;
    return state;
}

std::shared_ptr<engine::Texture> LoadFile(std::string_view path) {
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(std::string(path) + ".png");
    std::error_code error;
    if (!file || !std::filesystem::is_regular_file(*file, error)) {
        return nullptr;
    }
    try {
        return std::make_shared<engine::Texture>(engine::Texture::LoadFromFile(*file));
    } catch (const std::runtime_error& failure) {
        engine::Log::Error("{0}", failure.what());
        return nullptr;
    }
}

} // namespace

std::shared_ptr<engine::Texture> MenuSprites::Load(std::string_view path) {
    SpriteState& state = State();
    if (auto found = state.loaded.find(path); found != state.loaded.end()) {
        return found->second;
    }
    std::shared_ptr<engine::Texture> texture = LoadFile(path);
    if (texture == nullptr && state.painter) {
        texture = state.painter(path);
    }
    if (texture != nullptr) {
        texture->name = std::string(path);
    }
    state.loaded.emplace(std::string(path), texture);
    return texture;
}

void MenuSprites::SetPainter(Painter painter) {
    State().painter = std::move(painter);
    ClearCache();
}

void MenuSprites::ClearCache() {
    State().loaded.clear();
}

} // namespace ui
