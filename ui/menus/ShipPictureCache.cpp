#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/Camera.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <ship/ShipModels.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/ShipPictureCache.h>

#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace ui {

namespace {

// The routine films one ship in three frames; the rest is slack for its start.
constexpr int kFramesPerShip = 3;
constexpr int kSpareFrames = 8;

// The folder of the current pictures, once Refresh has made or checked them.
std::filesystem::path& CurrentFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path PictureFile(const std::filesystem::path& folder, const std::string& id) {
    return folder / (id + ".png");
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Decodes(const std::filesystem::path& file) {
    try {
        engine::Texture::LoadFromFile(file);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// The pictures in `folder` are the ones these ships need: the stamp matches and every picture decodes.
bool Current(const std::filesystem::path& folder, const std::vector<std::string>& ids) {
    std::optional<std::string> stamp = ReadText(folder / ShipPictureCache::kStampFile);
    if (!stamp || *stamp != ShipPictureCache::Stamp(ids)) {
        return false;
    }
    for (const std::string& id : ids) {
        std::error_code error;
        std::filesystem::path picture = PictureFile(folder, id);
        if (!std::filesystem::is_regular_file(picture, error) || !Decodes(picture)) {
            engine::Log::Warning("Ship picture {0} is missing or damaged: filming the ships again", picture.string());
            return false;
        }
    }
    return true;
}

// The hangar's preview set-up without its pedestal: the ship alone on a clear background, seen from the
// front quarter and a little above, far below anything a scene shows. Inactive until the filming starts.
CarPreviewGenerator& BuildRig(engine::Renderer& renderer, const std::filesystem::path& folder) {
    engine::GameObject* rig = engine::GameObject::Create("ShipPictureRig");
    rig->SetActive(false);
    rig->transform().SetPosition(engine::Vector3{0.0f, -3000.0f, 0.0f});
    auto* generator = rig->AddComponent<CarPreviewGenerator>();
    engine::GameObject* turntable = engine::GameObject::Create("Turntable", &rig->transform());
    generator->CarSpawnPosition = &turntable->transform();
    engine::GameObject* cameraObject = engine::GameObject::Create("PictureCamera", &rig->transform());
    cameraObject->transform().SetLocalPosition(engine::Vector3{0.0f, 2.4f, -5.2f});
    cameraObject->transform().LookAt(rig->transform().TransformPoint(engine::Vector3{0.0f, 0.05f, 0.0f}));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 30.0f;
    camera->farClipPlane = 50.0f;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    // Its own picture between the shots, so the filming never shows on the screen.
    camera->targetTexture = std::make_shared<engine::RenderTexture>(CarPreviewGenerator::kThumbnailSize,
                                                                    CarPreviewGenerator::kThumbnailSize);
    generator->cam = camera;
    generator->renderer = &renderer;
    generator->thumbnailFolder = folder;
    generator->generateThumbnails = true;
    // Every ship at the same angle.
    generator->ApplySpin = false;
    return *generator;
}

} // namespace

std::string ShipPictureCache::Stamp(const std::vector<std::string>& resourceIds) {
    std::string stamp = fmt::format("ship pictures: models {0}, {1} px\n", ship::ShipModels::kModelVersion,
                                    CarPreviewGenerator::kThumbnailSize);
    for (std::size_t i = 0; i < resourceIds.size(); ++i) {
        stamp += fmt::format("{0} hull {1}\n", resourceIds[i], ship::ShipModels::HullOf(i));
    }
    return stamp;
}

ShipPictureCache::Report ShipPictureCache::Refresh(engine::FrameLoop& loop, engine::Renderer& renderer,
                                                   const std::filesystem::path& cacheRoot) {
    Report report;
    const std::filesystem::path folder = cacheRoot / kFolder;
    CurrentFolder().clear();
    // The game installs its data only once it starts, after this: until then the document as shipped.
    std::shared_ptr<const game::GameData> shipped;
    if (game::GameData::Current().cars.empty()) {
        std::optional<std::string> text = engine::Resources::LoadText(game::GameDataLoader::kFileName);
        game::GameDataLoad load = text ? game::GameDataLoader::Parse(*text) : game::GameDataLoad{};
        if (!load.ok()) {
            // The game reports the fault itself when it starts.
            return report;
        }
        shipped = std::make_shared<const game::GameData>(std::move(*load.data));
    }
    const std::vector<game::CarData>& cars = shipped ? shipped->cars : game::GameData::Current().cars;
    std::vector<std::string> ids;
    for (const game::CarData& car : cars) {
        ids.push_back(game::CupDefinitionUtils::GetCarResourceID(car, 1));
    }
    if (ids.empty()) {
        return report;
    }
    if (Current(folder, ids)) {
        report.reused = true;
        CurrentFolder() = folder;
        return report;
    }
    for (const std::string& id : ids) {
        if (!MenuUtils::IsPlainFileName(id)) {
            engine::Log::Error("Ship pictures: \"{0}\" is not a plain file name, no pictures filmed", id);
            return report;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::Log::Error("Ship pictures: cannot make the folder {0}: {1}", folder.string(), error.message());
        return report;
    }
    // Pictures without a stamp are filmed again next time, whatever stops this run.
    std::filesystem::remove(folder / kStampFile, error);

    auto began = std::chrono::steady_clock::now();
    if (shipped) {
        game::GameData::Install(shipped);
    }
    ship::ShipModels::RegisterModels();
    CarPreviewGenerator& generator = BuildRig(renderer, folder);
    engine::GameObject& rig = generator.gameObject();
    rig.SetActive(true);
    int frameLimit = static_cast<int>(ids.size()) * kFramesPerShip + kSpareFrames;
    for (int frame = 0; frame < frameLimit && !generator.thumbnailsDone(); ++frame) {
        loop.RunFrame(engine::Time::kHeadlessFrameTime);
    }
    bool done = generator.thumbnailsDone();
    engine::DestroyImmediate(&rig);
    if (shipped) {
        // Back to no document: the game installs its own when it starts.
        game::GameData::Install(nullptr);
    }

    for (const std::string& id : ids) {
        if (!std::filesystem::is_regular_file(PictureFile(folder, id), error)) {
            done = false;
        } else {
            ++report.filmed;
        }
    }
    if (!done) {
        engine::Log::Error("Ship pictures: only {0} of {1} ships filmed into {2}", report.filmed, ids.size(),
                           folder.string());
        return report;
    }
    std::ofstream out(folder / kStampFile, std::ios::binary | std::ios::trunc);
    out << Stamp(ids);
    out.close();
    if (!out) {
        engine::Log::Error("Ship pictures: cannot write {0}", (folder / kStampFile).string());
    }
    report.filmMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    engine::Log::Info("Ship pictures: {0} filmed in {1:.0f} ms, in {2}", report.filmed, report.filmMilliseconds,
                      folder.string());
    CurrentFolder() = folder;
    return report;
}

std::shared_ptr<engine::Texture> ShipPictureCache::Find(std::string_view path) {
    const std::filesystem::path& folder = CurrentFolder();
    std::string name(path);
    if (folder.empty() || !MenuUtils::IsPlainFileName(name)) {
        return nullptr;
    }
    std::filesystem::path file = PictureFile(folder, name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    try {
        return std::make_shared<engine::Texture>(engine::Texture::LoadFromFile(file));
    } catch (const std::runtime_error& failure) {
        engine::Log::Error("{0}", failure.what());
        return nullptr;
    }
}

void ShipPictureCache::Reset() {
    CurrentFolder().clear();
}

} // namespace ui
