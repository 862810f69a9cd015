#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/files/SafeFile.h>
#include <engine/log/Log.h>
#include <engine/math/Mathf.h>
#include <engine/render/Camera.h>
#include <engine/render/RenderSettings.h>
#include <engine/resources/Resources.h>
#include <engine/time/Time.h>
#include <game/CupDefinitionUtils.h>
#include <game/GameData.h>
#include <game/GameDataLoader.h>
#include <ship/ShipModels.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/MenuUtils.h>
#include <ui/menus/PictureFilterUtils.h>
#include <ui/menus/ShipPictureCache.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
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

// Cache files are read as regular files only, never through a link and never waiting on a FIFO.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
    engine::SafeFile::ReadOptions options;
    options.maxBytes = 64 * 1024;
    return engine::SafeFile::Read(file, options);
}

// The cache only ever holds pictures of this size; anything larger is not ours and is filmed again.
engine::PictureLimits CacheLimits() {
    return engine::PictureLimits{CarPreviewGenerator::kThumbnailSize, false};
}

// The pictures in `folder` are the ones these ships need: the stamp matches and every picture decodes.
bool Current(const std::filesystem::path& folder, const std::vector<std::string>& ids) {
    std::optional<std::string> stamp = ReadText(folder / ShipPictureCache::kStampFile);
    if (!stamp || *stamp != ShipPictureCache::Stamp(ids)) {
        return false;
    }
    for (const std::string& id : ids) {
        std::filesystem::path picture = PictureFile(folder, id);
        if (!engine::Texture::Decodes(picture, CacheLimits())) {
            engine::Log::Warning("Ship picture {0} is missing or damaged: filming the ships again", picture.string());
            return false;
        }
    }
    return true;
}

// The ships are seen from above and in front, nose towards the lower right, and fill the picture but for a
// margin the glow spreads into.
constexpr float kPoseOffset = -90.0f;
const engine::Vector3 kViewDirection{0.0f, 0.62f, -1.0f};
constexpr float kFill = 0.86f;
// The neon around a ship, in picture pixels: a thin bright rim and a wide soft glow, and how strongly each
// shows; the rim also lights the hull's own outermost pixels.
constexpr int kRimRadius = 2;
constexpr int kGlowRadius = 9;
constexpr float kRimStrength = 2.0f;
constexpr float kGlowStrength = 1.0f;
constexpr float kInnerRimStrength = 0.55f;

// A studio light for the filming: brighter shadows and a strong key light from the camera's upper left, so
// that dark and grey hulls keep their shape on the dark ship bar. The scene's own light returns afterwards.
class StudioLight {
public:
    StudioLight() : _saved(engine::RenderSettings::Current()) {
        engine::RenderSettings& light = engine::RenderSettings::Current();
        light.ambientLight = engine::Color{0.5f, 0.5f, 0.58f, 1.0f};
        light.sunDirection = engine::Vector3{0.45f, -0.75f, 0.5f};
        light.sunColor = engine::Color{1.0f, 0.97f, 0.92f, 1.0f};
        light.fog = false;
    }
    ~StudioLight() { engine::RenderSettings::Current() = _saved; }
    StudioLight(const StudioLight&) = delete;
    StudioLight& operator=(const StudioLight&) = delete;

private:
    engine::RenderSettings _saved;
};

// The ship bar's look of a filmed ship: averaged down, with a neon rim and glow of `accent` behind it, on clear.
engine::Texture FinishPicture(const engine::Texture& filmed, engine::Color accent) {
    constexpr int size = CarPreviewGenerator::kThumbnailSize;
    std::vector<engine::Color> ship = PictureFilterUtils::Shrink(filmed, size);
    std::vector<engine::Color> rim = PictureFilterUtils::Blur(ship, size, kRimRadius);
    std::vector<engine::Color> glow = PictureFilterUtils::Blur(ship, size, kGlowRadius);
    engine::Texture picture(size, size);
    picture.wrapMode = engine::Texture::WrapMode::Clamp;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::size_t i = static_cast<std::size_t>(y * size + x);
            const engine::Color& hull = ship[i];
            // The rim is strongest just outside the silhouette and fades over the glow's reach.
            float halo = engine::Mathf::Clamp01(rim[i].a * kRimStrength * (1.0f - hull.a) + glow[i].a * kGlowStrength);
            // Hull pixels near the edge catch a little of the neon too.
            float edge = hull.a * (1.0f - rim[i].a) * kInnerRimStrength * 2.0f;
            engine::Color lit{std::min(hull.r + accent.r * edge, 1.0f), std::min(hull.g + accent.g * edge, 1.0f),
                              std::min(hull.b + accent.b * edge, 1.0f), hull.a};
            // The hull over its halo.
            float alpha = lit.a + halo * (1.0f - lit.a);
            if (alpha <= 0.0f) {
                continue;
            }
            float under = halo * (1.0f - lit.a);
            picture.SetPixel(x, y,
                             engine::Color{(lit.r * lit.a + accent.r * under) / alpha,
                                           (lit.g * lit.a + accent.g * under) / alpha,
                                           (lit.b * lit.a + accent.b * under) / alpha, alpha});
        }
    }
    return picture;
}

