/*
 * Checks how a material stores named properties and how renderers share it or split off their own
 * copy. The fixture holds one neon material, and a helper hangs it on freshly built ribbon
 * objects, so barriers in a test have that material in common but not their mesh. Writes then go
 * in through one route, either the shared pointer or a renderer's own copy, and are read back
 * through the others to see how far they reach.
 */
#include <engine/core/World.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/Primitives.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

class MaterialTest : public ::testing::Test {
protected:
    // Takes the material by shared pointer, so passing `funky` twice gives two renderers on one
    // material. The returned pointer belongs to the created object; callers reach that object
    // through `gameObject()`.
    MeshRenderer* Barrier(const char* name, std::shared_ptr<Material> material) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<MeshFilter>()->mesh = Primitives::Ribbon(10.0f, 1.5f, 2);
        MeshRenderer* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    World world;
    std::shared_ptr<Material> funky =
        std::make_shared<Material>("FunkyMaterialLeft", Material::Shading::Neon, Material::BlendMode::Additive);
};

TEST_F(MaterialTest, PropertiesReadBackWithDefaultsWhenUnset) {
    EXPECT_EQ(funky->GetColor("Base Color"), Color::White());
    EXPECT_EQ(funky->GetFloat("_Ammount"), 0.0f);
    // Checked after the two reads above: asking for an unset property returns its default without
    // storing it.
    EXPECT_FALSE(funky->HasProperty("_Ammount"));
    funky->SetColor("Base Color", Color::Cyan());
    funky->SetFloat("_Ammount", 0.35f);
    funky->SetFloat("_Position", 120.0f);
    funky->SetColor(Color::Red());
    funky->SetTextureScale("_MainTex", {4.0f, 1.0f});
    EXPECT_EQ(funky->GetColor("Base Color"), Color::Cyan());
    EXPECT_FLOAT_EQ(funky->GetFloat("_Ammount"), 0.35f);
    EXPECT_FLOAT_EQ(funky->GetFloat("_Position"), 120.0f);
    EXPECT_EQ(funky->color(), Color::Red());
    // The unnamed colour is the property "_Color", so setting it to red leaves the cyan "Base
    // Color" alone.
    EXPECT_EQ(funky->GetColor("_Color"), Color::Red());
    EXPECT_EQ(funky->GetTextureScale("_MainTex"), Vector2(4.0f, 1.0f));
    EXPECT_TRUE(funky->HasProperty("_Ammount"));
}

TEST_F(MaterialTest, SharedMaterialWriteShowsOnEveryRendererThatSharesIt) {
    MeshRenderer* left = Barrier("left_barrier", funky);
    MeshRenderer* otherTrack = Barrier("left_barrier", funky);
    left->sharedMaterial()->SetFloat("_Ammount", 0.34f);
    EXPECT_FLOAT_EQ(otherTrack->sharedMaterial()->GetFloat("_Ammount"), 0.34f);
    EXPECT_EQ(left->sharedMaterial(), otherTrack->sharedMaterial());
}

TEST_F(MaterialTest, CopiedMaterialChangesOnlyItsOwnRenderer) {
    funky->SetFloat("_Ammount", 0.1f);
    MeshRenderer* first = Barrier("first", funky);
    MeshRenderer* second = Barrier("second", funky);
    // The first call to `material()` splits off a copy with the values of that moment, which is
    // why 0.1 has to be written before it.
    Material* own = first->material();
    ASSERT_NE(own, funky.get());
    EXPECT_FLOAT_EQ(own->GetFloat("_Ammount"), 0.1f) << "the copy starts with the shared values";
    own->SetFloat("_Ammount", 0.9f);
    EXPECT_FLOAT_EQ(second->sharedMaterial()->GetFloat("_Ammount"), 0.1f);
    EXPECT_FLOAT_EQ(funky->GetFloat("_Ammount"), 0.1f);
    EXPECT_EQ(first->material(), own) << "the renderer keeps one copy";
    // Writing the shared material afterwards no longer reaches the copy.
    funky->SetFloat("_Ammount", 0.5f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Ammount"), 0.9f);
    EXPECT_FLOAT_EQ(second->sharedMaterial()->GetFloat("_Ammount"), 0.5f);
}

TEST_F(MaterialTest, InstantiatedRendererSharesTheTemplatesMeshAndMaterial) {
    GameObject* original = &Barrier("ship", funky)->gameObject();
    GameObject* copy = Instantiate(*original);
    auto* copyRenderer = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(copyRenderer, nullptr);
    // Must be compared before `material()` is called below, since that call gives the copy a
    // material of its own.
    EXPECT_EQ(copyRenderer->sharedMaterial(), funky);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->mesh, original->GetComponent<MeshFilter>()->mesh);
    copyRenderer->material()->SetColor(Color::Green());
    // White is the default of a colour nobody set, so the green written through the instance did
    // not reach the template.
    EXPECT_EQ(original->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color::White());
}

} // namespace
} // namespace engine
