/*
 * Makes the track's component types known to the component registry under fixed names, with the
 * fields a designer may set, and gives the resources the recipes for the materials and particle
 * templates those components use. RegisterTrackComponents is the single way in: engine, curve and
 * mesh types go first, then the track's own, then the assets and furniture templates. The numeric
 * ranges passed along with fields are shared constants, so fields of the same nature keep the same
 * bounds.
 */
#include <curves/CurveInterfaces.h>
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/math/Color.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/RenderComponents.h>
#include <engine/resources/Resources.h>
#include <mesh/MeshComponents.h>
#include <mesh/scenery/SceneryComponents.h>
#include <track/AreaObjectPlacement.h>
#include <track/BezierTargetGenerator.h>
#include <track/CarTrackCollisionHandler.h>
#include <track/Curve.h>
#include <track/JumpWarning.h>
#include <track/MasterTrackBuilder.h>
#include <track/ObjectPlacement.h>
#include <track/ObjectSpawner.h>
#include <track/PowerLine.h>
#include <track/PowerLine2.h>
#include <track/PowerLineGenerator.h>
#include <track/PowerSupply.h>
#include <track/StartFinishBanner.h>
#include <track/StartFinishBannerSimple.h>
#include <track/TrackBuilder.h>
#include <track/TrackComponents.h>
#include <track/TrackFurnitureTemplates.h>

#include <memory>

