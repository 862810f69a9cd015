/*
 * Builds the race selection hub in code: top bar, world map, side panel with a track and a ship
 * chooser, ship bar and dialogs. BuildRaceSelectScene creates an inactive root, runs the panel
 * builders and activates the root last, so the widgets start with their references filled in. The
 * builders share one RaceSelect, whose fields they fill with what they create, and button and key
 * listeners call back into that object. Two unparented rigs far below the origin film a ship and a
 * minimap into render textures. RegisterMenuScenes tells the scene manager how to build the hub.
 */
#include <engine/core/World.h>
#include <engine/math/Mathf.h>
#include <engine/render/Camera.h>
#include <engine/render/Material.h>
#include <engine/render/Mesh.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/scene/SceneManager.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/RectTransform.h>
#include <game/GameData.h>
#include <game/GameManager.h>
#include <game/SaveLoad.h>
#include <ship/ShipModels.h>
#include <ui/hud/Hud.h>
#include <ui/hud/SettingsScreen.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/LevelButton.h>
#include <ui/menus/MainMenuScene.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuComponents.h>
#include <ui/menus/MenuNavigator.h>
#include <ui/menus/MenuSprites.h>
#include <ui/menus/MenuWidgets.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/QuitDialog.h>
#include <ui/menus/RaceSelect.h>
#include <ui/menus/RaceSelectScene.h>
#include <ui/menus/ResetScene.h>
#include <ui/menus/ShipPictureCache.h>
#include <ui/menus/ShipPreviewBadge.h>
#include <ui/menus/StatsLineUi.h>
#include <ui/menus/TestTrackScene.h>
#include <ui/menus/Title.h>
#include <ui/menus/TrackPreviewController.h>

#include <fmt/format.h>

#include <cmath>
#include <memory>