// The hangar's preview set-up without its pedestal: the ship alone on a clear background, framed to fill the
// picture, far below anything a scene shows. Inactive until the filming starts.
CarPreviewGenerator& BuildRig(engine::Renderer& renderer, const std::filesystem::path& folder) {
    engine::GameObject* rig = engine::GameObject::Create("ShipPictureRig");
    rig->SetActive(false);
    rig->transform().SetPosition(engine::Vector3{0.0f, -3000.0f, 0.0f});
    auto* generator = rig->AddComponent<CarPreviewGenerator>();
    engine::GameObject* turntable = engine::GameObject::Create("Turntable", &rig->transform());
    generator->CarSpawnPosition = &turntable->transform();
    engine::GameObject* cameraObject = engine::GameObject::Create("PictureCamera", &rig->transform());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 30.0f;
    camera->farClipPlane = 50.0f;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    // Its own small square picture between the shots, so the filming never shows on the screen.
    constexpr int kIdleSize = 64;
    camera->targetTexture = std::make_shared<engine::RenderTexture>(kIdleSize, kIdleSize);
    generator->cam = camera;
    generator->renderer = &renderer;
    generator->thumbnailFolder = folder;
    generator->generateThumbnails = true;
    // Every ship at the same angle, filling the picture.
    generator->ApplySpin = false;
    generator->Offset = kPoseOffset;
    generator->framing = CarPreviewGenerator::Framing::Pose;
    generator->viewDirection = kViewDirection;
    generator->frameFill = kFill;
    return *generator;
}

} // namespace

std::string ShipPictureCache::Stamp(const std::vector<std::string>& resourceIds) {
    std::string stamp = fmt::format("ship pictures: models {0}, look {1}, {2} px\n", ship::ShipModels::kModelVersion,
                                    kPictureLook, CarPreviewGenerator::kThumbnailSize);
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
    // Pictures without a stamp are filmed again next time, whatever stops this run; and an old picture must not
    // pass for a new one when filming it fails.
    std::filesystem::remove(folder / kStampFile, error);
    for (const std::string& id : ids) {
        std::filesystem::remove(PictureFile(folder, id), error);
    }

    auto began = std::chrono::steady_clock::now();
    if (shipped) {
        game::GameData::Install(shipped);
    }
    ship::ShipModels::RegisterModels();
    CarPreviewGenerator& generator = BuildRig(renderer, folder);
    std::vector<engine::Color> accents;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        accents.push_back(ship::ShipModels::AccentColor(ship::ShipModels::HullOf(i), 1));
    }
    generator.finishThumbnail = [&accents](const engine::Texture& filmed, std::size_t shipIndex) {
        return FinishPicture(filmed, shipIndex < accents.size() ? accents[shipIndex] : engine::Color::White());
    };
    StudioLight light;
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

    // Only a picture that reads back counts: a write that failed (a full disk) leaves none.
    for (const std::string& id : ids) {
        if (!engine::Texture::Decodes(PictureFile(folder, id), CacheLimits())) {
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
    try {
        engine::SafeFile::Replace(folder / kStampFile, Stamp(ids), 0644);
    } catch (const std::runtime_error& failure) {
        engine::Log::Error("Ship pictures: {0}", failure.what());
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
    if (!engine::SafeFile::RegularFileSize(file)) {
        return nullptr;
    }
    try {
        return std::make_shared<engine::Texture>(engine::Texture::LoadFromFile(file, CacheLimits()));
    } catch (const std::runtime_error& failure) {
        engine::Log::Error("{0}", failure.what());
        return nullptr;
    }
}

void ShipPictureCache::Reset() {
    CurrentFolder().clear();
}

} // namespace ui
