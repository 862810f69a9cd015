/*
 * Turns resource paths into text, templates and shared assets. Each public call that takes a
 * resource path first normalises it, and that form is the key for what is registered or cached in
 * the one `State`. Files are reached through `Resolve`, which confines them to the assets folder,
 * and read by `ReadFile`. `Load` prefers a live cached template, then a registered builder, then a
 * tree file; `LoadAll` gathers paths and passes each to `Load`. Refused paths and missing
 * resources are logged and come back as empty results.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/Resources.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Larger than any track or game-data file by far; anything bigger is not ours.
constexpr std::uintmax_t kLargestFile = 64u << 20;

struct AssetEntry {
    // `std::type_index` has no default constructor, and `operator[]` on the asset table needs an
    // entry it can default-construct.
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> factory;
    std::shared_ptr<void> loaded;
};

struct State {
    std::optional<fs::path> root;
    std::unordered_map<std::string, Resources::TemplateBuilder> builders;
    // Templates are objects of one world; another world builds its own.
    std::map<const World*, std::unordered_map<std::string, WeakRef<GameObject>>> templates;
    std::unordered_map<std::string, AssetEntry> assets;
};

State& TheState() {
    static State state;
    return state;
}

// `path` with "." and empty parts dropped; nothing (after one error line) for an absolute path or one
// with a ".." part.
std::optional<std::string> Normalise(std::string_view path) {
    if (path.empty()) {
        Log::Error("Resource path is empty");
        return std::nullopt;
    }
    if (path.find('\0') != std::string_view::npos) {
        Log::Error("Resource path refused: it contains a NUL character");
        return std::nullopt;
    }
    // Must be tested before the split, which drops empty parts and would turn "/Tracks" into
    // "Tracks".
    if (path.front() == '/') {
        Log::Error("Resource path \"{0}\" refused: absolute paths are not resources (paths are relative to the "
                   "assets folder)",
                   path);
        return std::nullopt;
    }
    std::string normalised;
    std::string_view rest = path;
    // For "./Tracks//canyon/" the parts are ".", "Tracks", "" and "canyon", and the result is
    // "Tracks/canyon".
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part == "..") {
            Log::Error("Resource path \"{0}\" refused: \"..\" would leave the assets folder", path);
            return std::nullopt;
        }
        if (part.empty() || part == ".") {
            continue;
        }
        normalised += (normalised.empty() ? "" : "/") + std::string(part);
    }
    if (normalised.empty()) {
        Log::Error("Resource path \"{0}\" names no resource", path);
        return std::nullopt;
    }
    return normalised;
}

// Resolves links in the root as `Inside` does for the file, so that an assets folder that is
// itself a link still matches.
fs::path CanonicalRoot() {
    std::error_code error;
    fs::path root = fs::weakly_canonical(Resources::AssetsRoot(), error);
    return error ? Resources::AssetsRoot().lexically_normal() : root;
}

// Whether `file` (after following symbolic links) lies inside the assets folder.
bool Inside(const fs::path& file) {
    std::error_code error;
    // The weak form also accepts a file that does not exist yet. A path that cannot be resolved
    // counts as outside.
    fs::path real = fs::weakly_canonical(file, error);
    if (error) {
        return false;
    }
    fs::path root = CanonicalRoot();
    // Whole path parts are compared, not characters: against the root /data/assets, the file
    // /data/assets2/x differs at the last root part and is outside.
    auto [rootEnd, fileEnd] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    // A trailing separator of the root shows up as an empty last part.
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

bool IsFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

// Reads a file already resolved inside the assets folder; `path` names it in messages.
std::optional<std::string> ReadFile(const fs::path& file, std::string_view path) {
    // Checked again although `Resolve` did so, because `LoadText` appends an extension afterwards
    // and the longer name may be a link that leads elsewhere.
    if (!Inside(file)) {
        Log::Error("Resource path \"{0}\" refused: it leads outside the assets folder", path);
        return std::nullopt;
    }
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kLargestFile) {
        Log::Error("Resource \"{0}\" cannot be read: {1}", path,
                   error ? error.message() : std::string("larger than 64 MiB"));
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    // An empty file sets the fail bit of `text`, not of `stream`, so it yields an empty string and
    // not this error.
    if (!stream) {
        Log::Error("Resource \"{0}\" cannot be read", path);
        return std::nullopt;
    }
    return text.str();
}

// A null result, or an object that is not a template, comes back as null, so `Load` caches
// neither.
GameObject* BuildRegistered(const std::string& path, const Resources::TemplateBuilder& builder) {
    GameObject* built = builder();
    if (built == nullptr || !built->IsTemplate()) {
        Log::Error("Resource \"{0}\": its builder made no template", path);
        return nullptr;
    }
    return built;
}

GameObject* LoadTreeFile(const std::string& path) {
    std::string file = path.ends_with(".json") ? path : path + ".json";
    std::optional<fs::path> resolved = Resources::Resolve(file);
    if (!resolved) {
        return nullptr;
    }
    if (!IsFile(*resolved)) {
        Log::Error("Resource not found: \"{0}\" (no template registered under that path and no file {1} in {2})", path,
                   file, Resources::AssetsRoot().string());
        return nullptr;
    }
    std::optional<std::string> text = ReadFile(*resolved, file);
    if (!text) {
        return nullptr;
    }
    // For "Tracks/canyon" the file is "Tracks/canyon.json" and the stem passed on is "canyon".
    return ObjectTree::LoadTemplate(*text, file, fs::path(file).stem().string());
}

} // namespace

// Templates and assets already loaded stay cached; only later file lookups see the new root.
void Resources::SetAssetsRoot(fs::path root) {
    if (root.empty()) {
        TheState().root.reset();
    } else {
        TheState().root = std::move(root);
    }
}

fs::path Resources::AssetsRoot() {
    if (TheState().root) {
        return *TheState().root;
    }
    if (const char* fromEnvironment = std::getenv("HALVANE_ASSETS_DIR");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return HALVANE_DEFAULT_ASSETS_DIR;
}

std::optional<fs::path> Resources::Resolve(std::string_view path) {
    std::optional<std::string> normalised = Normalise(path);
    if (!normalised) {
        return std::nullopt;
    }
    fs::path file = AssetsRoot() / *normalised;
    if (!Inside(file)) {
        Log::Error("Resource path \"{0}\" refused: it leads outside the assets folder", path);
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<fs::path> base = Resolve(path);
    if (!base) {
        return std::nullopt;
    }
    for (const char* extension : {"", ".json", ".txt"}) {
        fs::path candidate = *base;
        candidate += extension;
        if (IsFile(candidate)) {
            // The first file that exists decides: if reading it fails, the other extensions are
            // not tried.
            return ReadFile(candidate, std::string(path) + extension);
        }
    }
    Log::Error("Resource not found: \"{0}\" (no file {0}, {0}.json or {0}.txt in {1})", path, AssetsRoot().string());
    return std::nullopt;
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
    if (std::optional<std::string> normalised = Normalise(path)) {
        // Replaces an earlier builder, but a template already built from that one stays in use
        // until `ClearCache` or its destruction.
        TheState().builders[*normalised] = std::move(builder);
    }
}

GameObject* Resources::Load(std::string_view path) {
    std::optional<std::string> normalised = Normalise(path);
    if (!normalised) {
        return nullptr;
    }
    State& state = TheState();
    // "Tracks/canyon.json" is the same resource as "Tracks/canyon", unless code registered the former.
    if (normalised->ends_with(".json") && !state.builders.contains(*normalised)) {
        normalised->resize(normalised->size() - 5);
    }
    // A reference into a `std::map` stays valid if a builder calls `Load` itself and adds entries.
    auto& loaded = state.templates[&World::Current()];
    if (auto found = loaded.find(*normalised); found != loaded.end()) {
        if (GameObject* alive = found->second.Get()) {
            return alive;
        }
    }
    auto registered = state.builders.find(*normalised);
    GameObject* result = registered != state.builders.end() ? BuildRegistered(*normalised, registered->second)
                                                            : LoadTreeFile(*normalised);
    if (result != nullptr) {
        loaded[*normalised] = result;
    }
    return result;
}

std::vector<GameObject*> Resources::LoadAll(std::string_view folder) {
    std::optional<fs::path> directory = Resolve(folder);
    if (!directory) {
        return {};
    }
    std::string prefix = *Normalise(folder) + "/";
    // A set sorts the paths and merges a file with a template registered under the same path, so
    // `Load` runs once for both.
    std::set<std::string> paths;
    std::error_code error;
    bool exists = fs::is_directory(*directory, error);
    if (exists) {
        for (const fs::directory_entry& entry : fs::directory_iterator(*directory, error)) {
            if (entry.path().extension() == ".json" && IsFile(entry.path())) {
                paths.insert(prefix + entry.path().stem().string());
            }
        }
    }
    for (const auto& [path, builder] : TheState().builders) {
        // Keeps direct members only: with the prefix "Tracks/", "Tracks/canyon" passes and
        // "Tracks/old/canyon" does not.
        if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos) {
            paths.insert(path);
        }
    }
    if (!exists && paths.empty()) {
        Log::Error("Resource folder not found: \"{0}\" (no folder {0} in {1} and no template registered under it)",
                   folder, AssetsRoot().string());
        return {};
    }
    std::vector<GameObject*> templates;
    // Loading waits until all paths are collected, because a builder may register templates and so
    // upset a loop over `builders`.
    for (const std::string& path : paths) {
        if (GameObject* loaded = Load(path)) {
            templates.push_back(loaded);
        }
    }
    return templates;
}

void Resources::RegisterAssetOfType(std::string path, std::type_index type,
                                    std::function<std::shared_ptr<void>()> factory) {
    if (std::optional<std::string> normalised = Normalise(path)) {
        // Registering again also drops the loaded asset; callers that hold it keep theirs.
        TheState().assets[*normalised] = AssetEntry{type, std::move(factory), nullptr};
    }
}

std::shared_ptr<void> Resources::LoadAssetOfType(std::string_view path, std::type_index type) {
    std::optional<std::string> normalised = Normalise(path);
    if (!normalised) {
        return nullptr;
    }
    auto found = TheState().assets.find(*normalised);
    if (found == TheState().assets.end()) {
        Log::Error("Resource not found: \"{0}\" (no asset registered under that path)", path);
        return nullptr;
    }
    AssetEntry& entry = found->second;
    // `LoadAsset` casts the `void` pointer to the type asked for without a check of its own, so a
    // mismatch has to stop here.
    if (entry.type != type) {
        Log::Error("Resource \"{0}\" is registered as another kind of asset than the one asked for", path);
        return nullptr;
    }
    if (entry.loaded == nullptr) {
        // Runs on first use; a null result is not remembered, so the next call runs the factory
        // again. Unlike templates, assets are shared by all worlds.
        entry.loaded = entry.factory();
        if (entry.loaded == nullptr) {
            Log::Error("Resource \"{0}\": its factory made nothing", path);
        }
    }
    return entry.loaded;
}

// Gives up the cache's share of each asset; one still held elsewhere lives on, and the next load
// runs the factory again.
void Resources::ClearCache() {
    TheState().templates.clear();
    for (auto& [path, entry] : TheState().assets) {
        entry.loaded = nullptr;
    }
}

} // namespace engine
