/*
 * Finds the scenery generator on an object and hashes what its bake depends on. InputHash turns
 * the generator's registered fields into JSON through FieldsOf, adds the block's own hash for a
 * tower, and hashes the dumped text. Equal inputs must therefore give equal text, or an unchanged
 * generator would get a new hash.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/resources/FieldConverters.h>
#include <mesh/BakeInputs.h>
#include <mesh/scenery/DelaunayDemo.h>
#include <mesh/scenery/ProceduralArena.h>
#include <mesh/scenery/ProceduralCylinder.h>
#include <mesh/scenery/SceneryBakeInputs.h>
#include <mesh/scenery/SceneryTestComponents.h>
#include <mesh/scenery/TowerGenerator.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace mesh {

namespace {

using nlohmann::json;

// The designer fields as they would be saved, references by the names of their targets.
json FieldsOf(const engine::Component& component) {
    const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(component);
    json fields = json::object();
    auto& editable = const_cast<engine::Component&>(component);
    for (const engine::FieldInfo& field : type->fields) {
        if (field.IsReference()) {
            json names = json::array();
            for (const engine::Object* target : field.getReferences(component)) {
                // A target that is null or no GameObject is written as null, so the list keeps its
                // length and order.
                const auto* object = dynamic_cast<const engine::GameObject*>(target);
                names.push_back(object != nullptr ? json(object->name) : json(nullptr));
            }
            fields[field.name] = std::move(names);
        } else if (field.getEnum) {
            fields[field.name] = field.getEnum(component);
        } else if (const engine::FieldConverter* converter = engine::FieldConverters::Find(field.valueType)) {
            // A field that none of the branches can write is left out, so changes to it do not
            // alter the hash.
            converter->write(field.address(editable), fields[field.name]);
        }
    }
    return json{{"type", type->name}, {"fields", std::move(fields)}};
}

} // namespace

const engine::Component* SceneryBakeInputs::Generator(const engine::GameObject& object) {
    // The array's order decides when an object carries several generators: ProceduralArena wins
    // over DelaunayDemo. A new generator type has to be added here to be found.
    const engine::Component* found[] = {
        object.GetComponent<ProceduralArena>(),     object.GetComponent<ProceduralCylinder>(),
        object.GetComponent<TowerGenerator>(),      object.GetComponent<TrianglesOnly>(),
        object.GetComponent<TrianglesOnlySquare>(), object.GetComponent<TrackSection>(),
        object.GetComponent<LinesToPlane>(),        object.GetComponent<DelaunayDemo>()};
    for (const engine::Component* generator : found) {
        if (generator != nullptr) {
            return generator;
        }
    }
    return nullptr;
}

const engine::GameObject* SceneryBakeInputs::MeshObject(const engine::Component& generator) {
    if (const auto* tower = dynamic_cast<const TowerGenerator*>(&generator)) {
        return tower->container;
    }
    return &generator.gameObject();
}

std::string SceneryBakeInputs::InputHash(const engine::Component& generator) {
    json inputs = FieldsOf(generator);
    if (const auto* tower = dynamic_cast<const TowerGenerator*>(&generator)) {
        // The tower's own fields hold only the block's name, so the block's content is hashed
        // separately; otherwise editing the template under the same name would leave the hash
        // unchanged.
        inputs = {{"tower", std::move(inputs)},
                  {"block", tower->blockTemplate != nullptr ? json(BakeInputs::InputHash(*tower->blockTemplate))
                                                            : json(nullptr)}};
    }
    return fmt::format("{:016x}", BakeInputs::StableHash(inputs.dump()));
}

} // namespace mesh
