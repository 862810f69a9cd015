/*
 * Checks how the material names in a renderer's file entry become materials on load and names
 * again on save. One test follows a valid name through loading, building the mesh and saving, and
 * compares it with a column that names none. The other feeds in bad lists and expects a null
 * object and a message giving the position of the bad entry. The test files mix a renderer with a
 * scenery component, so the fixture registers both families.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/RenderComponents.h>
#include <engine/resources/ObjectTree.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryComponents.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SceneryLooksTest : public ::testing::Test {
protected:
    SceneryLooksTest() {
        engine::RegisterRenderComponents();
        mesh::RegisterSceneryComponents();
    }
    engine::World world;
};

// An empty renderer drops the separating comma too, since a trailing comma would make the JSON
// invalid.
std::string RockFile(const std::string& renderer) {
    return R"({"name": "Rock", "components": [{"type": "ProceduralCylinder", "numVertical": 3})" +
           (renderer.empty() ? "" : ", " + renderer) + "]}";
}

// A missing renderer, an empty list and a null first material all give "", so a caller's
// comparison fails cleanly instead of dereferencing null.
std::string LookOf(const engine::GameObject& object) {
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->sharedMaterials.empty() || renderer->sharedMaterials.front() == nullptr) {
        return "";
    }
    return renderer->sharedMaterials.front()->name;
}

// A column named in the canyon's look keeps it when its mesh is built and shown, and saves it back; one
// that names no look gets the plain scenery look.
TEST_F(SceneryLooksTest, AnObjectKeepsTheLookItsFileNames) {
    engine::GameObject* rock = engine::ObjectTree::LoadTemplate(
        RockFile(R"({"type": "MeshRenderer", "sharedMaterials": ["SceneryCanyon"]})"), "rock.json");
    ASSERT_NE(rock, nullptr);
    rock->GetComponent<mesh::ProceduralCylinder>()->BuildCylinder();
    EXPECT_EQ(LookOf(*rock), "SceneryCanyon");
    const auto& material = *rock->GetComponent<engine::MeshRenderer>()->sharedMaterials.front();
    EXPECT_EQ(material.shading, engine::Material::Shading::Lit) << "lit and fogged like the world";
    EXPECT_TRUE(material.doubleSided);
    EXPECT_NE(engine::ObjectTree::Save(*rock).find(R"("SceneryCanyon")"), std::string::npos);
    // A material that is no scenery look is given in code and not saved, so the saved file loads again.
    rock->GetComponent<engine::MeshRenderer>()->sharedMaterials.push_back(
        std::make_shared<engine::Material>("TrackBodyWireframe"));
    // The refusal test below shows that a list naming this material does not load, so the reload
    // works only if saving leaves the name out.
    const std::string saved = engine::ObjectTree::Save(*rock);
    EXPECT_EQ(saved.find("TrackBodyWireframe"), std::string::npos) << saved;
    EXPECT_NE(engine::ObjectTree::LoadTemplate(saved, "rock.json"), nullptr);

    engine::GameObject* plain = engine::ObjectTree::LoadTemplate(RockFile(""), "rock.json");
    ASSERT_NE(plain, nullptr);
    // The file gives this column no renderer, so the one LookOf finds comes from building the
    // mesh.
    plain->GetComponent<mesh::ProceduralCylinder>()->BuildCylinder();
    EXPECT_EQ(LookOf(*plain), "Scenery");
}

TEST_F(SceneryLooksTest, ALookThatIsNoSceneryLookIsRefusedWithItsKey) {
    struct Case {
        const char* materials;
        const char* message;
    };
    // Names are case sensitive, and the position counts from 0. A bare string is refused as a
    // whole, so its message has no position.
    const Case cases[] = {
        {R"(["SceneryCanyon", "TrackBodyWireframe"])", "sharedMaterials/1: expected a scenery look (Scenery, "},
        {R"(["sceneryCanyon"])", "sharedMaterials/0: expected a scenery look"},
        {R"([7])", "sharedMaterials/0: expected a scenery look"},
        {R"("SceneryCanyon")", "sharedMaterials: expected a list of scenery looks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        engine::LogCapture log;
        // The first literal is wrapped in std::string because two C strings cannot be joined with
        // +.
        const std::string renderer = std::string(R"({"type": "MeshRenderer", "sharedMaterials": )") + c.materials + "}";
        EXPECT_EQ(engine::ObjectTree::LoadTemplate(RockFile(renderer), "rock.json"), nullptr);
        // front() on an empty list is undefined, so the failure text tests for that first.
        EXPECT_TRUE(log.Contains(c.message)) << (log.Lines().empty() ? "" : log.Lines().front().message);
        EXPECT_TRUE(log.Contains("rock.json"));
    }
}

} // namespace
