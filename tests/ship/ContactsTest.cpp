/*
 * Builds small scenes, advances the physics and checks what the contact, wake and sphere
 * components did to the bodies. The ships are bare bodies with gravity off and one trigger sphere
 * on a child, so no track following mixes into the measured velocities. A scene has to be complete
 * before it is stepped, and results are read afterwards.
 */
#include "ShipFixture.h"

#include <engine/physics/BoxCollider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <ship/SlipstreamController.h>
#include <ship/SphericalConstraint.h>
#include <ship/TriggerCollisionHandler.h>

#include <gtest/gtest.h>

namespace ship::testing {
namespace {

using engine::Rigidbody;
using engine::Vector3;

class ContactsTest : public ShipFixture {
protected:
    // A free body with the ship's contact sphere, no curve follower.
    Rigidbody* ContactShip(Vector3 position) {
        engine::GameObject* object = engine::GameObject::Create("ship");
        object->tag = "car";
        object->transform().SetPosition(position);
        auto* body = object->AddComponent<Rigidbody>();
        body->SetMass(ShipBody::kMass);
        body->SetUseGravity(false);
        engine::GameObject* contact = engine::GameObject::Create("contact", &object->transform());
        contact->tag = "car";
        contact->SetLayer(ShipLayers::kShipContact);
        auto* sphere = contact->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(ShipBody::kContactRadius);
        // A trigger reports overlaps without the solver separating the bodies, so the push
        // measured below has to come from the handler.
        sphere->SetIsTrigger(true);
        contact->AddComponent<TriggerCollisionHandler>();
        return body;
    }
};

TEST_F(ContactsTest, OverlappingShipsArePushedStraightApart) {
    Rigidbody* a = ContactShip({0.0f, 0.0f, 0.0f});
    Rigidbody* b = ContactShip({1.0f, 0.0f, 0.0f});
    // Two steps run, yet the expected speed is a single push of 6, so just one of them contributes
    // to it.
    Steps(1);
    Steps(1);
    // One contact pair, one push each of 300000 / 1000 × 0.02 per step.
    EXPECT_NEAR(a->Velocity().x, -6.0f, 0.05f);
    EXPECT_NEAR(b->Velocity().x, 6.0f, 0.05f);
    EXPECT_NEAR(a->Velocity().y, 0.0f, 1e-5f);
}

TEST_F(ContactsTest, CoincidentShipsAreNotPushed) {
    Rigidbody* a = ContactShip({0.0f, 0.0f, 0.0f});
    Rigidbody* b = ContactShip({0.0f, 0.0f, 0.0f});
    Steps(3);
    // Coincident centres give a zero separation and so no direction. A NaN from normalising it
    // would fail this comparison too.
    EXPECT_EQ(a->Velocity(), Vector3::Zero());
    EXPECT_EQ(b->Velocity(), Vector3::Zero());
}

// The wake indicator shows red while a ship sits in the wake and white otherwise, and its material is
// written only when that changes. The wake here is on a layer the contact ball meets.
TEST_F(ContactsTest, TheWakeIndicatorChangesColourOnlyWhenAShipEntersOrLeaves) {
    engine::Physics::IgnoreLayerCollision(ShipLayers::kSlipstream, ShipLayers::kShipContact, false);
    engine::GameObject* wake = engine::GameObject::Create("wake");
    wake->SetLayer(ShipLayers::kSlipstream);
    auto* box = wake->AddComponent<engine::BoxCollider>();
    box->SetSize({2.0f, 1.5f, 10.0f});
    box->SetIsTrigger(true);
    engine::GameObject* indicator = engine::GameObject::Create("indicator", &wake->transform());
    auto* renderer = indicator->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>("Indicator"));
    auto stream = std::make_unique<SlipstreamController>();
    stream->SlipstreamIndicator = indicator;
    wake->AddComponent(std::move(stream));
    engine::Material* material = renderer->material();

    // The box is 10 long and centred on the origin, so z = 3 lies within its half length of 5,
    // while z = 30 further down is well outside.
    Rigidbody* ship = ContactShip({0.0f, 0.0f, 3.0f});
    Steps(2);
    EXPECT_EQ(material->color(), engine::Color::Red());
    // Read once the red has been written, so that five more steps inside the wake must leave it as
    // it is.
    const auto version = material->version();
    Steps(5);
    EXPECT_EQ(material->version(), version);

    ship->transform().SetPosition({0.0f, 0.0f, 30.0f});
    Steps(2);
    EXPECT_EQ(material->color(), engine::Color::White());
}

TEST_F(ContactsTest, SphericalConstraintHoldsABodyOnItsSphere) {
    engine::GameObject* object = engine::GameObject::Create("satellite");
    object->transform().SetPosition({0.0f, 0.0f, 60.0f});
    auto* body = object->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Drag takes out the motion gained on the way from 60 to 50, so the body has settled by the
    // time it is checked.
    body->SetDrag(2.0f);
    object->AddComponent<SphericalConstraint>()->r = 50.0f;
    SimulateSeconds(5.0f);
    EXPECT_NEAR(object->transform().Position().Magnitude(), 50.0f, 0.5f);
    // Up points away from the centre.
    EXPECT_NEAR(Vector3::Dot(object->transform().Up(), object->transform().Position().Normalized()), 1.0f, 1e-3f);
}

} // namespace
} // namespace ship::testing
