/*
 * Puts together the object tree that a track file would otherwise describe: a track object holds
 * pieces, and a piece holds segments. Master, Piece and then Straight or Bend are called in that
 * order, since each takes what the one before returned as its parent. They only create objects and
 * set fields; a test links the pieces through their exits and jump children and then starts the
 * build itself.
 */
#pragma once

#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <mesh/MeshGeneratorTriangleStrips.h>
#include <track/Curve.h>
#include <track/MasterTrackBuilder.h>
#include <track/TrackBuilder.h>
#include <track/TrackComponents.h>

#include <gtest/gtest.h>

#include <string>

namespace track::testing {

// A world of its own per test, with the game's layers named, the track components registered and a
// fixed random sequence; helpers put together small tracks in code.
class TrackFixture : public ::testing::Test {
protected:
    // The members, and so the world, are ready before this body runs. GoogleTest constructs a
    // fixture for each test, so the seed, layer names and component types are set again every
    // time, whatever ran before.
    TrackFixture() {
        engine::Random::Seed(11);
        engine::Layers::Define(8, "RaceCarTrack");
        engine::Layers::Define(9, "RaceCarFree");
        engine::Layers::Define(10, "TrackCarCollision");
        RegisterTrackComponents();
    }

    // The tag is the one the track files in the resource tests give their track objects. A landing
    // or spare track passes false for containsStart.
    static MasterTrackBuilder* Master(const std::string& name = "Track", bool containsStart = true) {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->tag = "racetrack";
        auto* master = root->AddComponent<MasterTrackBuilder>();
        master->containsStartSegment = containsStart;
        return master;
    }
    // The start mark is per track object: landing tracks in the tests mark a piece of their own as
    // well.
    static TrackBuilder* Piece(MasterTrackBuilder* master, const std::string& name, bool isStart = false) {
        engine::GameObject* object = engine::GameObject::Create(name, &master->transform());
        auto* builder = object->AddComponent<TrackBuilder>();
        builder->isStart = isStart;
        return builder;
    }
    // A straight segment with a fixed width, no roll and the strip mesh.
    static Curve* Straight(TrackBuilder* piece, float length, float width = 10.0f) {
        // The number is the child count before the new object is attached, so it runs across both
        // segment types: a straight followed by a bend gives straight0 and bend1, the names that
        // expected paths use.
        engine::GameObject* object = engine::GameObject::Create(
            "straight" + std::to_string(piece->transform().ChildCount()), &piece->transform());
        object->AddComponent<curves::Straight>()->length = length;
        object->AddComponent<curves::WidthFixed>()->width = width;
        object->AddComponent<curves::RotationIdentity>();
        object->AddComponent<mesh::MeshGeneratorTriangleStrips>();
        return object->AddComponent<Curve>();
    }
    // Positive degrees turn towards +x for a piece running along +z. Unlike Straight, a bend gets
    // no strip mesh generator.
    static Curve* Bend(TrackBuilder* piece, float radius, float degrees, float width = 10.0f) {
        engine::GameObject* object =
            engine::GameObject::Create("bend" + std::to_string(piece->transform().ChildCount()), &piece->transform());
        auto* circle = object->AddComponent<curves::Circle>();
        circle->radius = radius;
        circle->degrees = degrees;
        object->AddComponent<curves::WidthFixed>()->width = width;
        object->AddComponent<curves::RotationIdentity>();
        return object->AddComponent<Curve>();
    }

    // Constructed before the members of derived fixtures and destroyed after them, so those may
    // hold a reference to it, as the frame loop of the landing tests does.
    engine::World world;
};

} // namespace track::testing
