#pragma once

#include <curves/CurvePoint.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>

#include <gtest/gtest.h>

#include <vector>

namespace mesh::testing {

// A straight, flat run of points along +z from the origin, `spacing` apart, with the given widths.
inline curves::CurvePointList StraightPoints(int count, float spacing, float leftWidth, float rightWidth) {
    std::vector<curves::CurvePoint> points;
    for (int i = 0; i < count; ++i) {
        float z = static_cast<float>(i) * spacing;
        float dist = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        points.emplace_back(dist, engine::Vector3{0.0f, 0.0f, z}, engine::Vector3::Forward(), engine::Vector3::Up(),
                            leftWidth, rightWidth, z, true, true, 0.0f);
    }
    return curves::ShareCurvePointBatch(std::move(points));
}

// A world of its own per test, with the game's landing layer named and a fixed random sequence.
class MeshFixture : public ::testing::Test {
protected:
    MeshFixture() {
        engine::Random::Seed(7);
        engine::Layers::Define(10, "TrackCarCollision");
    }
    engine::World world;
};

} // namespace mesh::testing
