/*
 * Sets the stage on which track minimaps are filmed, and turns a filmed picture into a button
 * thumbnail. Build hangs model, mesh holder and camera under one inactive object and wires the
 * preview to the generator; the caller switches it on. Finish shrinks the picture, widens its
 * bright lines, blurs a copy for the glow and adds both to a dark gradient with rounded corners.
 * The camera's black background matters here, because black adds nothing to the gradient.
 */
#include <engine/math/Mathf.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/PictureFilterUtils.h>
#include <ui/menus/TrackThumbnailRig.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

using engine::Color;
using engine::GameObject;

// Far below the hub's own turntables, so that no other camera sees the rig.
constexpr engine::Vector3 kRigPosition{0.0f, -3000.0f, 0.0f};
// The camera looks down at the 60-unit preview from the south at this slant, so that stacked layers and
// jumps show; close enough that the fog of the race scenes never starts.
constexpr float kCameraElevation = 62.0f;
constexpr float kCameraDistance = 118.0f;
// At the distance above, half the view spans 118 * tan(17°), about 36 units, which leaves a margin
// around the preview's half span of 30.
constexpr float kFieldOfView = 34.0f;
// The glow around bright pixels: its reach in thumbnail pixels and how strongly it adds.
constexpr int kGlowRadius = 4;
constexpr float kGlowStrength = 0.9f;
// A share of the thumbnail's side: a side of 100 pixels would get corners of radius 12.
constexpr float kCornerRadius = 0.12f;
constexpr float kWidenKeep = 0.6f;

std::shared_ptr<engine::Material> RoadMaterial() {
    auto material = std::make_shared<engine::Material>("ThumbnailRoad", engine::Material::Shading::Lit);
    material->SetColor(engine::Material::kMainColor, Color{0.2f, 0.85f, 1.0f, 1.0f});
    material->SetColor("_EmissionColor", Color{0.05f, 0.3f, 0.42f, 1.0f});
    material->doubleSided = true;
    return material;
}

// Each pixel at least `keep` of its brightest neighbour's light: the road drawn a pixel wider than it is, so that a
// long track shrunk to a button still reads.
std::vector<Color> Widen(const std::vector<Color>& source, int size, float keep) {
    // Reads from the source and writes to a copy; done in place, brightened pixels would feed
    // their neighbours and the road would spread further than one pixel.
    std::vector<Color> wide = source;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Color& target = wide[static_cast<std::size_t>(y * size + x)];
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int sx = x + dx;
                    int sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= size || sy >= size) {
                        continue;
                    }
                    const Color& c = source[static_cast<std::size_t>(sy * size + sx)];
                    // The maximum is taken per channel and never darkens: with keep 0.6, a
                    // neighbour at 1.0 lifts 0.2 to 0.6 but leaves 0.8 alone.
                    target = Color{std::max(target.r, c.r * keep), std::max(target.g, c.g * keep),
                                   std::max(target.b, c.b * keep), 1.0f};
                }
            }
        }
    }
    return wide;
}

// Takes the signed distance to the outline, negative inside, and turns it into alpha over a
// one-pixel ramp. With size 100 and radius 12, the centre has qx = qy = −38 and distance −38 − 12
// = −50, so 1; the point (0.5, 0.5) has 11.5 twice and distance 16.3 − 12 = 4.3, so 0. A point
// right on the outline gets 0.5.
float RoundedSquareCoverage(float x, float y, float size, float radius) {
    float half = size * 0.5f;
    float qx = std::abs(x - half) - (half - radius);
    float qy = std::abs(y - half) - (half - radius);
    float distance = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    return engine::Mathf::Clamp01(0.5f - distance);
}

} // namespace

TrackThumbnailGenerator& TrackThumbnailRig::Build(engine::Renderer& renderer, const std::filesystem::path& folder,
                                                  std::vector<std::string> trackNames) {
    GameObject* rig = GameObject::Create("TrackThumbnailRig");
    // Inactive while it is put together, so that the generator's Start cannot run before its
    // fields are set.
    rig->SetActive(false);
    rig->transform().SetPosition(kRigPosition);
    auto* preview = rig->AddComponent<TrackPreviewController>();
    GameObject* model = GameObject::Create("PreviewModel", &rig->transform());
    GameObject* holder = GameObject::Create("Minimap", &model->transform());
    preview->PreviewModel = &model->transform();
    preview->MeshHolder = holder->AddComponent<engine::MeshFilter>();
    holder->AddComponent<engine::MeshRenderer>()->sharedMaterials = {RoadMaterial(),
                                                                     MinimapBuilder::StartMarkerMaterial()};

    GameObject* cameraObject = GameObject::Create("ThumbnailCamera", &rig->transform());
    float elevation = kCameraElevation * engine::Mathf::Deg2Rad;
    // At 62° this is about 104 units up and 55 back along −z.
    cameraObject->transform().SetLocalPosition(
        engine::Vector3{0.0f, std::sin(elevation) * kCameraDistance, -std::cos(elevation) * kCameraDistance});
    // LookAt is given a world position, so the rig and the camera must both have been placed by
    // now.
    cameraObject->transform().LookAt(rig->transform().Position());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color{0.0f, 0.0f, 0.0f, 1.0f};
    // GenerateThumbnail reads the picture from this texture and gives up with an error line
    // without it.
    camera->targetTexture = std::make_shared<engine::RenderTexture>(kRenderSize, kRenderSize);
    preview->Camera = camera;

    auto* generator = rig->AddComponent<TrackThumbnailGenerator>();
    generator->TrackPreviewController = preview;
    // Kept as a plain pointer: the renderer must outlive the rig.
    generator->renderer = &renderer;
    generator->outputFolder = folder;
    generator->trackNames = std::move(trackNames);
    return *generator;
}

engine::Texture TrackThumbnailRig::Finish(const engine::Texture& filmed) {
    constexpr int size = kThumbnailSize;
    // Widening follows the shrinking so that its one pixel is a thumbnail pixel; done earlier, it
    // would be shrunk away with the rest.
    std::vector<Color> picture = Widen(PictureFilterUtils::Shrink(filmed, size), size, kWidenKeep);
    std::vector<Color> glow = PictureFilterUtils::Blur(picture, size, kGlowRadius);
    engine::Texture thumbnail(size, size);
    thumbnail.wrapMode = engine::Texture::WrapMode::Clamp;
    float s = static_cast<float>(size);
    Color bottom{0.02f, 0.03f, 0.08f, 1.0f};
    Color top{0.07f, 0.09f, 0.2f, 1.0f};
    for (int y = 0; y < size; ++y) {
        // Rows run bottom first.
        Color background = Color::Lerp(bottom, top, static_cast<float>(y) / s);
        for (int x = 0; x < size; ++x) {
            const Color& lit = picture[static_cast<std::size_t>(y * size + x)];
            const Color& halo = glow[static_cast<std::size_t>(y * size + x)];
            // Light on dark: the road and its glow add to the background.
            Color c{background.r + lit.r + halo.r * kGlowStrength, background.g + lit.g + halo.g * kGlowStrength,
                    background.b + lit.b + halo.b * kGlowStrength,
                    RoundedSquareCoverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, s,
                                          s * kCornerRadius)};
            // The sum can pass 1 and is cut there: 0.1 + 0.8 + 0.5 * 0.9 = 1.35 becomes 1. Alpha
            // needs no cut, as the coverage is clamped already.
            thumbnail.SetPixel(x, y, Color{std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), c.a});
        }
    }
    return thumbnail;
}

} // namespace ui
