/*
 * Component types for the resource tests, together with the function that registers them under the
 * names used in JSON. Probe has fields of many kinds, Marker adds a rule of its own, and Multi
 * tests references to a component with a second base class.
 */
#pragma once

#include <engine/core/ComponentRegistry.h>
#include <engine/math/Color.h>
#include <engine/math/Quaternion.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <string>
#include <vector>

namespace engine::testing {

struct Marker : Component {
    int id = 0;
};

// A component whose Component part does not start the object, so that a reference to it must be
// adjusted, not just reinterpreted.
struct Weighted {
    // Also matters for the layout: without a virtual function here, common ABIs would place the
    // polymorphic Component first in Multi, and no adjustment would be needed.
    virtual ~Weighted() = default;
    double weight = 1.0;
};
struct Multi : Weighted, Component {
    int seen = 0;
};

// One field of every kind data files can set.
struct Probe : Component {
    // The registration below lists the names in this order, so a new mode has to be added at the
    // same place in both.
    enum class Mode { Track, Free, Doomed };

    bool flag = false;
    // Like the other defaults that are not zero, this lets a test tell a field left alone from one
    // that was cleared.
    int count = 3;
    float radius = 1.5f;
    double precise = 0.0;
    std::string label = "unnamed";
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
    Color color = Color::White();
    Color tint = Color::White();
    Mode mode = Mode::Track;
    GameObject* target = nullptr;
    Transform* anchor = nullptr;
    Probe* partner = nullptr;
    Multi* multi = nullptr;
    std::vector<float> weights;
    std::vector<bool> flags;
    std::vector<std::string> names;
    std::vector<Vector3> points;
    std::vector<GameObject*> exits;
    std::vector<Probe*> probes;
    // What the fields held when Awake ran.
    float radiusAtAwake = -1.0f;

    void Awake() override { radiusAtAwake = radius; }
};

// Called by a fixture for each test, so the registry has to accept the same types again.
inline void RegisterTestComponents() {
    auto& registry = ComponentRegistry::Instance();
    // The message starts with the field name, which the loader appends to the component's pointer:
    // /components/0/id.
    registry.Register<Marker>("Marker").Field("id", &Marker::id).Validate([](const Marker& marker) {
        return marker.id < 0 ? std::optional<std::string>("id: must not be negative") : std::nullopt;
    });
    registry.Register<Multi>("Multi").Field("seen", &Multi::seen);
    registry.Register<Probe>("Probe")
        .Field("flag", &Probe::flag)
        .Field("count", &Probe::count)
        .Field("radius", &Probe::radius)
        .Field("precise", &Probe::precise)
        .Field("label", &Probe::label)
        .Field("v2", &Probe::v2)
        .Field("v3", &Probe::v3)
        .Field("q", &Probe::q)
        .Field("color", &Probe::color)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode, {"Track", "Free", "Doomed"})
        .Field("target", &Probe::target)
        .Field("anchor", &Probe::anchor)
        .Field("partner", &Probe::partner)
        .Field("multi", &Probe::multi)
        .Field("weights", &Probe::weights)
        .Field("flags", &Probe::flags)
        .Field("names", &Probe::names)
        .Field("points", &Probe::points)
        .Field("exits", &Probe::exits)
        .Field("probes", &Probe::probes);
}

} // namespace engine::testing
