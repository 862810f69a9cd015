#include "MenuFixture.h"

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/Renderer.h>
#include <engine/resources/Resources.h>
#include <ship/ShipModels.h>
#include <ui/menus/CameraFramingUtils.h>
#include <ui/menus/CarPreviewGenerator.h>
#include <ui/menus/MenuArt.h>
#include <ui/menus/MenuSignals.h>
#include <ui/menus/MinimapBuilder.h>
#include <ui/menus/TrackPreviewController.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

namespace ui {
namespace {

class PreviewGeneratorsTest : public testing::MenuFixture {
protected:
    // Nests the mesh holder under the preview model. The scale and turn go on the model and the
    // centring offset on the holder, so the offset is in the mesh's own units and the mesh turns
    // about its centre.
    TrackPreviewController* TrackPreview() {
        engine::GameObject* root = engine::GameObject::Create("TrackPreview");
        auto* controller = root->AddComponent<TrackPreviewController>();
        engine::GameObject* model = engine::GameObject::Create("PreviewModel", &root->transform());
        engine::GameObject* holder = engine::GameObject::Create("Minimap", &model->transform());
        controller->PreviewModel = &model->transform();
        controller->MeshHolder = holder->AddComponent<engine::MeshFilter>();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera", &root->transform());
        controller->Camera = cameraObject->AddComponent<engine::Camera>();
        controller->Camera->targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
        return controller;
    }
    // A minimap spanning (2, 0, 0) to (12, 4, 6): centred on (7, 2, 3), largest half-extent 5.
    static void RegisterBoxMinimap(const std::string& id) {
        // Registers a function that makes the mesh, under the folder and id by which the preview
        // asks for it.
        engine::Resources::RegisterAsset<engine::Mesh>(MinimapBuilder::kFolder + id, [] {
            auto mesh = std::make_shared<engine::Mesh>();
            // One triangle is enough, since its three corners touch both ends of the box on each
            // axis.
            mesh->SetVertices({{2.0f, 0.0f, 0.0f}, {12.0f, 4.0f, 0.0f}, {2.0f, 4.0f, 6.0f}});
            mesh->SetTriangles({0, 1, 2});
            return mesh;
        });
    }
};

TEST_F(PreviewGeneratorsTest, TheSelectedRacesMinimapIsCentredScaledToSixtyUnitsAndTurns) {
    RegisterBoxMinimap("box_track");
    TrackPreviewController* preview = TrackPreview();
    // A turn left over from an earlier preview, so that the check for 0 degrees below shows a new
    // race resets it.
    preview->PreviewModel->SetRotation(engine::Quaternion::AngleAxis(40.0f, engine::Vector3::Up()));
    // No frame has run yet, so the controller must listen for the signal from the moment it is
    // added.
    engine::Signals::Get<RaceButtonSelectedSignal>().Dispatch(
        RaceButtonInfo{"a_0", game::RaceNode{"box_track", 2, 8, 1.0f}});
    ASSERT_NE(preview->MeshHolder->mesh, nullptr);
    // The largest side is 10 units, twice the half-extent of 5, and 60 / 10 gives a scale of 6.
    EXPECT_FLOAT_EQ(preview->PreviewModel->LocalScale().x, 6.0f);
    engine::Vector3 offset = preview->MeshHolder->transform().LocalPosition();
    // The offset is the negated centre (7, 2, 3). It is not multiplied by 6, because the scale
    // sits on the parent.
    EXPECT_FLOAT_EQ(offset.x, -7.0f);
    EXPECT_FLOAT_EQ(offset.y, -2.0f);
    EXPECT_FLOAT_EQ(offset.z, -3.0f);
    EXPECT_NEAR(preview->PreviewModel->Rotation().EulerAngles().y, 0.0f, 1e-3f);

    RunSeconds(1.0f);
    // The preview turns 10 degrees in a second.
    EXPECT_NEAR(preview->PreviewModel->Rotation().EulerAngles().y, 10.0f, 0.3f);

    // A track without a minimap leaves the preview as it was.
    std::shared_ptr<engine::Mesh> shown = preview->MeshHolder->mesh;
    engine::LogCapture log;
    // A failed lookup must come before any change: the old mesh and scale stay, and the turn is
    // not set back to 0.
    preview->PreviewLevel("no_such_track");
    EXPECT_EQ(preview->MeshHolder->mesh, shown);
    EXPECT_FLOAT_EQ(preview->PreviewModel->LocalScale().x, 6.0f);
    EXPECT_NEAR(preview->PreviewModel->Rotation().EulerAngles().y, 10.0f, 0.3f);
}

TEST_F(PreviewGeneratorsTest, ThumbnailsAreWrittenOnlyInsideTheGivenFolder) {
    RegisterBoxMinimap("box_track");
    // The mesh exists under this name too, so the routine cannot stop for want of a minimap and
    // has to refuse the name itself.
    RegisterBoxMinimap("../escape");
    TrackPreviewController* preview = TrackPreview();
    engine::NullRenderer renderer;
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "halvane_thumbnails";
    // Clears pictures of an earlier run, which would otherwise satisfy the check for the written
    // file.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The routine gets a plain pointer to the renderer, so the renderer has to live until the
    // frames below have run.
    engine::StartRoutine(*preview, preview->GenerateThumbnail("box_track", true, &renderer, folder));
    engine::LogCapture log;
    engine::StartRoutine(*preview, preview->GenerateThumbnail("../escape", true, &renderer, folder));
    RunFrames(2);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "box_track.png"));
    // The place where folder / "../escape.png" would land.
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.png"));
    EXPECT_EQ(log.Count(engine::Log::Level::Error, "not a plain file name"), 1);
}

