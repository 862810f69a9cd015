/*
 * Builds the scene the physics tests run in. A test puts objects in with Box and Body, advances
 * the loop with Steps or SimulateSeconds, then reads the bodies or the entries of a ContactLog.
 * The step number is one static shared by all logs: the constructor zeroes it and Steps raises it.
 * The layer matrix is global too, so it is reset on the way in and on the way out.
 */
#pragma once

#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Physics.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>
#include <engine/physics/SphereCollider.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {

// Writes down every contact event its object hears, with the fixed step it came in.
struct ContactLog : Component {
    struct Entry {
        std::string kind;
        // Not owned, so don't follow it once the other collider has been destroyed.
        Collider* other;
        int step;
        // Stays 0 for trigger events, which pass no speed to Note.
        float speed;
    };
    std::vector<Entry> entries;

    static int& StepCounter() {
        static int step = 0;
        return step;
    }
    void Note(const char* kind, Collider& other, float speed = 0.0f) {
        entries.push_back({kind, &other, StepCounter(), speed});
    }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& collision) override {
        Note("CollisionEnter", *collision.collider, collision.RelativeSpeed());
    }
    void OnCollisionExit(const Collision& collision) override {
        Note("CollisionExit", *collision.collider, collision.RelativeSpeed());
    }
    int Count(const std::string& kind) const {
        int count = 0;
        for (const Entry& entry : entries) {
            count += entry.kind == kind ? 1 : 0;
        }
        return count;
    }
    // Gives the earliest match, as entries are in order of arrival, or null if there is none. The
    // pointer goes into the vector, so read it before running more steps: a new entry may move the
    // storage.
    const Entry* First(const std::string& kind) const {
        for (const Entry& entry : entries) {
            if (entry.kind == kind) {
                return &entry;
            }
        }
        return nullptr;
    }
};

// A tiny scene with a running frame loop and physics world; SimulateSeconds runs whole fixed steps.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        Time::Reset();
        Physics::ResetLayerCollisionMatrix();
        ContactLog::StepCounter() = 0;
        Layers::Define(8, "RaceCarTrack");
        Layers::Define(9, "RaceCarFree");
        Layers::Define(10, "TrackCarCollision");
    }
    ~PhysicsFixture() override { Physics::ResetLayerCollisionMatrix(); }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the frame runs, so events from the first step are logged as step 1.
            ++ContactLog::StepCounter();
            loop.RunFrame(Time::kFixedDeltaTime);
        }
    }
    // Rounds because the float quotient can land just under a whole number, and truncating would
    // then lose a step; 1 s at 0.02 s is 50 steps.
    void SimulateSeconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / Time::kFixedDeltaTime))); }

    // The game's matrix: ships held on the track never pair with the landing boxes.
    static void UseGameLayerMatrix() {
        Physics::IgnoreLayerCollision(Layers::NameToLayer("RaceCarTrack"), Layers::NameToLayer("TrackCarCollision"));
    }

    static GameObject* Box(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false,
                           Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        object->transform().SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return object;
    }
    static Rigidbody* Body(GameObject* object, float mass = 1.0f, bool gravity = false) {
        auto* body = object->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(gravity);
        body->SetAngularDrag(0.0f);
        return body;
    }

    // Keep this order: the loop is built on the world and the physics on the loop, and they are
    // torn down in reverse.
    World world;
    FrameLoop loop{world};
    PhysicsWorld physics{loop};
};

} // namespace engine
