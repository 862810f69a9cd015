/*
 * Turns a GameObject tree into JSON text. `Save` starts a `TreeWriter` at the root, which recurses
 * through the children and builds an ordered document; `Print` then lays that out as text. Many
 * values equal to their defaults are left out, which keeps files short. A problem with one
 * component, field or reference is logged and the save goes on, whereas too deep a nesting fails
 * the whole save.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/Layers.h>
#include <engine/log/Log.h>
#include <engine/resources/FieldConverters.h>
#include <engine/resources/ObjectTree.h>
#include <engine/resources/ObjectTreePaths.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Keeps saved angles readable: 90, not 89.99999.
float TidyDegrees(float degrees) {
    float rounded = std::round(degrees * 1e4f) / 1e4f;
    // Rounding can reach a full turn: 359.99997 becomes 360 and is stored as 0.
    return rounded >= 360.0f ? rounded - 360.0f : rounded;
}

// `type` must have a converter and `value` must point to an object of that type; `WriteComponent`
// tests for the converter before it calls this.
ordered_json Write(std::type_index type, const void* value) {
    json out;
    FieldConverters::Find(type)->write(value, out);
    return ordered_json(out);
}

// Pretty-printed like nlohmann's dump(2), except that a list of plain values stays on one line:
// "position": [0, 0, 10] reads better than five lines.
void Print(const ordered_json& value, int indent, std::string& out) {
    auto pad = [&out](int spaces) { out.append(static_cast<std::size_t>(spaces), ' '); };
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            pad(indent + 2);
            out += ordered_json(key).dump() + ": ";
            Print(item, indent + 2, out);
        }
        out += "\n";
        pad(indent);
        out += "}";
    } else if (value.is_array() && !value.empty()) {
        bool flat =
            std::none_of(value.begin(), value.end(), [](const ordered_json& item) { return item.is_structured(); });
        out += flat ? "[" : "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i == 0 ? "" : (flat ? ", " : ",\n");
            if (!flat) {
                pad(indent + 2);
            }
            Print(value[i], indent + 2, out);
        }
        if (!flat) {
            out += "\n";
            pad(indent);
        }
        out += "]";
    } else {
        // Plain values end here, as do empty objects and lists, printed as {} and []. Bytes that
        // are not valid UTF-8 are replaced, where the default handler would throw.
        out += value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

class TreeWriter {
public:
    explicit TreeWriter(const GameObject& root) : _root(root) {}

    // Set once a branch goes too deep and never reset, so a writer serves one save. The document
    // is then incomplete and `Save` throws it away.
    bool failed = false;

    // The root has depth 0 and each child list adds 1. Were the limit 10, depth 5 would pass (5 *
    // 2 = 10) and depth 6 would fail.
    ordered_json WriteObject(const GameObject& object, int depth) {
        // Each level costs two nesting levels in the file (the object and its "children" list).
        if (depth * 2 > ObjectTree::kMaxDepth) {
            failed = true;
            return nullptr;
        }
        ordered_json node;
        node["name"] = object.name;
        if (object.tag != "Untagged") {
            node["tag"] = object.tag;
        }
        if (object.layer() != 0) {
            // The range test comes first, so that `LayerToName` is asked only about layers below
            // `kCount`. A layer without a name is written as its number.
            const std::string& layerName =
                object.layer() < Layers::kCount ? Layers::LayerToName(object.layer()) : std::string();
            node["layer"] = layerName.empty() ? ordered_json(object.layer()) : ordered_json(layerName);
        }
        if (!object.activeSelf()) {
            node["active"] = false;
        }
        const Transform& transform = object.transform();
        if (transform.LocalPosition() != Vector3::Zero()) {
            node["position"] = Write(typeid(Vector3), &transform.LocalPosition());
        }
        if (transform.LocalRotation() != Quaternion::Identity()) {
            Vector3 euler = transform.LocalEulerAngles();
            euler = {TidyDegrees(euler.x), TidyDegrees(euler.y), TidyDegrees(euler.z)};
            node["rotation"] = Write(typeid(Vector3), &euler);
        }
        if (transform.LocalScale() != Vector3::One()) {
            node["scale"] = Write(typeid(Vector3), &transform.LocalScale());
        }
        ordered_json components = ordered_json::array();
        for (const auto& component : object.Components()) {
            // `WriteComponent` uses the registered type without a null test, so unregistered
            // components must be filtered out here.
            if (ComponentRegistry::Instance().TypeOf(*component) == nullptr) {
                Log::Warning("Saving {0}: component {1} is not registered and is left out", _root.name,
                             component->TypeName());
            } else {
                components.push_back(WriteComponent(*component));
            }
        }
        if (!components.empty()) {
            node["components"] = std::move(components);
        }
        ordered_json children = ordered_json::array();
        for (const Transform* child : transform.Children()) {
            children.push_back(WriteObject(child->gameObject(), depth + 1));
        }
        if (!children.empty()) {
            node["children"] = std::move(children);
        }
        return node;
    }

private:
    // Converts each field and its default to JSON in the same way and compares the results, so no
    // field type needs its own comparison.
    ordered_json WriteComponent(const Component& component) {
        ordered_json node;
        const ComponentType* type = ComponentRegistry::Instance().TypeOf(component);
        node["type"] = type->name;
        if (!component.enabled()) {
            node["enabled"] = false;
        }
        // A type without `create` has nothing to compare with, and all its writable fields are
        // then saved.
        std::unique_ptr<Component> defaults = type->create ? type->create() : nullptr;
        auto& mutableComponent = const_cast<Component&>(component);
        for (const FieldInfo& field : type->fields) {
            ordered_json value;
            ordered_json defaultValue;
            if (field.IsReference() && field.getReferences) {
                value = WriteReferences(field, component);
                defaultValue = defaults ? WriteReferences(field, *defaults) : ordered_json();
            } else if (field.getEnum) {
                value = EnumValue(field, field.getEnum(component));
                defaultValue = defaults ? EnumValue(field, field.getEnum(*defaults)) : ordered_json();
            } else if (FieldConverters::Find(field.valueType) != nullptr) {
                value = Write(field.valueType, field.address(mutableComponent));
                defaultValue = defaults ? Write(field.valueType, field.address(*defaults)) : ordered_json();
            } else {
                Log::Warning("Saving {0}: field {1}.{2} has a type that data files cannot hold; left out", _root.name,
                             type->name, field.name);
                continue;
            }
            // A field whose default is 5 is skipped at 5 and written at 7. A single reference
            // written as null leaves no key either if its default is null.
            if (!defaults || value != defaultValue) {
                node[field.name] = std::move(value);
            }
        }
        return node;
    }

    // With the names {"Low", "High"}, 1 gives "High", while 5 or -1 has no name and is kept as a
    // number.
    static ordered_json EnumValue(const FieldInfo& field, int value) {
        if (value >= 0 && static_cast<std::size_t>(value) < field.enumNames.size()) {
            return field.enumNames[static_cast<std::size_t>(value)];
        }
        return value;
    }

    ordered_json WriteReferences(const FieldInfo& field, const Component& component) {
        std::vector<Object*> targets = field.getReferences(component);
        ordered_json list = ordered_json::array();
        for (Object* target : targets) {
            list.push_back(ReferencePath(field, target));
        }
        // A list field keeps its null entries, so positions do not shift; a `void` element type
        // marks a single reference, given as its first target or null.
        if (field.elementType != typeid(void)) {
            return list;
        }
        return list.empty() ? ordered_json() : list.front();
    }

    ordered_json ReferencePath(const FieldInfo& field, Object* target) {
        if (target == nullptr) {
            return nullptr;
        }
        auto* component = dynamic_cast<Component*>(target);
        auto* object = component != nullptr ? &component->gameObject() : dynamic_cast<GameObject*>(target);
        std::optional<std::string> path = ObjectTreePaths::PathOf(_root, *object);
        if (!path) {
            Log::Warning("Saving {0}: field {1} refers to {2}, which is outside the tree; written as null", _root.name,
                         field.name, object->name);
            return nullptr;
        }
        auto& mutableRoot = const_cast<GameObject&>(_root);
        // Looks the path up again to see whether it leads back: of two siblings named "Wheel", the
        // second would find the first. A '#' in a name clashes with the suffix appended below.
        // This only warns; the path is still used.
        if (ObjectTreePaths::Find(mutableRoot, mutableRoot, *path) != object || path->find('#') != std::string::npos) {
            Log::Warning("Saving {0}: field {1} refers to {2}, a path that does not lead back to it (a sibling of "
                         "the same name comes first, or a name holds '/' or '#')",
                         _root.name, field.name, *path);
        }
        if (component == nullptr) {
            return *path;
        }
        // The bare path is enough when the component is the first on its object that the field
        // accepts. If the object holds A, then B, and the field accepts both, A is saved as the
        // path and B with '#' and its type name.
        for (const auto& candidate : object->Components()) {
            if (field.acceptsComponent(*candidate)) {
                if (candidate.get() == component) {
                    return *path;
                }
                break;
            }
        }
        return *path + "#" + component->TypeName();
    }

    const GameObject& _root;
};

} // namespace

// Returns an empty string if the tree is too deep; a successful save is never empty, as it ends in
// a newline.
std::string ObjectTree::Save(const GameObject& root) {
    TreeWriter writer(root);
    ordered_json document = writer.WriteObject(root, 0);
    if (writer.failed) {
        Log::Error("Saving {0}: the tree is nested deeper than object-tree files allow ({1} levels)", root.name,
                   kMaxDepth / 2);
        return {};
    }
    std::string text;
    Print(document, 0, text);
    return text + "\n";
}

} // namespace engine