TEST_F(PreviewGeneratorsTest, TheShipTurntableShowsTheModelWithoutItsEffectsAndKeepsItsTurnUnderADrag) {
    // The child stands for an effect; the count of 0 children further down shows that it was taken
    // off the copy on the turntable.
    engine::Resources::RegisterTemplate("model1_01", [] {
        engine::GameObject* model = engine::GameObject::CreateTemplate("model1_01");
        engine::GameObject::Create("Trail", &model->transform());
        return model;
    });
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    auto* generator = rig->AddComponent<CarPreviewGenerator>();
    generator->CarSpawnPosition = &engine::GameObject::Create("Turntable", &rig->transform())->transform();
    RunFrames(1);
    // The id is the car's model prefix followed by the two-digit number: "model1_" and 1 give
    // model1_01.
    generator->SetCarId("ship_01", 1);
    EXPECT_EQ(generator->CarID, "model1_01");
    ASSERT_NE(generator->car(), nullptr);
    EXPECT_EQ(generator->car()->transform().ChildCount(), 0);
    EXPECT_EQ(generator->car()->transform().Parent(), generator->CarSpawnPosition);

    float before = generator->rotAngle();
    // Stopping the spin freezes rotAngle, while a drag goes into Offset. Keeping the two apart
    // lets the spin go on from the same angle after the drag.
    generator->ApplySpin = false;
    generator->Offset += 30.0f;
    RunSeconds(1.0f);
    EXPECT_FLOAT_EQ(generator->rotAngle(), before);
    generator->ApplySpin = true;
    RunSeconds(1.0f);
    // One second of spin adds 15 degrees.
    EXPECT_NEAR(generator->rotAngle(), before + 15.0f, 0.3f);
    // The turntable shows the sum of both: the spun angle plus the 30 degrees dragged.
    engine::Quaternion expected = engine::Quaternion::AngleAxis(generator->rotAngle() + 30.0f, engine::Vector3::Up());
    EXPECT_NEAR(engine::Quaternion::Angle(generator->CarSpawnPosition->Rotation(), expected), 0.0f, 0.5f);

    // Choosing another ship replaces the model.
    engine::GameObject* first = generator->car();
    engine::Resources::RegisterTemplate("model2_01", [] { return engine::GameObject::CreateTemplate("model2_01"); });
    generator->SetCarId("ship_02", 1);
    EXPECT_NE(generator->car(), first);
    // One child means the former model has left the turntable and is not hidden behind the new
    // one.
    EXPECT_EQ(generator->CarSpawnPosition->ChildCount(), 1);
}