namespace ui {

namespace {

using Align = engine::Text::Alignment;
using engine::Color;
using engine::GameObject;
using W = MenuWidgets;

// The layout is written in these reference units with y growing upwards, and the panels are placed
// by hand against each other. From the bottom, the ship bar takes 10 to 136, the map and side
// panel 144 to 642 and the top bar 648 to 720. Across, the map takes 12 to 820 and the side panel
// 828 to 1268. Resizing one panel means moving its neighbours.
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;
constexpr Color kButtonFill{0.1f, 0.13f, 0.26f, 1.0f};
constexpr Color kButtonBorder{0.2f, 0.7f, 0.95f, 1.0f};
constexpr Color kStartFill{0.85f, 0.1f, 0.55f, 1.0f};
constexpr Color kStartBorder{1.0f, 0.55f, 0.85f, 1.0f};
// The preview picture's size at scale 1 (the track chooser); the ship chooser shows it 2.2 times as big.
constexpr float kPreviewWidth = 150.0f;
// Together with the width this gives a ratio of 5 to 3, the same as the 440 by 264 texture the
// ship camera renders into. Changing one without the other would stretch the ship.
constexpr float kPreviewHeight = 90.0f;

// Both pieces hang from the root rather than the centred layout, so they reach past the reference
// rectangle when the window has another shape. The glow is 1600 wide around x = 640, so it runs
// from -160 to 1440.
void BuildBackground(GameObject* root) {
    GameObject* background = W::Fill(root, "Background");
    // A deep night gradient with a magenta horizon glow low on the screen.
    W::Icon(background,
            MenuArt::Panel(64, 256, 0.0f, Color{0.05f, 0.04f, 0.12f, 1.0f}, Color{0.05f, 0.04f, 0.12f, 1.0f}, 0.0f));
    GameObject* glow = W::CentredBox(root, "HorizonGlow", kWidth * 0.5f, 150.0f, 1600.0f, 420.0f);
    W::Icon(glow, MenuArt::Glow(256, 96, Color{0.8f, 0.1f, 0.6f, 0.22f}));
}

// A token of the currency bar's flying animation.
GameObject* Token(const char* name, std::shared_ptr<engine::Texture> picture) {
    GameObject* token = GameObject::CreateTemplate(name);
    // The token is a template outside the laid-out panels, so it gets its RectTransform and its
    // size here instead of from a MenuWidgets box.
    token->AddComponent<engine::RectTransform>()->sizeDelta = engine::Vector2{28.0f, 28.0f};
    W::Icon(token, std::move(picture));
    return token;
}

// Fills the strip from right to left: credits at 1108 to 1264, trophies at 950 to 1096, QUIT at
// 858 to 938 and SETTINGS at 740 to 850. That leaves the title its 300 to 730. The object names
// matter, because BuildRaceSelectScene finds the two buttons by the paths TopBar/Quit and
// TopBar/Settings.
Hud* BuildTopBar(GameObject* root, RaceSelect& screen) {
    GameObject* bar = W::Box(root, "TopBar", 0.0f, kHeight - 72.0f, kWidth, 72.0f);
    W::Label(bar, "Logo", {26.0f, 16.0f, 260.0f, 44.0f}, "HALVANE",
             {36.0f, Align::MiddleLeft, MenuArt::kCyan, W::Weight::Bold});
    W::Label(bar, "Tagline", {30.0f, 2.0f, 260.0f, 18.0f}, "HOVER LEAGUE",
             {12.0f, Align::MiddleLeft, MenuArt::kMagenta, W::Weight::Bold});
    // Between the logo and the SETTINGS / QUIT buttons, which a long cup and track title must not run under.
    screen.CupTitle = W::Label(bar, "Title", {300.0f, 14.0f, 430.0f, 44.0f}, "",
                               {28.0f, Align::MiddleCenter, MenuArt::kText, W::Weight::Bold});

    // The currency bar: the wallet's counts, and the tokens that fly when an upgrade spends credits.
    auto* wallet = bar->AddComponent<Hud>();
    GameObject* trophies = W::Box(bar, "TrophyBar", kWidth - 330.0f, 14.0f, 146.0f, 44.0f);
    W::PanelImage(trophies, 146.0f, 44.0f, 22.0f, Color{0.06f, 0.07f, 0.15f, 0.95f}, Color{0.9f, 0.7f, 0.2f, 0.9f});
    // The icon is asked for at 68 for a box of 34, and the coin below at 64 for a box of 32. Keep
    // this factor of two when resizing a box, so the picture has detail to spare when the canvas
    // is scaled up.
    wallet->TrophyImage =
        W::Picture(W::CentredBox(trophies, "TrophyIcon", 26.0f, 22.0f, 34.0f, 34.0f), MenuArt::Trophy(68));
    wallet->TrophyCount = W::Label(trophies, "TrophyCount", {48.0f, 0.0f, 90.0f, 44.0f}, "0",
                                   {22.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    GameObject* credits = W::Box(bar, "CreditBar", kWidth - 172.0f, 14.0f, 156.0f, 44.0f);
    W::PanelImage(credits, 156.0f, 44.0f, 22.0f, Color{0.06f, 0.07f, 0.15f, 0.95f}, Color{0.2f, 0.75f, 0.95f, 0.9f});
    wallet->CreditsImage =
        W::Picture(W::CentredBox(credits, "CreditIcon", 26.0f, 22.0f, 32.0f, 32.0f), MenuArt::Coin(64));
    wallet->CreditCount = W::Label(credits, "CreditCount", {48.0f, 0.0f, 100.0f, 44.0f}, "0",
                                   {22.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    // Left of the wallet: the way out of the game (with a question first).
    W::TextButton(bar, "Quit", kWidth - 330.0f - 92.0f, 18.0f, 80.0f, 36.0f, "QUIT", 14.0f, kButtonFill, kButtonBorder,
                  MenuArt::kText);
    // The 118 is this button's width of 110 plus a gap of 8 before QUIT, so a wider caption needs
    // both numbers changed.
    W::TextButton(bar, "Settings", kWidth - 330.0f - 92.0f - 118.0f, 18.0f, 110.0f, 36.0f, "SETTINGS", 14.0f,
                  kButtonFill, kButtonBorder, MenuArt::kText);
    wallet->trophyTokenTemplate = Token("TrophyToken", MenuArt::Trophy(56));
    wallet->creditTokenTemplate = Token("CreditToken", MenuArt::Coin(56));
    return wallet;
}

// The minimap turntable the track preview films for the selected race button.
std::shared_ptr<engine::RenderTexture> BuildTrackPreviewRig() {
    // The same texture is the camera's target and the return value. The caller passes it on to the
    // map areas, which show what the rig films without knowing the rig itself.
    auto picture = std::make_shared<engine::RenderTexture>(256, 256);
    GameObject* rig = GameObject::Create("TrackPreviewRig");
    // The ship rig stands at y = -500, so the two turntables are 400 apart and neither is near the
    // origin. The position has to be set before LookAt below, which aims at the rig's world
    // position.
    rig->transform().SetPosition(engine::Vector3{0.0f, -900.0f, 0.0f});
    auto* controller = rig->AddComponent<TrackPreviewController>();
    // The holder with the mesh sits inside a separate model transform. The controller gets both,
    // so the model can be turned as a whole while the mesh is swapped on the holder.
    GameObject* model = GameObject::Create("PreviewModel", &rig->transform());
    GameObject* holder = GameObject::Create("Minimap", &model->transform());
    controller->PreviewModel = &model->transform();
    controller->MeshHolder = holder->AddComponent<engine::MeshFilter>();
    auto material = std::make_shared<engine::Material>("MinimapNeon", engine::Material::Shading::Unlit);
    material->SetColor(MenuArt::kCyan);
    material->doubleSided = true;
    holder->AddComponent<engine::MeshRenderer>()->sharedMaterials = {material, MinimapBuilder::StartMarkerMaterial()};
    GameObject* cameraObject = GameObject::Create("TrackPreviewCamera", &rig->transform());
    // Looks down steeply: 125 up and 55 back is about 66 degrees above the horizontal, at a
    // distance of about 137 from the model. A larger minimap would need a greater distance or a
    // wider field of view.
    cameraObject->transform().SetLocalPosition(engine::Vector3{0.0f, 125.0f, -55.0f});
    cameraObject->transform().LookAt(rig->transform().Position());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 40.0f;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color{0.02f, 0.03f, 0.08f, 1.0f};
    camera->targetTexture = picture;
    controller->Camera = camera;
    return picture;
}

// Lays the map areas out as equal columns in one row. They receive the same minimap picture,
// because there is a single rig to film tracks, so two areas can't show different minimaps at the
// same moment.
void BuildWorldMap(GameObject* root, RaceSelect& screen) {
    constexpr float kMapWidth = 808.0f;
    constexpr float kMapHeight = 498.0f;
    GameObject* map = W::Box(root, "WorldMap", 12.0f, 144.0f, kMapWidth, kMapHeight);
    W::Icon(map, MenuArt::MapBackdrop(static_cast<int>(kMapWidth), static_cast<int>(kMapHeight)));
    W::Label(map, "Heading", {18.0f, kMapHeight - 30.0f, 300.0f, 24.0f}, "WORLD MAP",
             {14.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    // Assigned before the check for an empty list, so the screen has its map object even when the
    // game data holds no areas.
    screen.WorldMap = map;
    const std::vector<game::MapArea>& areas = game::GameData::Current().mapAreas;
    // With no areas the width below would divide by zero, and size() - 1 would wrap round to a
    // huge unsigned number. Leaving here also spares the preview rig, which nothing would show.
    if (areas.empty()) {
        return;
    }
    std::shared_ptr<engine::RenderTexture> minimapPicture = BuildTrackPreviewRig();
    float gap = 10.0f;
    // What remains after a margin of 10 at both ends and the gaps between columns is shared out
    // equally. For four areas that is (808 - 20 - 30) / 4 = 189.5, and the last column starts at
    // 10 + 3 * 199.5 = 608.5 and ends at 798, 10 short of the edge.
    float areaWidth =
        (kMapWidth - 20.0f - gap * static_cast<float>(areas.size() - 1)) / static_cast<float>(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // An area starts at y = 10 and is 498 - 44 = 454 high, so it ends at 464, just under the
        // heading at 468.
        scene_parts::BuildMapArea(map, areas[i], 10.0f + static_cast<float>(i) * (areaWidth + gap), 10.0f, areaWidth,
                                  kMapHeight - 44.0f, minimapPicture);
    }
}

// Builds the frame of the ship row and one inactive CarHolder, which goes to CarSelectBar together
// with the parent for the items and their spacing. The row is already sized and centred for the
// full number of ships in the game data.
void BuildShipBar(GameObject* root, RaceSelect& screen) {
    GameObject* bar = W::Box(root, "ShipBar", 12.0f, 10.0f, kWidth - 24.0f, 126.0f);
    W::Backdrop(bar, kWidth - 24.0f, 126.0f, 18.0f, Color{0.05f, 0.06f, 0.13f, 0.92f}, Color{0.2f, 0.35f, 0.6f, 0.8f});
    W::Label(bar, "Heading", {16.0f, 100.0f, 200.0f, 20.0f}, "HANGAR",
             {12.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    auto* shipBar = bar->AddComponent<CarSelectBar>();
    constexpr float kHolder = 100.0f;
    shipBar->buttonSpacing = 121.0f;
    std::size_t ships = game::GameData::Current().cars.size();
    // The last ship adds its own width instead of a full step: 8 ships take 7 * 121 + 100 = 947
    // units and start at (1256 - 947) / 2 = 154.5. Ten ships take 1189 and still fit, while eleven
    // would take 1310 and run out of the bar. The test for zero matters because ships is unsigned
    // and ships - 1 would wrap.
    float span = ships > 0 ? shipBar->buttonSpacing * static_cast<float>(ships - 1) + kHolder : 0.0f;
    GameObject* items = W::Box(bar, "Items", (kWidth - 24.0f - span) * 0.5f, 6.0f, span, kHolder);
    shipBar->ItemHolder = &items->transform();

    GameObject* holderObject = W::Box(items, "CarHolder", 0.0f, 0.0f, kHolder, kHolder);
    // Switched off before its components are added, so this holder doesn't show as a ship of its
    // own while its fields are still being filled.
    holderObject->SetActive(false);
    W::PanelImage(holderObject, kHolder, kHolder, 14.0f, Color{0.08f, 0.09f, 0.19f, 1.0f},
                  Color{0.18f, 0.22f, 0.38f, 1.0f});
    holderObject->AddComponent<engine::Button>();
    auto* holder = holderObject->AddComponent<CarHolder>();
    // The on and off looks are stacked at the same place, and the holder gets both so it can
    // switch between them. The ship picture and the lock are created after them and are therefore
    // drawn on top of either look.
    GameObject* on = W::Box(holderObject, "ButtonOn", 0.0f, 0.0f, kHolder, kHolder);
    W::Backdrop(on, kHolder, kHolder, 14.0f, Color{0.1f, 0.22f, 0.36f, 1.0f}, MenuArt::kCyan, 3.0f);
    GameObject* off = W::Box(holderObject, "ButtonOff", 0.0f, 0.0f, kHolder, kHolder);
    W::Backdrop(off, kHolder, kHolder, 14.0f, Color{0.08f, 0.09f, 0.19f, 1.0f}, Color{0.18f, 0.22f, 0.38f, 1.0f});
    holder->ButtonOn = on;
    holder->ButtonOff = off;
    holder->CarImage =
        W::Icon(W::CentredBox(holderObject, "Ship", kHolder * 0.5f, kHolder * 0.5f, 92.0f, 92.0f), nullptr);
    // A locked ship shows dimmed (CarHolder tints it) under a lock badge in the corner: the whole silhouette
    // stays readable and the lock stands out on its own dark disc.
    GameObject* lock = W::Box(holderObject, "Lock", 0.0f, 0.0f, kHolder, kHolder);
    constexpr float kBadge = 36.0f;
    // The centre lies half a badge plus a margin of 5 in from the edge: 100 - 18 - 5 = 77, so the
    // disc covers 59 to 95 on both axes. The icon uses the same centre, raised by one unit.
    constexpr float kBadgeX = kHolder - kBadge * 0.5f - 5.0f;
    constexpr float kBadgeY = kHolder - kBadge * 0.5f - 5.0f;
    W::Icon(W::CentredBox(lock, "LockBadge", kBadgeX, kBadgeY, kBadge, kBadge),
            MenuArt::Disc(72, Color{0.03f, 0.04f, 0.1f, 0.94f}, Color{0.55f, 0.62f, 0.85f, 1.0f}, 4.0f));
    W::Icon(W::CentredBox(lock, "LockIcon", kBadgeX, kBadgeY + 1.0f, 22.0f, 22.0f), MenuArt::Lock(64));
    // The field takes the parent of the disc and the icon, so both are shown or hidden together.
    holder->LockImage = lock;
    shipBar->CarHolder = holder;
    screen.CarSelectBar = shipBar;
}

// The turntable's deck: wide enough for the longest hull's turn (about 1.75 from the axis), with its glowing
// cross a little inside the rim.
constexpr float kDeckRadius = 2.05f;
// This is the full length of a stripe, so it reaches 1.8 from the axis. The rim's inner edge is at
// 2.05 - 0.09 = 1.96, which keeps the cross clear of it.
constexpr float kStripe = 3.6f;
// Shared by the deck and its ring, with steps of 360 / 48 = 7.5 degrees. Because both use the same
// angles, the outer corners of the ring fall exactly on the corners of the deck. Separate counts
// would let one stick out past the other.
constexpr int kDeckSides = 48;

// A flat disc of `radius` whose top is at 0 and whose side reaches `height` down, faceted like the hulls.
std::shared_ptr<engine::Mesh> DeckMesh(float radius, float height) {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<int> triangles;
    // Takes a step number instead of an angle, so neighbouring facets compute a shared corner from
    // the same input and meet without a gap. Step 48 is a full turn and closes the disc on step 0,
    // up to rounding.
    auto rimPoint = [radius](int side, float y) {
        float angle = 2.0f * engine::Mathf::PI * static_cast<float>(side) / static_cast<float>(kDeckSides);
        return engine::Vector3{radius * std::cos(angle), y, radius * std::sin(angle)};
    };
    // A step adds 3 top and 4 side vertices, which makes 336 vertices and 144 triangles in total.
    // Facets don't share vertices, since a shared one could carry just one normal and the edges
    // would be shaded round. There is no underside.
    for (int side = 0; side < kDeckSides; ++side) {
        // Indices are absolute in the whole mesh, so the base has to be read before the vertices
        // are inserted. It is read again below, because the fan has added three vertices by then.
        int base = static_cast<int>(vertices.size());
        // Top: a fan from the axis.
        vertices.insert(vertices.end(), {engine::Vector3::Zero(), rimPoint(side + 1, 0.0f), rimPoint(side, 0.0f)});
        normals.insert(normals.end(), 3, engine::Vector3::Up());
        triangles.insert(triangles.end(), {base, base + 1, base + 2});
        // Side: one facet per step round.
        base = static_cast<int>(vertices.size());
        // The sum of two rim points at height 0 points at the middle of the facet and stays
        // horizontal. For side 0, with corners at 0 and 7.5 degrees, the normal lies at 3.75
        // degrees.
        engine::Vector3 out = (rimPoint(side, 0.0f) + rimPoint(side + 1, 0.0f)).Normalized();
        vertices.insert(vertices.end(), {rimPoint(side, -height), rimPoint(side, 0.0f), rimPoint(side + 1, 0.0f),
                                         rimPoint(side + 1, -height)});
        normals.insert(normals.end(), 4, out);
        // Two triangles split the quad along the diagonal from the first to the third corner.
        // Their winding agrees with the outward normal, as the fan's agrees with up, so keep the
        // corner order when editing.
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// A flat ring between two radii at height `y`.
std::shared_ptr<engine::Mesh> RingMesh(float inner, float outer, float y) {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    // Runs one step further than the number of sides, giving 49 pairs of an inner and an outer
    // vertex. The last pair repeats the position of the first, so the final quad needs no index
    // that wraps round.
    for (int side = 0; side <= kDeckSides; ++side) {
        float angle = 2.0f * engine::Mathf::PI * static_cast<float>(side) / static_cast<float>(kDeckSides);
        vertices.push_back(engine::Vector3{inner * std::cos(angle), y, inner * std::sin(angle)});
        vertices.push_back(engine::Vector3{outer * std::cos(angle), y, outer * std::sin(angle)});
        // A quad joins this pair to the previous one, so the first pass only lays down vertices.
        // At side 1 the base is 0, and the triangles are 0, 3, 1 and 0, 2, 3, where even numbers
        // are inner and odd ones outer vertices.
        if (side > 0) {
            int base = 2 * (side - 1);
            triangles.insert(triangles.end(), {base, base + 3, base + 1, base, base + 2, base + 3});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    // One normal for each vertex, so the count has to follow the loop above: (48 + 1) * 2 = 98.
    mesh->SetNormals(
        std::vector<engine::Vector3>(static_cast<std::size_t>((kDeckSides + 1) * 2), engine::Vector3::Up()));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

// The turntable the preview camera films, away from everything else of the scene.
CarPreviewGenerator* BuildPreviewRig(std::shared_ptr<engine::RenderTexture> target) {
    GameObject* rig = GameObject::Create("ShipPreviewRig");
    // Set before the camera is aimed, because TransformPoint below turns the rig's local point
    // into a world position.
    rig->transform().SetPosition(engine::Vector3{0.0f, -500.0f, 0.0f});
    auto* generator = rig->AddComponent<CarPreviewGenerator>();

    GameObject* cameraObject = GameObject::Create("PreviewCamera", &rig->transform());
    // Until a ship stands on the deck; each ship then moves the camera so that it fills the picture at every
    // angle of its turn, seen a little from above so the deck reads as a floor.
    cameraObject->transform().SetLocalPosition(engine::Vector3{0.0f, 1.7f, -4.9f});
    cameraObject->transform().LookAt(rig->transform().TransformPoint(engine::Vector3{0.0f, 0.2f, 0.0f}));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 32.0f;
    camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    camera->backgroundColor = Color{0.04f, 0.05f, 0.12f, 1.0f};
    camera->targetTexture = std::move(target);
    generator->cam = camera;
    generator->framing = CarPreviewGenerator::Framing::Spin;
    generator->viewDirection = engine::Vector3{0.0f, 0.42f, -1.0f};
    generator->frameFill = 0.88f;

    // A round deck with a neon rim, its top just below the height the hulls hover at.
    GameObject* pedestal = GameObject::Create("Pedestal", &rig->transform());
    pedestal->AddComponent<engine::MeshFilter>()->mesh = DeckMesh(kDeckRadius, 0.16f);
    auto pedestalMaterial = std::make_shared<engine::Material>("PreviewPedestal");
    pedestalMaterial->SetColor(Color{0.12f, 0.14f, 0.28f, 1.0f});
    pedestalMaterial->doubleSided = true;
    pedestal->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(pedestalMaterial);
    // The deck and its rim belong to the rig and not to the turntable, so they stand still while
    // the cross and the ship turn.
    pedestal->transform().SetLocalPosition(engine::Vector3{0.0f, -0.02f, 0.0f});
    GameObject* rim = GameObject::Create("DeckRim", &pedestal->transform());
    // The ring lies 0.005 above the deck's top. At exactly the same height the two surfaces would
    // flicker through each other.
    rim->AddComponent<engine::MeshFilter>()->mesh = RingMesh(kDeckRadius - 0.09f, kDeckRadius, 0.005f);
    auto rimMaterial = std::make_shared<engine::Material>("PreviewDeckRim", engine::Material::Shading::Unlit,
                                                          engine::Material::BlendMode::Additive);
    rimMaterial->SetColor(Color{0.55f, 0.2f, 0.9f, 1.0f});
    rimMaterial->doubleSided = true;
    rim->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(rimMaterial);

    GameObject* turntable = GameObject::Create("Turntable", &rig->transform());
    // The turntable is the transform handed over as the spawn position, so a ship placed under it
    // turns along with the stripes created below.
    generator->CarSpawnPosition = &turntable->transform();
    // A glowing cross on the turntable shows it turning even before a ship model sits on it.
    auto neon = std::make_shared<engine::Material>("PreviewNeon", engine::Material::Shading::Unlit,
                                                   engine::Material::BlendMode::Additive);
    neon->SetColor(Color{0.1f, 0.8f, 1.0f, 1.0f});
    for (int i = 0; i < 2; ++i) {
        GameObject* stripe = GameObject::Create("Stripe", &turntable->transform());
        // The two boxes are the same stripe with its length along x and then along z. Together
        // they make the cross, and they share one material.
        stripe->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Box(
            i == 0 ? engine::Vector3{kStripe, 0.02f, 0.08f} : engine::Vector3{0.08f, 0.02f, kStripe});
        stripe->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(neon);
    }
    return generator;
}

// Builds one choice and appends its on and off looks to the chooser's lists. The position in those
// lists is the button index, so the buttons must be created in ascending order, as BuildTrackPanel
// does.
engine::Button* TrackChoiceButton(GameObject* parent, TrackSelect& chooser, int index, float x, float y, float width,
                                  float height, const std::string& caption) {
    GameObject* object = W::Box(parent, "TrackChoice", x, y, width, height);
    GameObject* off = W::Box(object, "Off", 0.0f, 0.0f, width, height);
    W::PanelImage(off, width, height, 10.0f, kButtonFill, Color{0.2f, 0.3f, 0.5f, 1.0f});
    GameObject* on = W::Box(object, "On", 0.0f, 0.0f, width, height);
    W::PanelImage(on, width, height, 10.0f, Color{0.1f, 0.45f, 0.6f, 1.0f}, MenuArt::kCyan, 3.0f);
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = off->GetComponent<engine::Image>();
    W::Label(object, "Caption", {0.0f, 0.0f, width, height}, caption,
             {16.0f, Align::MiddleCenter, MenuArt::kText, W::Weight::Bold});
    chooser.OnStates.push_back(on);
    chooser.OffStates.push_back(off);
    TrackSelect* target = &chooser;
    // The index is shifted by one: button 0, captioned CUP, reports -1 for the cup as a whole, and
    // button 1 reports track 0. The lambda holds a plain pointer, so the chooser has to live as
    // long as the button.
    button->onClick.AddListener([target, index] { target->ButtonClicked(index - 1); });
    return button;
}

// Lays out one upgrade row from left to right: label, value, pips, cost and the + button. The
// texts stay empty here, and the parts are handed to StatsLineUi through its fields. With the
// width of 416 used by the caller, the button starts at 374, just after the cost box ends at 371.
StatsLineUi* BuildStatsLine(GameObject* parent, float y, float width) {
    GameObject* object = W::Box(parent, "StatsLine", 0.0f, y, width, 40.0f);
    W::Backdrop(object, width, 40.0f, 10.0f, Color{0.07f, 0.09f, 0.18f, 0.95f}, Color{0.15f, 0.2f, 0.35f, 1.0f});
    auto* line = object->AddComponent<StatsLineUi>();
    line->Label = W::Label(object, "Label", {10.0f, 0.0f, 110.0f, 40.0f}, "",
                           {14.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    line->StatValue = W::Label(object, "Value", {112.0f, 0.0f, 70.0f, 40.0f}, "",
                               {13.0f, Align::MiddleLeft, MenuArt::kCyan, W::Weight::Bold});
    // The box is seven steps of 15 wide, from 186 to 291, and the coin follows at 298. A maximum
    // upgrade level above 7 would push pips under the coin, so the columns to the right would have
    // to move.
    GameObject* pips = W::Box(object, "Pips", 186.0f, 11.0f, 7.0f * 15.0f, 18.0f);
    for (int i = 0; i < game::GameData::kMaxUpgradeLevel; ++i) {
        W::Backdrop(W::Box(pips, "Pip", static_cast<float>(i) * 15.0f, 0.0f, 11.0f, 18.0f), 11.0f, 18.0f, 3.0f,
                    Color::White(), Color::White(), 0.0f);
    }
    line->PipHolder = &pips->transform();
    W::Icon(W::Box(object, "CoinIcon", 298.0f, 12.0f, 16.0f, 16.0f), MenuArt::Coin(32));
    line->CostValue = W::Label(object, "Cost", {317.0f, 0.0f, 54.0f, 40.0f}, "",
                               {13.0f, Align::MiddleLeft, MenuArt::kText, W::Weight::Bold});
    line->UpgradeButton = W::TextButton(object, "Upgrade", width - 42.0f, 4.0f, 36.0f, 32.0f, "+", 22.0f,
                                        Color{0.1f, 0.55f, 0.35f, 1.0f}, Color{0.4f, 1.0f, 0.6f, 1.0f}, Color::White());
    return line;
}

// The lower 76 units of the panel belong to the start button. Both choosers take the remaining 422
// and lie on top of each other.
constexpr float kSidePanelWidth = 440.0f;
constexpr float kSidePanelHeight = 498.0f;

// The cup and track chooser.
void BuildTrackPanel(GameObject* side, RaceSelect& screen) {
    RaceSelect* select = &screen;
    GameObject* trackPanel = W::Box(side, "TrackPanel", 0.0f, 76.0f, kSidePanelWidth, kSidePanelHeight - 76.0f);
    screen.TrackPanel = trackPanel->AddComponent<engine::CanvasGroup>();
    W::Label(trackPanel, "ShipHeading", {190.0f, 380.0f, 230.0f, 18.0f}, "YOUR SHIP",
             {11.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    engine::Button* garage = W::TextButton(trackPanel, "Garage", 190.0f, 322.0f, 232.0f, 46.0f,
                                           "SHIP & UPGRADES \u00bb", 15.0f, kButtonFill, kButtonBorder, MenuArt::kText);
    garage->onClick.AddListener([select] { select->OnCarSelectActivated(); });

    W::Label(trackPanel, "CupHeading", {18.0f, 282.0f, 200.0f, 22.0f}, "CUP RACES",
             {13.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    GameObject* carouselFrame = W::Box(trackPanel, "CarouselFrame", 16.0f, 128.0f, 148.0f, 148.0f);
    W::Backdrop(carouselFrame, 148.0f, 148.0f, 14.0f, Color{0.02f, 0.03f, 0.07f, 1.0f},
                Color{0.2f, 0.45f, 0.75f, 1.0f});
    GameObject* carousel = W::Box(trackPanel, "Carousel", 20.0f, 132.0f, 140.0f, 140.0f);
    auto* carouselImage = carousel->AddComponent<engine::RawImage>();
    carouselImage->raycastTarget = false;
    screen.TrackFadeCarousel = carousel->AddComponent<TrackFadeCarousel>();
    // Reloads the carousel with the thumbnails of one cup. The list is cleared first, so a cup
    // number out of range leaves it empty, while the image keeps the texture it had. The first
    // thumbnail is set directly, so the picture changes at once. The captures are pointers held by
    // value, because a copy of this lambda lives on in the cup callback.
    auto fillCarousel = [carousel = screen.TrackFadeCarousel, carouselImage](int cupNo) {
        carousel->renderTextures.clear();
        const std::vector<game::CupData>& cups = game::GameData::Current().cups;
        if (cupNo < 0 || cupNo >= static_cast<int>(cups.size())) {
            return;
        }
        for (const std::string& track : cups[static_cast<std::size_t>(cupNo)].tracks) {
            carousel->renderTextures.push_back(MenuSprites::Load("Thumbnails/" + track));
        }
        if (!carousel->renderTextures.empty()) {
            carouselImage->texture = carousel->renderTextures.front();
        }
    };
    fillCarousel(0);

    // The cup buttons, and what the choice of a track reads.
    GameObject* cups = W::Box(trackPanel, "CupSelectPanel", 176.0f, 214.0f, 248.0f, 62.0f);
    auto* cupPanel = cups->AddComponent<CupSelectPanel>();
    // At most three cups get a button. The explicit template argument is needed because size() and
    // the literal 3 have different types.
    std::size_t cupCount = std::min<std::size_t>(game::GameData::Current().cups.size(), 3);
    // Shared because the lambda below is copied into the cup callback and outlives this function.
    // It is also created while the list is still empty, so a captured copy of the vector would
    // never see the buttons added afterwards.
    auto cupLooks = std::make_shared<std::vector<engine::Image*>>();
    // The chosen cup's button in full colour, the others dimmed.
    auto markCup = [cupLooks](int cupNo) {
        for (std::size_t i = 0; i < cupLooks->size(); ++i) {
            (*cupLooks)[i]->color = static_cast<int>(i) == cupNo ? Color::White() : Color{0.5f, 0.55f, 0.7f, 1.0f};
        }
    };
    for (std::size_t i = 0; i < cupCount; ++i) {
        // The buttons share 248 units with gaps of 8: three cups get (248 - 16) / 3, about 77.3
        // each, and a single cup gets the whole width. With no cups the loop doesn't run, so
        // neither the division by zero nor the unsigned cupCount - 1 is reached.
        float width = (248.0f - 8.0f * static_cast<float>(cupCount - 1)) / static_cast<float>(cupCount);
        engine::Text* caption = nullptr;
        engine::Button* button = W::TextButton(cups, "CupButton", static_cast<float>(i) * (width + 8.0f), 0.0f, width,
                                               62.0f, "", 14.0f, kButtonFill, kButtonBorder, MenuArt::kText, &caption);
        button->gameObject().AddComponent<LevelButton>()->ButtonLabel = caption;
        cupLooks->push_back(button->GetComponent<engine::Image>());
    }
    markCup(0);
    // Choosing a cup sets the new cup number before the track is reported again, so the same track
    // index is then read against the new cup. TrackSelect is created further down, so the callback
    // checks the pointer and falls back to -1, the index the CUP button sends.
    cupPanel->Init([select, fillCarousel, markCup](int cupNo) {
        markCup(cupNo);
        select->SetCupNo(cupNo);
        fillCarousel(cupNo);
        select->OnTrackSelected(select->TrackSelect != nullptr ? select->TrackSelect->currentIndex() : -1);
    });
    W::Label(trackPanel, "BestHeading", {178.0f, 176.0f, 120.0f, 22.0f}, "BEST FINISH",
             {11.0f, Align::MiddleLeft, MenuArt::kDimText, W::Weight::Bold});
    screen.BestFinish = W::Label(trackPanel, "BestFinish", {178.0f, 130.0f, 240.0f, 44.0f}, "-",
                                 {30.0f, Align::MiddleLeft, MenuArt::kGold, W::Weight::Bold});

    GameObject* chooser = W::Box(trackPanel, "TrackSelect", 16.0f, 66.0f, 408.0f, 52.0f);
    // Kept inactive while its button lists are being filled, and switched on again after the loop.
    chooser->SetActive(false);
    screen.TrackSelect = chooser->AddComponent<TrackSelect>();
    const char* captions[] = {"CUP", "1", "2", "3", "4"};
    // The captions array must hold an entry for each button, because the loop runs to kButtonCount
    // and not to the array's size. The CUP button is 96 wide, and the tracks follow from 104 in
    // steps of 76, so track 4 spans 332 to 403 inside the box of 408.
    for (int i = 0; i < TrackSelect::kButtonCount; ++i) {
        float width = i == 0 ? 96.0f : 71.0f;
        float x = i == 0 ? 0.0f : 104.0f + static_cast<float>(i - 1) * 76.0f;
        engine::Button* choice = TrackChoiceButton(chooser, *screen.TrackSelect, i, x, 0.0f, width, 52.0f, captions[i]);
        // A choice that races a locked area wears a lock in its corner.
        GameObject* lock = W::CentredBox(&choice->gameObject(), "Lock", width - 12.0f, 40.0f, 16.0f, 16.0f);
        W::Icon(lock, MenuArt::Lock(32));
        // Appended in button order, so entry 0 is the lock of the CUP choice and entry 1 that of
        // the first track.
        screen.TrackChoiceLocks.push_back(lock);
    }
    chooser->SetActive(true);
    screen.CupHint = W::Label(trackPanel, "Hint", {18.0f, 12.0f, 404.0f, 44.0f}, RaceSelect::kCupHint,
                              {12.0f, Align::MiddleLeft, RaceSelect::kHintColor});
}

// The ship chooser: upgrades of the shown ship (hidden until the ship chooser opens).
void BuildShipUpgradePanel(GameObject* side, RaceSelect& screen) {
    RaceSelect* select = &screen;
    GameObject* carPanel = W::Box(side, "CarPanel", 0.0f, 76.0f, kSidePanelWidth, kSidePanelHeight - 76.0f);
    screen.CarPanel = carPanel->AddComponent<engine::CanvasGroup>();
    // The panel stays active and is hidden through its CanvasGroup. It was created after the track
    // panel and lies over it, so transparency alone isn't enough: without blocksRaycasts off, the
    // invisible panel would catch the clicks meant for the track chooser.
    screen.CarPanel->alpha = 0.0f;
    screen.CarPanel->interactable = false;
    screen.CarPanel->blocksRaycasts = false;
    engine::Button* previous = W::TextButton(carPanel, "PreviousShip", 12.0f, 240.0f, 44.0f, 70.0f, "", 10.0f,
                                             kButtonFill, kButtonBorder, MenuArt::kText);
    W::Icon(W::CentredBox(&previous->gameObject(), "Arrow", 22.0f, 35.0f, 30.0f, 30.0f), MenuArt::Chevron(60, false));
    // The arrows call the same two methods as the previous and next keys in ListenToTheHubKeys, so
    // mouse and pad step in the same way.
    previous->onClick.AddListener([select] { select->AbstractDecrement(); });
    engine::Button* next = W::TextButton(carPanel, "NextShip", kSidePanelWidth - 56.0f, 240.0f, 44.0f, 70.0f, "", 10.0f,
                                         kButtonFill, kButtonBorder, MenuArt::kText);
    W::Icon(W::CentredBox(&next->gameObject(), "Arrow", 22.0f, 35.0f, 30.0f, 30.0f), MenuArt::Chevron(60, true));
    next->onClick.AddListener([select] { select->AbstractIncrement(); });
    GameObject* stats = W::Box(carPanel, "StatsUi", 12.0f, 8.0f, kSidePanelWidth - 24.0f, 4.0f * 44.0f);
    screen.StatsUi = stats->AddComponent<StatsUi>();
    for (int i = 0; i < 4; ++i) {
        // Counting down from 3 puts the first line at the top, at y = 132, and the last at 0,
        // because y grows upwards. A step of 44 leaves 4 units between the rows of 40.
        BuildStatsLine(stats, static_cast<float>(3 - i) * 44.0f, kSidePanelWidth - 24.0f);
    }
    screen.StatsUi->Message = W::Label(carPanel, "StatsMessage", {14.0f, 186.0f, kSidePanelWidth - 28.0f, 32.0f},
                                       StatsUi::kExplanation, {11.0f, Align::MiddleCenter, StatsUi::kExplanationColor});
    screen.StatsUi->Message->wrap = true;
}

// The ship preview, shared by both choosers: small on the track chooser, large on the ship chooser.
void BuildShipPreview(GameObject* side, RaceSelect& screen) {
    RaceSelect* select = &screen;
    auto previewTexture = std::make_shared<engine::RenderTexture>(440, 264);
    // The texture is passed by value and kept here too, since the rig's camera renders into it and
    // the raw image below displays it.
    screen.CarPreviewGenerator = BuildPreviewRig(previewTexture);
    constexpr float kSmallX = 98.0f;
    constexpr float kSmallY = 76.0f + 372.0f;
    constexpr float kLargeX = kSidePanelWidth * 0.5f;
    // Chosen so that the top edge stays in place when the preview grows: small it reaches 448 + 45
    // = 493, and at 2.2 times the size 394 + 99 = 493, within the panel's 498.
    constexpr float kLargeY = 76.0f + 318.0f;
    // The marker with Two in its name holds the small place on the track chooser, where the
    // preview starts, and the other one the large place. They have no size and serve as positions.
    screen.CarPositionMarkerTwo = W::CentredBox(side, "CarPositionMarkerTwo", kSmallX, kSmallY, 0.0f, 0.0f)
                                      ->GetComponent<engine::RectTransform>();
    screen.CarPositionMarker =
        W::CentredBox(side, "CarPositionMarker", kLargeX, kLargeY, 0.0f, 0.0f)->GetComponent<engine::RectTransform>();
    // A child of the side panel and not of either chooser, so hiding a chooser through its
    // CanvasGroup doesn't hide the preview. Created after both, it is drawn above them.
    GameObject* preview = W::CentredBox(side, "CarPreview", kSmallX, kSmallY, kPreviewWidth, kPreviewHeight);
    screen.CarRawImage = preview->AddComponent<engine::RawImage>();
    screen.CarRawImage->texture = previewTexture;
    auto* spin = preview->AddComponent<engine::EventTrigger>();
    spin->onPointerDown.AddListener([select](const engine::PointerEventData& p) { select->OnCarSpinStart(p); });
    spin->onDrag.AddListener([select](const engine::PointerEventData& p) { select->OnCarSpinDrag(p); });
    spin->onPointerUp.AddListener([select](const engine::PointerEventData& p) { select->OnCarSpinEnd(p); });
    GameObject* badge = W::CentredBox(preview, "ShipBadge", kPreviewWidth * 0.5f, kPreviewHeight * 0.56f, 70.0f, 70.0f);
    auto* stand = preview->AddComponent<ShipPreviewBadge>();
    // The stand gets the generator as well as the badge image, so it can judge from the rig
    // whether the flat picture is needed. The image starts without a picture.
    stand->Generator = screen.CarPreviewGenerator;
    stand->Badge = W::Icon(badge, nullptr);
    screen.CarNumber = W::Label(preview, "CarNumber", {6.0f, kPreviewHeight - 22.0f, 60.0f, 20.0f}, "01.",
                                {14.0f, Align::MiddleLeft, MenuArt::kCyan, W::Weight::Bold});
}

// START (Back on the ship chooser).
void BuildStartButton(GameObject* side, RaceSelect& screen) {
    RaceSelect* select = &screen;
    engine::Text* startCaption = nullptr;
    engine::Button* start = W::TextButton(side, "StartButton", 14.0f, 12.0f, kSidePanelWidth - 28.0f, 58.0f, "START",
                                          28.0f, kStartFill, kStartBorder, Color::White(), &startCaption);
    // The one listener serves both choosers, so StartRace has to tell them apart by itself. The
    // caption goes to the screen so that its text can change with the mode.
    start->onClick.AddListener([select] { select->StartRace(); });
    screen.StartButtonText = startCaption;
}

// Back, previous and next from the keys and the pad.
void ListenToTheHubKeys(RaceSelect& screen, MenuNavigator& navigator) {
    RaceSelect* select = &screen;
    navigator.onCancel.AddListener([select] {
        if (select->selectMode() == RaceSelect::SelectMode::Car) {
            // In the ship chooser, cancel goes back to the tracks. The quit question is reached
            // just from the track chooser.
            select->OnCarSelectDeactivated();
        } else if (engine::Transform* quit = select->transform().Find("QuitDialog")) {
            // Back on the hub itself asks whether to quit the game.
            quit->gameObject().SetActive(true);
        }
    });
    navigator.onPrevious.AddListener([select] { select->AbstractDecrement(); });
    navigator.onNext.AddListener([select] { select->AbstractIncrement(); });
}

// The order of the calls is also the drawing order: the track chooser, the ship chooser over it,
// then the preview and the start button, which both choosers share.
void BuildSidePanel(GameObject* root, RaceSelect& screen, MenuNavigator& navigator) {
    GameObject* side =
        W::Box(root, "SidePanel", kWidth - kSidePanelWidth - 12.0f, 144.0f, kSidePanelWidth, kSidePanelHeight);
    W::Backdrop(side, kSidePanelWidth, kSidePanelHeight, 18.0f, Color{0.05f, 0.06f, 0.13f, 0.94f},
                Color{0.2f, 0.35f, 0.6f, 0.8f});
    BuildTrackPanel(side, screen);
    BuildShipUpgradePanel(side, screen);
    BuildShipPreview(side, screen);
    BuildStartButton(side, screen);
    ListenToTheHubKeys(screen, navigator);
}

// Builds the notice inactive, with a dark layer over the whole root behind its panel. It is
// registered with the navigator as a modal, and Confirm is passed along as its button.
void BuildUnlockNotice(GameObject* root, RaceSelect& screen, MenuNavigator& navigator) {
    GameObject* dim = W::Fill(root, "CarUnlockedUi");
    dim->SetActive(false);
    W::Picture(dim, nullptr, Color{0.0f, 0.0f, 0.02f, 0.72f});
    auto* notice = dim->AddComponent<CarUnlockedUi>();
    GameObject* panel = W::CentredBox(dim, "Panel", kWidth * 0.5f, kHeight * 0.5f, 480.0f, 300.0f);
    // The root can be larger than the reference rectangle, so the panel is anchored to the root's
    // centre instead of a fixed point. In a canvas 1600 wide, x = 640 would sit 160 left of the
    // middle.
    panel->GetComponent<engine::RectTransform>()->anchorMin = engine::Vector2{0.5f, 0.5f};
    panel->GetComponent<engine::RectTransform>()->anchorMax = engine::Vector2{0.5f, 0.5f};
    panel->GetComponent<engine::RectTransform>()->anchoredPosition = engine::Vector2{0.0f, 0.0f};
    W::PanelImage(panel, 480.0f, 300.0f, 22.0f, Color{0.07f, 0.08f, 0.17f, 0.98f}, MenuArt::kMagenta, 3.0f);
    W::Label(panel, "Heading", {0.0f, 246.0f, 480.0f, 36.0f}, "NEW SHIP UNLOCKED!",
             {26.0f, Align::MiddleCenter, MenuArt::kMagenta, W::Weight::Bold});
    W::Icon(W::CentredBox(panel, "Glow", 240.0f, 168.0f, 220.0f, 130.0f), MenuArt::Glow(128, 80, MenuArt::kCyan));
    notice->CarImage = W::Picture(W::CentredBox(panel, "Ship", 240.0f, 168.0f, 110.0f, 110.0f), nullptr);
    notice->CarName = W::Label(panel, "ShipName", {0.0f, 84.0f, 480.0f, 32.0f}, "",
                               {24.0f, Align::MiddleCenter, MenuArt::kText, W::Weight::Bold});
    notice->ConfirmButton = W::TextButton(panel, "Confirm", 140.0f, 18.0f, 200.0f, 52.0f, "CONFIRM", 20.0f,
                                          Color{0.1f, 0.5f, 0.7f, 1.0f}, MenuArt::kCyan, Color::White());
    screen.CarUnlockedUi = notice;
    navigator.AddModal(dim, notice->ConfirmButton);
}

// Builds the frame that marks the focused control, starting inactive. BuildRaceSelectScene adds it
// last, so it is drawn over the panels and dialogs.
engine::RectTransform* BuildHighlight(GameObject* root) {
    GameObject* frame = W::CentredBox(root, "FocusHighlight", 0.0f, 0.0f, 100.0f, 100.0f);
    frame->SetActive(false);
    // Four thin bars along the edges keep the frame crisp at any size.
    struct Edge {
        engine::Vector2 min, max, size;
    };
    // The order is top, bottom, left, right. Equal anchors on one axis pin a bar to that edge with
    // a thickness of 4, and anchors 0 to 1 on the other stretch it along the side. Around a
    // control of 200 by 60, the top bar becomes 200 by 4 and the left one 4 by 60.
    const Edge edges[] = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 4.0f}},
                          {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 4.0f}},
                          {{0.0f, 0.0f}, {0.0f, 1.0f}, {4.0f, 0.0f}},
                          {{1.0f, 0.0f}, {1.0f, 1.0f}, {4.0f, 0.0f}}};
    for (const Edge& edge : edges) {
        GameObject* bar = GameObject::Create("Edge", &frame->transform());
        auto* rect = bar->AddComponent<engine::RectTransform>();
        rect->anchorMin = edge.min;
        rect->anchorMax = edge.max;
        rect->sizeDelta = edge.size;
        auto* image = bar->AddComponent<engine::Image>();
        image->color = Color{1.0f, 0.95f, 0.35f, 1.0f};
        // The frame lies on top of the focused control, so its bars must let the pointer through
        // to it.
        image->raycastTarget = false;
    }
    return frame->GetComponent<engine::RectTransform>();
}

} // namespace

// Component, minimap and ship model registration comes first, because the builders below add those
// components and create the rigs that show the models. RaceSelect and MenuNavigator also have to
// exist before the panels, which fill the fields of the one and add listeners to the other.
void BuildRaceSelectScene() {
    RegisterMenuComponents();
    MinimapBuilder::RegisterMinimaps();
    // The hangar's turntable shows the real ship models (the game data is installed by now).
    ship::ShipModels::RegisterModels();
    // The screen's widgets wake together once all of them are in place.
    GameObject* root = GameObject::Create("RaceSelect");
    root->SetActive(false);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->referenceResolution = engine::Vector2{kWidth, kHeight};
    // Every panel of the hub sits inside the reference rectangle, so it must fit whole on wide and tall windows.
    canvas->screenMatchMode = engine::Canvas::ScreenMatchMode::Expand;
    root->AddComponent<engine::RectTransform>()->SetFillParent();
    GameObject* layout = W::CentredBox(root, "Layout", 0.0f, 0.0f, kWidth, kHeight);
    auto* layoutRect = layout->GetComponent<engine::RectTransform>();
    // With Expand the canvas grows on one axis when the window's shape differs, and centre anchors
    // split the extra space evenly. A window of 1920 by 1200 scales by 1.5 to a canvas of 1280 by
    // 800, leaving 40 units above and below the layout.
    layoutRect->anchorMin = engine::Vector2{0.5f, 0.5f};
    layoutRect->anchorMax = engine::Vector2{0.5f, 0.5f};
    layoutRect->anchoredPosition = engine::Vector2{0.0f, 0.0f};

    BuildBackground(root);
    // The layout was created before the background, so without this step the background would be
    // drawn over the panels.
    layout->transform().SetAsLastSibling();
    auto* screen = root->AddComponent<RaceSelect>();
    auto* navigator = root->AddComponent<MenuNavigator>();
    BuildTopBar(layout, *screen);
    BuildWorldMap(layout, *screen);
    BuildSidePanel(layout, *screen, *navigator);
    BuildShipBar(layout, *screen);
    BuildUnlockNotice(root, *screen, *navigator);
    GameObject* quitDialog = QuitDialog::Build(root, *navigator);
    // The path depends on the names given in BuildTopBar. If one is changed there, the lookup
    // finds nothing and the button stays without a listener, with no error.
    if (engine::Transform* quit = layout->transform().Find("TopBar/Quit")) {
        quit->gameObject().GetComponent<engine::Button>()->onClick.AddListener(
            [quitDialog] { quitDialog->SetActive(true); });
    }
    SettingsScreen& settings = SettingsScreen::Build(root->transform(), *navigator);
    if (engine::Transform* open = layout->transform().Find("TopBar/Settings")) {
        // settings is itself a reference, so the capture refers to the settings screen and not to
        // a local variable of this function. The screen has to live as long as the button.
        open->gameObject().GetComponent<engine::Button>()->onClick.AddListener([&settings] { settings.Open(); });
    }
    navigator->Highlight = BuildHighlight(root);
    root->SetActive(true);
}

// Registers functions and builds nothing yet: a scene's function runs when that scene is loaded.
// The painter is set here, ahead of that, because building the hub already loads track thumbnails
// through MenuSprites.
void RegisterMenuScenes() {
    RegisterMenuComponents();
    // Ship pictures filmed from the models when the cache has them (the renderer filmed them at start-up).
    MenuSprites::SetPainter([](std::string_view path) {
        std::shared_ptr<engine::Texture> filmed = ShipPictureCache::Find(path);
        // A path missing from the cache falls back to the painted sprite, so pictures that were
        // never filmed still get an image.
        return filmed != nullptr ? filmed : MenuArt::PaintSprite(path);
    });
    engine::SceneManager::Register(game::GameManager::kRaceSelectScene, BuildRaceSelectScene);
    engine::SceneManager::Register(Title::kMainMenuScene, BuildMainMenuScene);
    // Built on load, when the race components are registered too.
    engine::SceneManager::Register(ResetScene::kTestTrackScene, BuildTestTrackScene);
}

} // namespace ui
