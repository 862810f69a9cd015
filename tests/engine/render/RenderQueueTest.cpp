/*
 * Checks which draws a frame is made of and in what order, using a renderer that needs no graphics
 * device. Each test places boxes or cameras in the fixture's world and calls `Render` once, which
 * fills the queue with one pass per camera. The tests then read the passes, their items and the
 * renderer's counts. Scene changes have to come before `Render`, since the queue shows the scene
 * as that call found it.
 */
#include <engine/core/World.h>
#include <engine/render/Camera.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>
#include <engine/render/Renderer.h>
#include <engine/render/Screen.h>

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

class RenderQueueTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world already exists when the camera
    // object is created. The camera sits at z = −20 and looks along +z, so a box at the origin is
    // 20 ahead of it.
    RenderQueueTest() {
        Screen::SetSize(640, 360);
        GameObject* eye = GameObject::Create("camera");
        eye->transform().SetPosition({0.0f, 0.0f, -20.0f});
        camera = eye->AddComponent<Camera>();
    }

    MeshRenderer* Add(const Vector3& position, std::shared_ptr<Mesh> mesh,
                      std::vector<std::shared_ptr<Material>> materials) {
        GameObject* object = GameObject::Create("thing");
        object->transform().SetPosition(position);
        object->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* added = object->AddComponent<MeshRenderer>();
        // One material per sub-mesh, matched by position in the list.
        added->sharedMaterials = std::move(materials);
        return added;
    }

    World world;
    Camera* camera = nullptr;
    NullRenderer renderer;
};

TEST_F(RenderQueueTest, OneDrawPerVisibleRendererAndSubMeshGroupedByMaterial) {
    std::vector<std::shared_ptr<Material>> palette;
    for (int i = 0; i < 3; ++i) {
        palette.push_back(std::make_shared<Material>("m" + std::to_string(i)));
    }
    auto box = Primitives::Box(Vector3::One());
    auto twoParts = std::make_shared<Mesh>(*box);
    // The box's 36 indices are cut into two halves of six triangles. They are read from `box` and
    // not from `twoParts`, whose own list is being replaced.
    twoParts->SetTriangles(std::vector<int>(box->GetTriangles().begin(), box->GetTriangles().begin() + 18), 0);
    twoParts->SetTriangles(std::vector<int>(box->GetTriangles().begin() + 18, box->GetTriangles().end()), 1);
    for (int i = 0; i < 12; ++i) {
        // i % 3 hands each of the three materials four boxes, mixed along the grid, so grouping by
        // material takes real reordering.
        Add({static_cast<float>(i % 4) - 2.0f, static_cast<float>(i / 4) - 1.0f, 0.0f}, box,
            {palette[static_cast<std::size_t>(i) % palette.size()]});
    }
    // Two sub-meshes, two materials: two draws.
    Add({0.0f, 2.0f, 0.0f}, twoParts, {palette[0], palette[1]});
    renderer.Render();

    ASSERT_EQ(renderer.queue().passes().size(), 1u);
    const CameraPass& pass = renderer.queue().passes().front();
    // Twelve boxes and the two parts of the split one. The calls below are fewer: three runs of
    // boxes and two single parts make 5.
    EXPECT_EQ(pass.items.size(), 14u);
    EXPECT_EQ(renderer.stats().meshDraws, 14);
    // Draws sharing mesh and material go out together: a box run per material, one per two-part sub-mesh.
    EXPECT_EQ(renderer.stats().meshDrawCalls, 5);
    EXPECT_EQ(pass.materialChanges, 3) << "state changes once per material";
    std::set<const Material*> seen;
    const Material* last = nullptr;
    for (const DrawItem& item : pass.items) {
        if (item.material != last) {
            // `insert` reports false for a material already seen, which happens if its draws are
            // split by those of another.
            EXPECT_TRUE(seen.insert(item.material).second) << "material " << item.material->name << " comes back";
            last = item.material;
        }
    }
}

// Eight boxes are added and each but the first has one reason to be left out: disabled, inactive,
// behind, to the side, too far, without a material, or on a masked layer.
TEST_F(RenderQueueTest, HiddenAndOutOfViewRenderersAreNotDrawn) {
    auto material = std::make_shared<Material>();
    auto box = Primitives::Box(Vector3::One());
    Add({0.0f, 0.0f, 0.0f}, box, {material});
    Add({0.0f, 0.0f, 0.0f}, box, {material})->SetEnabled(false);
    Add({0.0f, 0.0f, 0.0f}, box, {material})->gameObject().SetActive(false);
    Add({0.0f, 0.0f, -40.0f}, box, {material});  // behind the camera
    Add({500.0f, 0.0f, 0.0f}, box, {material});  // far off to the side
    Add({0.0f, 0.0f, 5000.0f}, box, {material}); // past the far plane
    Add({0.0f, 0.0f, 0.0f}, box, {nullptr});
    Add({0.0f, 0.0f, 0.0f}, box, {material})->gameObject().SetLayer(5);
    // Clears bit 5 and leaves the other layers visible, so the box on layer 5 drops out.
    camera->cullingMask = ~(1u << 5);
    renderer.Render();
    EXPECT_EQ(renderer.stats().meshDraws, 1);
}

TEST_F(RenderQueueTest, BlendedDrawsComeAfterOpaqueOnesBackToFront) {
    auto opaque = std::make_shared<Material>("opaque");
    auto glass = std::make_shared<Material>("glass", Material::Shading::Unlit, Material::BlendMode::Transparent);
    auto neon = std::make_shared<Material>("neon", Material::Shading::Neon, Material::BlendMode::Additive);
    auto box = Primitives::Box(Vector3::One());
    // The near glass is added first, so keeping the order of creation would fail. From the camera
    // at −20 the two panes are 15 and 30 away.
    Add({0.0f, 0.0f, -5.0f}, box, {glass});
    Add({0.0f, 0.0f, 10.0f}, box, {glass});
    Add({0.0f, 0.0f, 0.0f}, box, {neon});
    Add({1.0f, 0.0f, 0.0f}, box, {opaque});
    renderer.Render();
    const auto& items = renderer.queue().passes().front().items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].material, opaque.get());
    EXPECT_EQ(items[1].material, glass.get());
    EXPECT_GT(items[1].viewDepth, items[2].viewDepth) << "far glass first";
    // The neon box is 20 away, between the two panes, yet comes last: additive draws follow the
    // transparent ones whatever their depth.
    EXPECT_EQ(items[3].material, neon.get());
}

TEST_F(RenderQueueTest, CamerasWithTargetTexturesDrawFirstThenByDepth) {
    camera->depth = 5.0f;
    GameObject* preview = GameObject::Create("preview camera");
    Camera* previewCamera = preview->AddComponent<Camera>();
    // The highest depth of the three, which would put this camera last if its target texture did
    // not put it first.
    previewCamera->depth = 10.0f;
    previewCamera->targetTexture = std::make_shared<RenderTexture>(128, 128);
    GameObject* overlay = GameObject::Create("overlay camera");
    Camera* overlayCamera = overlay->AddComponent<Camera>();
    overlayCamera->depth = 1.0f;
    renderer.Render();
    const auto& passes = renderer.queue().passes();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].camera, previewCamera);
    // Among the cameras that draw to the screen the lower depth goes first: 1 before 5, although
    // the camera with 5 was created earlier.
    EXPECT_EQ(passes[1].camera, overlayCamera);
    EXPECT_EQ(passes[2].camera, camera);
    // The viewport comes from the 128-wide target texture, not from the 640-wide screen.
    EXPECT_EQ(passes[0].viewport.width, 128);
}

} // namespace
} // namespace engine
