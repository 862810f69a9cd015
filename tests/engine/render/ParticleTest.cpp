/*
 * Runs a particle system through headless frames and checks where its particles appear, how many
 * there are and when they die. The emitter's settings are changed between two runs of the same
 * frame loop, so the second run starts with the particles the first one left.
 */
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/render/ParticleSystem.h>
#include <engine/render/Primitives.h>
#include <engine/time/FrameLoop.h>

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(ParticleTest, EmitsAtItsRatePerSecondFromTheMeshSurface) {
    World world;
    FrameLoop loop(world);
    GameObject* area = GameObject::Create("BoostParticles");
    area->transform().SetPosition({100.0f, 5.0f, 0.0f});
    auto* emitter = area->AddComponent<ParticleSystem>();
    // A 20 × 20 pad: at 0.01 per unit² the boost area of a strip emits 4 particles a second.
    emitter->SetShapeMesh(Primitives::Plane(20.0f, 2));
    emitter->rateOverTime = 12.0f;
    // Longer than the first run, so no particle dies before the count, and speed 0 keeps each one
    // where it was emitted.
    emitter->startLifetime = 10.0f;
    emitter->startSpeed = 0.0f;

    Random::Seed(7);
    float before = Random::Value();
    // Seeding again restarts the sequence, so the next value equals `before` unless the frames
    // drew from it.
    Random::Seed(7);
    loop.RunHeadlessFrames(60);
    EXPECT_EQ(Random::Value(), before) << "particles leave the game's random sequence alone";

    // 60 frames make one second, which gives 12 particles; one either way allows for the emission
    // at the ends.
    EXPECT_NEAR(emitter->particleCount(), 12, 1);
    for (const ParticleSystem::Particle& particle : emitter->particles()) {
        EXPECT_NEAR(particle.position.y, 5.0f, 1e-4f) << "on the pad's plane, in world space";
        EXPECT_LE(std::fabs(particle.position.x - 100.0f), 10.0f);
        EXPECT_LE(std::fabs(particle.position.z), 10.0f);
    }

    emitter->rateOverTime = 0.0f;
    emitter->startLifetime = 0.5f;
    // 13 seconds outlast even the 10-second lifetime the first particles started with.
    loop.RunHeadlessFrames(60 * 13);
    EXPECT_EQ(emitter->particleCount(), 0) << "old particles die, none come at rate 0";
}

} // namespace
} // namespace engine
