#pragma once

#include <engine/core/GameObject.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// The game's resources by path, like "game_data", "Tracks/canyon" or "ContinuousCar". A path names a
// file under the assets folder (its extension may be left out) or something registered in code under
// that name. Every path stays inside the assets folder: an absolute path, a ".." part or a symbolic link
// leading out is refused with one error line and an empty result.
class Resources {
public:
    // Builds a template with GameObject::CreateTemplate (children included) and returns its root.
    using TemplateBuilder = std::function<GameObject*()>;

    // The assets folder: the last SetAssetsRoot (the game's --assets option), else $HALVANE_ASSETS_DIR,
    // else the assets/ folder of the source tree. An empty path drops the earlier SetAssetsRoot.
    static void SetAssetsRoot(std::filesystem::path root);
    static std::filesystem::path AssetsRoot();

    // The file's text: `path` itself, else path + ".json", else path + ".txt".
    static std::optional<std::string> LoadText(std::string_view path);

    // Registers the template `path` stands for; it is built on first use, once per world.
    static void RegisterTemplate(std::string path, TemplateBuilder builder);
    // The template `path` names: a registered one, else the object tree of path + ".json" (see
    // ObjectTree.h), loaded once per world. Instantiate it to use it. Null after one error line.
    static GameObject* Load(std::string_view path);
    // Every template directly in `folder`: its object-tree files and the templates registered under it,
    // ordered by path. Files that fail to load are reported and left out.
    static std::vector<GameObject*> LoadAll(std::string_view folder);

    // Resources that are not objects (materials, meshes, …), made by `factory` on first use and then
    // shared.
    template <typename T>
    static void RegisterAsset(std::string path, std::function<std::shared_ptr<T>()> factory) {
        RegisterAssetOfType(std::move(path), typeid(T), [factory] { return std::shared_ptr<void>(factory()); });
    }
    template <typename T>
    static std::shared_ptr<T> LoadAsset(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAssetOfType(path, typeid(T)));
    }

    // The file `path` names inside the assets folder (it need not exist); nothing, after one error line,
    // for a path that would leave the folder.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    // Forgets loaded templates and shared assets (registrations stay), so that the next use builds
    // them again.
    static void ClearCache();

private:
    static void RegisterAssetOfType(std::string path, std::type_index type,
                                    std::function<std::shared_ptr<void>()> factory);
    static std::shared_ptr<void> LoadAssetOfType(std::string_view path, std::type_index type);
};

} // namespace engine