namespace track {

using engine::Color;
using engine::Material;

namespace {

// Unlit and additive: the strip adds its colour to whatever lies behind it and scene lighting does
// not change it, so it reads as a light source. It is drawn from both sides, so it does not vanish
// when seen from behind.
std::shared_ptr<Material> GlowStrip(const char* name, Color color) {
    auto material = std::make_shared<Material>(name, Material::Shading::Unlit, Material::BlendMode::Additive);
    material->SetColor(color);
    material->doubleSided = true;
    return material;
}

// A pad's sparks: the emitter on the root rises slowly off the surface, its first child's finer ones
// shoot up faster (the strip generator feeds both the pad's mesh as their shape).
engine::GameObject* PadParticles(const char* name, Color coarse, Color fine) {
    // Speed times lifetime gives the reach: the coarse particles travel about 1 * 1 = 1 unit
    // before they die, the sparks 3 * 0.6 = 1.8 units. Change the two numbers together to keep the
    // height of the effect.
    engine::GameObject* root = engine::GameObject::CreateTemplate(name);
    auto* emitter = root->AddComponent<engine::ParticleSystem>();
    emitter->startColor = coarse;
    emitter->startSpeed = 1.0f;
    emitter->startLifetime = 1.0f;
    emitter->startSize = 0.5f;
    // Parented to the root, so the sparks belong to the template. Code that looks for the finer
    // emitter relies on it being the first child.
    engine::GameObject* child = engine::GameObject::Create("sparks", &root->transform());
    auto* sparks = child->AddComponent<engine::ParticleSystem>();
    sparks->startColor = fine;
    sparks->startSpeed = 3.0f;
    sparks->startLifetime = 0.6f;
    sparks->startSize = 0.2f;
    return root;
}

// Bounds of the furniture's designer numbers, generous around the shipped tracks' (pads and rows at
// fractions 0 to 1 of a piece, up to 30 wide, rows of up to 5 copies).
constexpr engine::FieldRange kFraction{-10, 10};
// Lateral positions, widths, spacings and heights in world units.
constexpr engine::FieldRange kLateral{-1000, 1000};
// Copies of one object in a row: each is a whole object in the scene.
constexpr engine::FieldRange kCopies{0, 1000};
// Added to every piece's graph layer.
constexpr engine::FieldRange kLayerOffset{-10000, 10000};
// A piece's length is divided by it into pillar spans: one of 0 would ask for endlessly many cables.
constexpr engine::FieldRange kPillarSpacing{-100000, 100000, 1};

// Each asset is registered as a function that makes it, under the path constant of the class it
// belongs to, so the path is written in one place only. The lambdas capture nothing and can
// therefore run at any time after this function has returned.
void RegisterTrackAssets() {
    engine::Resources::RegisterAsset<Material>(JumpWarning::kMaterialPath, [] {
        return GlowStrip(JumpWarning::kMaterialPath, Color{1.0f, 0.55f, 0.05f, 0.8f});
    });
    engine::Resources::RegisterAsset<Material>(JumpLanding::kMaterialPath, [] {
        return GlowStrip(JumpLanding::kMaterialPath, Color{0.2f, 1.0f, 0.45f, 0.8f});
    });
    engine::Resources::RegisterTemplate(AreaObjectPlacement::kBoostParticlesPath, [] {
        return PadParticles(AreaObjectPlacement::kBoostParticlesPath, Color{1.0f, 0.75f, 0.1f, 1.0f},
                            Color{1.0f, 0.95f, 0.6f, 1.0f});
    });
    engine::Resources::RegisterTemplate(AreaObjectPlacement::kIceParticlesPath, [] {
        return PadParticles(AreaObjectPlacement::kIceParticlesPath, Color{0.45f, 0.85f, 1.0f, 1.0f},
                            Color{0.9f, 0.98f, 1.0f, 1.0f});
    });
}

} // namespace

void RegisterTrackComponents() {
    // Track files also carry plain engine components (trigger volumes, renderers).
    engine::Collider::RegisterType();
    engine::BoxCollider::RegisterType();
    engine::SphereCollider::RegisterType();
    engine::Rigidbody::RegisterType();
    engine::RegisterRenderComponents();
    curves::RegisterCurveComponents();
    mesh::RegisterMeshComponents();
    mesh::RegisterSceneryComponents();

    // The quoted names, not the C++ ones, are what the registry knows a type or field by. A member
    // can be renamed freely as long as its string stays; changing a string cuts off the data that
    // was saved under it.
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Curve>("Curve")
        .Field("autoUpdate", &Curve::autoUpdate)
        .Field("explicitCurve", &Curve::explicitCurve)
        .Field("HasLeftBarriers", &Curve::HasLeftBarriers)
        .Field("HasRightBarriers", &Curve::HasRightBarriers);
    // Only the designer's settings are listed. The build counter and the combined curve come out
    // of a build and are left out, so they are not treated as settings.
    registry.Register<TrackBuilder>("TrackBuilder")
        .Field("isStart", &TrackBuilder::isStart)
        .Field("exitTrackBuilders", &TrackBuilder::exitTrackBuilders)
        .Field("jumpChildren", &TrackBuilder::jumpChildren);
    registry.Register<MasterTrackBuilder>("MasterTrackBuilder")
        .Field("containsStartSegment", &MasterTrackBuilder::containsStartSegment)
        .Field("jumpLayer", &MasterTrackBuilder::jumpLayer, kLayerOffset);
    // Registered by name alone, as it has no designer fields here. TrackBuilder adds this
    // component itself when a piece lacks one.
    registry.Register<CarTrackCollisionHandler>("CarTrackCollisionHandler");
    registry.Register<JumpWarning>("JumpWarning");
    registry.Register<JumpLanding>("JumpLanding");
    // The labels for AreaType carry no numbers, so their order is what ties each to an enumerator;
    // a new area type needs its label at the matching position. StartDistance and EndDistance are
    // fractions of the piece, not world units: 0.25 on a piece 400 long means 100 along it.
    registry.Register<AreaObjectPlacement>("AreaObjectPlacement")
        .Field("TargetCurve", &AreaObjectPlacement::TargetCurve)
        .Field("AreaType", &AreaObjectPlacement::areaType, {"Boost", "Ice"})
        .Field("StartDistance", &AreaObjectPlacement::StartDistance, kFraction)
        .Field("EndDistance", &AreaObjectPlacement::EndDistance, kFraction)
        .Field("LateralPosition", &AreaObjectPlacement::LateralPosition, kLateral)
        .Field("Width", &AreaObjectPlacement::Width, kLateral);

    // Distance is a fraction of the piece here too, while Spacing, LateralPosition and
    // HeightAboveTrack are in world units, hence the different ranges. The trackSurface labels
    // depend on their order in the same way as those of AreaType.
    registry.Register<ObjectPlacement>("ObjectPlacement")
        .Field("ObjectToSpawn", &ObjectPlacement::ObjectToSpawn)
        .Field("ObjectToSpawnPath", &ObjectPlacement::ObjectToSpawnPath)
        .Field("TargetCurve", &ObjectPlacement::TargetCurve)
        .Field("ContinuousUpdate", &ObjectPlacement::ContinuousUpdate)
        .Field("Count", &ObjectPlacement::Count, kCopies)
        .Field("Spacing", &ObjectPlacement::Spacing, kLateral)
        .Field("Distance", &ObjectPlacement::Distance, kFraction)
        .Field("LateralPosition", &ObjectPlacement::LateralPosition, kLateral)
        .Field("HeightAboveTrack", &ObjectPlacement::HeightAboveTrack, kLateral)
        .Field("trackSurface", &ObjectPlacement::trackSurface,
               {"TopSurface", "BottomSurface", "LeftSurface", "RightSurface"});
    registry.Register<StartFinishBanner>("StartFinishBanner").Field("Track", &StartFinishBanner::Track);
    registry.Register<StartFinishBannerSimple>("StartFinishBannerSimple")
        .Field("BannerHolder", &StartFinishBannerSimple::BannerHolder)
        .Field("BannerRenderers", &StartFinishBannerSimple::BannerRenderers);
    registry.Register<ObjectSpawner>("ObjectSpawner")
        .Field("ObjectToSpawn", &ObjectSpawner::ObjectToSpawn)
        .Field("ObjectToSpawnPath", &ObjectSpawner::ObjectToSpawnPath);
    registry.Register<BezierTargetGenerator>("BezierTargetGenerator")
        .Field("offset", &BezierTargetGenerator::offset, kLateral)
        .Field("widthes", &BezierTargetGenerator::widthes, kLateral);
    // The spacing is a length, not a number of pillars: a piece 400 long with a spacing of 50 is
    // divided into 8 spans, and a smaller spacing means more cables.
    registry.Register<PowerLineGenerator>("PowerLineGenerator")
        .Field("TargetCurve", &PowerLineGenerator::TargetCurve)
        .Field("pillar_spacing", &PowerLineGenerator::pillar_spacing, kPillarSpacing);
    // These two register through their own static functions, as the colliders above do, so a
    // change to their designer fields is made in their classes and not here.
    PowerLine::RegisterType();
    PowerLine2::RegisterType();
    registry.Register<PowerSupply>("PowerSupply");

    RegisterTrackAssets();
    RegisterTrackFurnitureTemplates();
}

} // namespace track
