#include <engine/core/GameObject.h>
#include <engine/files/SafeFile.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <ui/menus/MenuSprites.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace ui {

namespace {

struct SpriteState {
    MenuSprites::Painter painter;
    std::filesystem::path generatedFolder;
    std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> loaded;
};

SpriteState& State() {
    static SpriteState state;
    return state;
}

// The PNG of `path` under the assets folder, else under the generated pictures' folder (menu paths are
// relative and never climb out of it).
struct FoundFile {
    std::filesystem::path file;
    // Made by the game itself, in the player's data folder, rather than shipped.
    bool generated = false;
};

std::optional<FoundFile> FindFile(std::string_view path) {
    std::error_code error;
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(std::string(path) + ".png");
    if (file && std::filesystem::is_regular_file(*file, error)) {
        return FoundFile{*file, false};
    }
    std::filesystem::path relative(std::string(path) + ".png");
    const std::filesystem::path& generated = State().generatedFolder;
    if (generated.empty() || relative.is_absolute() ||
        std::find(relative.begin(), relative.end(), "..") != relative.end()) {
        return std::nullopt;
    }
    if (engine::SafeFile::RegularFileSize(generated / relative)) {
        return FoundFile{generated / relative, true};
    }
    return std::nullopt;
}

std::shared_ptr<engine::Texture> LoadFile(std::string_view path) {
    std::optional<FoundFile> found = FindFile(path);
    if (!found) {
        return nullptr;
    }
    // The game's own pictures are never larger than it films them, and never reached through a link.
    engine::PictureLimits limits;
    if (found->generated) {
        limits = engine::PictureLimits{MenuSprites::kLargestGeneratedSide, false};
    }
    try {
        return std::make_shared<engine::Texture>(engine::Texture::LoadFromFile(found->file, limits));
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

void MenuSprites::SetGeneratedFolder(std::filesystem::path folder) {
    State().generatedFolder = std::move(folder);
    ClearCache();
}

void MenuSprites::ClearCache() {
    State().loaded.clear();
}

} // namespace ui
