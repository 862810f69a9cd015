/*
 * Checks two kinds of power cable. PowerLineGenerator divides the length of a piece into whole
 * pillar spans, writes the stretched spacing back to its field and hangs one cable fewer than
 * there are spans. PowerLine2 comes from a template: Init runs it to a finish transform and either
 * hangs it and returns true, or destroys its object and returns false. The tests compare counts,
 * positions and mesh sizes, and confirm that a copied cable rebuilds the same tube.
 */
#include "TrackFixture.h"

#include <engine/core/ComponentRegistry.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshFilter.h>
#include <engine/render/MeshRenderer.h>
#include <engine/resources/Resources.h>
#include <track/ObjectPlacement.h>
#include <track/PowerLine.h>
#include <track/PowerLine2.h>
#include <track/PowerLineGenerator.h>

#include <algorithm>

namespace track {
namespace {

class PowerLinesTest : public testing::TrackFixture {};

TEST_F(PowerLinesTest, GeneratorHangsOneCableLessThanItsPillars) {
    struct Case {
        float length;
        int cables;
        float spacing;
    };
    // 5000 at 2000: two pillar spans of 2500, one cable a quarter of the way along; shorter than two
    // spans: none.
    const Case cases[] = {{5000.0f, 1, 2500.0f}, {3900.0f, 0, 3900.0f}, {8000.0f, 3, 2000.0f}};
    // Whole spans of 2000 are counted, rounding down, and then stretched to fill the piece: 8000
    // gives four spans and three cables, 3900 gives one span and so no cable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MasterTrackBuilder* master = Master();
        TrackBuilder* piece = Piece(master, "Piece", true);
        Straight(piece, c.length, 30.0f);
        engine::GameObject* holder = engine::GameObject::Create("Pillars", &master->transform());
        auto* generator = holder->AddComponent<PowerLineGenerator>();
        generator->TargetCurve = piece;
        // The piece has a segment but has not been built yet, so GenerateLines has to obtain its
        // length itself.
        generator->GenerateLines();

        ASSERT_EQ(holder->transform().ChildCount(), c.cables);
        // With no cable the field keeps its 2000, so the 3900 in that row is not compared.
        EXPECT_FLOAT_EQ(generator->pillar_spacing, c.cables > 0 ? c.spacing : 2000.0f);
        for (int i = 0; i < c.cables; ++i) {
            const engine::GameObject& cable = holder->transform().GetChild(i)->gameObject();
            const auto* placement = cable.GetComponent<ObjectPlacement>();
            ASSERT_NE(placement, nullptr);
            // Distance is a fraction of the piece, measured to the middle of a span: at 8000 the
            // cables sit at 0.125, 0.375 and 0.625.
            EXPECT_FLOAT_EQ(placement->Distance, (static_cast<float>(i) + 0.5f) * c.spacing / c.length);
            EXPECT_FLOAT_EQ(placement->LateralPosition, 0.5f);
            EXPECT_EQ(placement->trackSurface, ObjectPlacement::TrackSurface::BottomSurface);
            // The cable ends at the shared anchor below the origin.
            const auto* line = cable.GetComponent<PowerLine>();
            ASSERT_NE(line, nullptr);
            // GetPosition answers in the cable's own space, so the end is taken to world space
            // before it is compared with the anchor.
            const engine::Vector3 end = cable.transform().TransformPoint(line->GetPosition(1.0f));
            EXPECT_NEAR(engine::Vector3::Distance(end, PowerLineGenerator::kLineEnd), 0.0f, 1e-2f);
            const auto& tube = *cable.GetComponent<engine::MeshFilter>()->mesh;
            EXPECT_EQ(tube.vertexCount(), PowerLine::kRings * PowerLine::kVerticesPerRing);
            // Two neighbouring rings are joined by four quads of six indices, and there is one gap
            // fewer than there are rings.
            EXPECT_EQ(tube.GetTriangles().size(), std::size_t{(PowerLine::kRings - 1) * 4 * 6});
        }
        engine::DestroyImmediate(&master->gameObject());
    }
}

TEST_F(PowerLinesTest, ARebuiltPieceIsMeasuredAgain) {
    // Lengthened from 5000 to 9000 and rebuilt: at 2000 a span the piece now holds four spans, three
    // cables 2250 apart, wherever the generator hung its cables before.
    MasterTrackBuilder* master = Master();
    TrackBuilder* piece = Piece(master, "Piece", true);
    Curve* segment = Straight(piece, 5000.0f, 30.0f);
    engine::GameObject* holder = engine::GameObject::Create("Pillars", &master->transform());
    auto* generator = holder->AddComponent<PowerLineGenerator>();
    generator->TargetCurve = piece;
    generator->GenerateLines();
    ASSERT_EQ(holder->transform().ChildCount(), 1);

    segment->GetComponent<curves::Straight>()->length = 9000.0f;
    // The new length reaches the piece's curve through this rebuild, so it comes before the second
    // GenerateLines.
    piece->BuildTrackFromCurves(20.0f);
    // The first run left 2500 here. Starting from that, 9000 would give three spans of 3000 and
    // two cables.
    generator->pillar_spacing = 2000.0f;
    generator->GenerateLines();
    // Three and not four: the cable of the first run is replaced, not kept beside the new ones.
    EXPECT_EQ(holder->transform().ChildCount(), 3);
    EXPECT_FLOAT_EQ(generator->pillar_spacing, 2250.0f);
}

// Keeps a physics world alive for the length of a test, because Init looks for colliders in the
// cable's path.
class PowerLine2Test : public testing::TrackFixture {
protected:
    PowerLine2* Cable(const engine::Vector3& position) {
        engine::GameObject* object = engine::Instantiate(*engine::Resources::Load(PowerLine2::kTemplatePath));
        object->transform().SetPosition(position);
        return object->GetComponent<PowerLine2>();
    }
    engine::GameObject* Finish(const engine::Vector3& position) {
        engine::GameObject* finish = engine::GameObject::Create("finish");
        finish->transform().SetPosition(position);
        return finish;
    }
    engine::PhysicsWorld physics;
};

TEST_F(PowerLine2Test, ACableWhosePathMeetsAColliderLeavesNothingBehind) {
    engine::GameObject* wall = engine::GameObject::Create("wall");
    wall->transform().SetPosition({0.0f, 900.0f, 0.0f});
    // The slab lies halfway up the climb to 1800 and reaches 2000 to either side in x and z, so
    // the cable has to cross it.
    wall->AddComponent<engine::BoxCollider>()->SetSize({4000.0f, 10.0f, 4000.0f});
    PowerLine2* cable = Cable({0.0f, 0.0f, 0.0f});
    // Taken before Init, which destroys the object when it fails. Afterwards the address is
    // compared but not followed.
    const engine::GameObject* object = &cable->gameObject();
    EXPECT_FALSE(cable->Init(Finish({0.0f, 1800.0f, 0.0f})->transform()));
    // This looks for the component and the loop below for the object itself, since removing the
    // component alone would leave an empty object behind.
    EXPECT_EQ(engine::World::Current().FindObjectOfType<PowerLine2>(), nullptr);
    bool found = false;
    engine::World::Current().ForEachObject([&](engine::GameObject& o) { found = found || &o == object; });
    EXPECT_FALSE(found);
}

TEST_F(PowerLine2Test, AHungCableGlowsInOneOfThreeColoursAndRebuildsFromItsSavedFields) {
    PowerLine2* cable = Cable({10.0f, 5.0f, -20.0f});
    // The width has to be among the fields a copy keeps, because the copy's vertices are compared
    // with this tube's further down.
    cable->SetWidth(6.0f);
    ASSERT_TRUE(cable->Init(Finish({0.0f, 1800.0f, 0.0f})->transform()));
    const engine::Color glow = cable->EmissionColor();
    // Red, green and blue are a palette colour times 3, while alpha is plain 3 whatever the
    // palette holds.
    EXPECT_TRUE(std::any_of(PowerLine2::kColors.begin(), PowerLine2::kColors.end(), [&](const engine::Color& c) {
        return glow.r == c.r * 3.0f && glow.g == c.g * 3.0f && glow.b == c.b * 3.0f && glow.a == 3.0f;
    }));
    const auto* renderer = cable->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->GetColor("_EmissionColor"), glow);
    // It starts at its own object and ends one ring short of the finish.
    EXPECT_EQ(cable->GetPosition(0.0f), engine::Vector3::Zero());
    const engine::Mesh& tube = *cable->GetComponent<engine::MeshFilter>()->mesh;
    EXPECT_EQ(tube.vertexCount(), PowerLine2::kRings * PowerLine2::kVerticesPerRing);
    EXPECT_EQ(tube.GetTriangles().size(), std::size_t{(PowerLine2::kRings - 1) * 11 * 6});

    // What a track file keeps: the fields alone, the tube rebuilt when the copy wakes.
    engine::GameObject* saved = engine::GameObject::Create("saved");
    // The new object starts without a filter or renderer, so the ones found below come from the
    // copied component. It stands at the origin and the cable does not, yet the vertices agree
    // because they are in local space.
    saved->AddComponent(engine::ComponentRegistry::Instance().Copy(*cable));
    const auto* rebuilt = saved->GetComponent<engine::MeshFilter>();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->mesh->vertices(), tube.vertices());
    EXPECT_EQ(rebuilt->mesh->uv(0), tube.uv(0));
    EXPECT_EQ(rebuilt->mesh->GetTriangles(), tube.GetTriangles());
    // The copy has to keep the colour that was chosen, not choose again.
    EXPECT_EQ(saved->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetColor("_EmissionColor"), glow);
}

} // namespace
} // namespace track
