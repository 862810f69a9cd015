/*
 * Reduces a track segment to a short text hash that changes when its recorded inputs change.
 * Describe walks the object tree and builds JSON from names, poses and component fields,
 * FieldValue supplies each field's value, and InputHash dumps the tree to text and hashes it.
 * Components and children are stored as arrays, so their order counts as well.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/resources/FieldConverters.h>
#include <mesh/BakeInputs.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace mesh {

namespace {

using nlohmann::json;

json FieldValue(const engine::FieldInfo& field, const engine::Component& component) {
    if (field.IsReference() && field.getReferences) {
        // The referenced objects by name: a renamed target is a changed input.
        json names = json::array();
        for (const engine::Object* target : field.getReferences(component)) {
            const auto* asComponent = dynamic_cast<const engine::Component*>(target);
            const auto* object =
                asComponent != nullptr ? &asComponent->gameObject() : dynamic_cast<const engine::GameObject*>(target);
            // A reference to a component is recorded as the object that owns it. An empty
            // reference, or one to anything that is neither a component nor a game object, becomes
            // null.
            names.push_back(object != nullptr ? json(object->name) : json(nullptr));
        }
        return names;
    }
    if (field.getEnum) {
        return field.getEnum(component);
    }
    // Stays null when the field's type has no registered converter.
    json value;
    if (const engine::FieldConverter* converter = engine::FieldConverters::Find(field.valueType)) {
        // The cast is needed because address() takes a mutable component; the converter receives
        // the field only to write it out as JSON.
        auto& mutableComponent = const_cast<engine::Component&>(component);
        converter->write(field.address(mutableComponent), value);
    }
    return value;
}

json Describe(const engine::GameObject& object, bool withPose) {
    json node;
    node["name"] = object.name;
    if (withPose) {
        const engine::Transform& transform = object.transform();
        const engine::Vector3 p = transform.LocalPosition();
        const engine::Quaternion q = transform.LocalRotation();
        const engine::Vector3 s = transform.LocalScale();
        node["pose"] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    }
    json components = json::array();
    for (const auto& component : object.Components()) {
        const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(*component);
        json entry;
        entry["type"] = type != nullptr ? type->name : component->TypeName();
        if (type != nullptr) {
            for (const engine::FieldInfo& field : type->fields) {
                entry[field.name] = FieldValue(field, *component);
            }
        }
        components.push_back(std::move(entry));
    }
    node["components"] = std::move(components);
    json children = json::array();
    for (const engine::Transform* child : object.transform().Children()) {
        const engine::GameObject& childObject = child->gameObject();
        // Applies at every depth of the recursion. If the outputs were included, making a bake
        // would change the hash of its own inputs.
        if (childObject.name == BakeInputs::kBodyChild || childObject.name == BakeInputs::kPowerLinesChild) {
            continue;
        }
        children.push_back(Describe(childObject, true));
    }
    node["children"] = std::move(children);
    return node;
}

} // namespace

std::uint64_t BakeInputs::StableHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    // Reading the bytes as unsigned keeps values above 127 from being sign-extended before the
    // XOR, which would give another hash where char is signed.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string BakeInputs::InputHash(const engine::GameObject& segment) {
    // The segment's own pose is left out: the race places every segment after the one before it.
    return fmt::format("{:016x}", StableHash(Describe(segment, false).dump()));
}

} // namespace mesh