// How far the ship on the turntable reaches in the camera's picture: the largest |x| and |y| of its vertices in
// view coordinates (-1 … 1 is the picture), and the centre of their span.
struct Reach {
    // Measured from the middle of the picture, so an off-centre ship has a larger extent than its
    // size alone gives.
    float extent = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
};

// Needs a generator with a camera and a model on the turntable. A model without points leaves the
// start values in place and gives a hugely negative extent, which passes an upper limit but not a
// lower one.
Reach ReachOf(const CarPreviewGenerator& generator) {
    float low[2] = {1e9f, 1e9f};
    float high[2] = {-1e9f, -1e9f};
    for (const engine::Vector3& point : CameraFramingUtils::MeshPoints(*generator.car())) {
        engine::Vector3 view = generator.cam->WorldToViewportPoint(point);
        // Viewport coordinates run from 0 to 1, so 0.97 becomes 0.94 and the middle, 0.5, becomes
        // 0.
        float xy[2] = {view.x * 2.0f - 1.0f, view.y * 2.0f - 1.0f};
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], xy[axis]);
            high[axis] = std::max(high[axis], xy[axis]);
        }
    }
    // A span in x from -0.5 to 0.86 gives an extent of 0.86 and a centre of 0.18.
    return {std::max({-low[0], high[0], -low[1], high[1]}), (low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f};
}

TEST_F(PreviewGeneratorsTest, TheCameraFitsEachShipStillOrThroughAWholeTurn) {
    // The longest hull (Wisp), the widest (Tempest) and the bulkiest (Bulwark).
    const int hulls[] = {1, 6, 2};
    // Puts hulls 1, 6 and 2 under the model names of ship_01, ship_02 and ship_03, so the loops
    // below can choose them by ship id.
    for (int i = 0; i < 3; ++i) {
        std::string name = "model" + std::to_string(i + 1) + "_01";
        // The hull and name are captured by value, because the function may run after this pass of
        // the loop has ended.
        engine::Resources::RegisterTemplate(
            name, [hull = hulls[i], name] { return ship::ShipModels::BuildModel(hull, 1, name); });
    }
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    // Far from the origin, so framing that ignored where the turntable stands would miss the ship.
    rig->transform().SetPosition(engine::Vector3{0.0f, -500.0f, 0.0f});
    auto* generator = rig->AddComponent<CarPreviewGenerator>();
    generator->CarSpawnPosition = &engine::GameObject::Create("Turntable", &rig->transform())->transform();
    generator->cam = engine::GameObject::Create("Camera", &rig->transform())->AddComponent<engine::Camera>();
    generator->cam->fieldOfView = 32.0f;
    // With the spin off, Offset alone decides the angle in both parts of the test.
    generator->ApplySpin = false;
    RunFrames(1);

    // The hangar's turntable: a wide picture, the whole ship in it at every angle, and near its edge at some.
    generator->cam->targetTexture = std::make_shared<engine::RenderTexture>(440, 264);
    generator->framing = CarPreviewGenerator::Framing::Spin;
    generator->frameFill = 0.94f;
    for (const char* ship : {"ship_01", "ship_02", "ship_03"}) {
        SCOPED_TRACE(ship);
        generator->SetCarId(ship, 1);
        float widest = 0.0f;
        // Samples 36 angles, ten degrees apart, with a frame after each so that the new angle
        // takes effect before measuring.
        for (int angle = 0; angle < 360; angle += 10) {
            generator->Offset = static_cast<float>(angle);
            RunFrames(1);
            Reach reach = ReachOf(*generator);
            EXPECT_LE(reach.extent, 0.94f + 1e-3f) << angle;
            widest = std::max(widest, reach.extent);
        }
        // The upper limit alone would also hold for a camera much too far away; this makes the
        // ship come near the edge at some angle.
        EXPECT_GT(widest, 0.8f);
    }

    // A still picture: the ship at the angle it is filmed at reaches the fill and sits in the middle.
    generator->cam->targetTexture = std::make_shared<engine::RenderTexture>(64, 64);
    // Pose fits the one angle shown, so the extent must meet the fill from both sides, where Spin
    // had only an upper limit at each angle.
    generator->framing = CarPreviewGenerator::Framing::Pose;
    generator->frameFill = 0.86f;
    generator->viewDirection = engine::Vector3{0.0f, 0.62f, -1.0f};
    generator->Offset = -90.0f;
    for (const char* ship : {"ship_01", "ship_02", "ship_03"}) {
        SCOPED_TRACE(ship);
        generator->SetCarId(ship, 1);
        RunFrames(1);
        Reach reach = ReachOf(*generator);
        EXPECT_NEAR(reach.extent, 0.86f, 0.01f);
        EXPECT_NEAR(reach.centreX, 0.0f, 0.02f);
        EXPECT_NEAR(reach.centreY, 0.0f, 0.02f);
    }
}

