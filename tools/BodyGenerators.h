#pragma once

#include <engine/render/Mesh.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace tools {

// The track-body generators `mesh create` can run ("--generator"): the component each needs on the
// segment and how its "Create Mesh" is run and summed up.
class BodyGenerator {
public:
    virtual ~BodyGenerator() = default;
    // The option's value ("triangles", "multi", "refined") and the component type it runs.
    virtual const char* Option() const = 0;
    virtual const char* TypeName() const = 0;
    virtual bool IsOn(const engine::GameObject& object) const = 0;
    // Runs the generator's "Create Mesh" on `live`; false after error lines.
    virtual bool Create(engine::GameObject& live) const = 0;
    virtual std::shared_ptr<engine::Mesh> Mesh(engine::GameObject& live) const = 0;
    // Whether the command hangs cables (its "PowerlinesRoot" is saved with the body).
    virtual bool HangsPowerLines() const { return false; }
    // The figures of the last Create, for the command's summary.
    virtual nlohmann::ordered_json Summary(engine::GameObject& live) const = 0;

    // The generator of an option value, or null.
    static const BodyGenerator* Find(const std::string& option);
    static std::vector<std::string> Options();
};

} // namespace tools