TEST_F(PreviewGeneratorsTest, TheShipThumbnailRoutineWritesOnePicturePerShipIntoItsFolder) {
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    // Kept inactive while the fields are filled in, so that the generator does not start before it
    // has its camera, renderer and folder.
    rig->SetActive(false);
    auto* generator = rig->AddComponent<CarPreviewGenerator>();
    generator->CarSpawnPosition = &engine::GameObject::Create("Turntable", &rig->transform())->transform();
    generator->cam = engine::GameObject::Create("Camera", &rig->transform())->AddComponent<engine::Camera>();
    engine::NullRenderer renderer;
    generator->renderer = &renderer;
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "halvane_ship_thumbnails";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    generator->thumbnailFolder = folder;
    generator->generateThumbnails = true;
    // Activating the rig sets the thumbnail routine going.
    rig->SetActive(true);
    // Forty frames for ten ships leave at most four frames for each.
    RunFrames(40);
    ASSERT_TRUE(generator->thumbnailsDone());
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        written += entry.path().extension() == ".png" ? 1 : 0;
    }
    // One picture for each of the ten ships in the small game data.
    EXPECT_EQ(written, 10);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "model3_01.png"));
    // The camera had no target before the routine, and it must not keep the one used for filming.
    EXPECT_EQ(generator->cam->targetTexture, nullptr);
}

TEST_F(PreviewGeneratorsTest, AShippedTrackMakesAMinimapMesh) {
    // Drops the small game data so that the shipped data is used, which the track id below belongs
    // to.
    game::GameData::Install(nullptr);
    std::shared_ptr<engine::Mesh> minimap = MinimapBuilder::Build("harbour_loop");
    ASSERT_NE(minimap, nullptr);
    EXPECT_GT(minimap->vertexCount(), 100);
    engine::Vector3 size = minimap->boundsMax() - minimap->boundsMin();
    EXPECT_GT(std::max(size.x, size.z), 50.0f);
    // The track built to make the mesh must not stay behind in the world.
    EXPECT_EQ(engine::GameObject::Find("harbour_loop"), nullptr);

    // The start marker: a disc lying on the road, white in the middle and magenta at its rim.
    ASSERT_EQ(minimap->subMeshCount(), 2);
    const std::vector<int>& marker = minimap->GetTriangles(MinimapBuilder::kStartMarkerSubMesh);
    ASSERT_FALSE(marker.empty());
    const std::vector<int>& road = minimap->GetTriangles(MinimapBuilder::kTrackSubMesh);
    // The set sorts the marker's vertex indexes. The test takes the lowest as the centre and the
    // highest as a rim vertex, so it relies on the builder adding the centre first.
    std::set<int> markerVertices(marker.begin(), marker.end());
    int centre = *markerVertices.begin();
    engine::Vector3 middle = minimap->vertices()[static_cast<std::size_t>(centre)];
    // Measures to the road's vertices and not to its surface, so a marker lying on the road can
    // still be some way from the nearest one; hence the limit of 15.
    float nearest = 1e9f;
    for (int index : road) {
        nearest =
            std::min(nearest, engine::Vector3::Distance(minimap->vertices()[static_cast<std::size_t>(index)], middle));
    }
    EXPECT_LT(nearest, 15.0f);
    EXPECT_EQ(minimap->colors()[static_cast<std::size_t>(centre)], engine::Color::White());
    EXPECT_EQ(minimap->colors()[static_cast<std::size_t>(*markerVertices.rbegin())], MenuArt::kMagenta);
    EXPECT_EQ(minimap->colors()[static_cast<std::size_t>(road.front())], engine::Color::White());
}

} // namespace
} // namespace ui
