/*
 * Keeps the catalogue of component types and uses it to clone components field by field. Add
 * enters a type under both its name and its type index, and the Find overloads read those two
 * indexes. Copy looks up the source's runtime type, creates a blank component and runs the copy
 * function of each field. ReferenceMap serves a separate step, translating pointers to originals
 * into pointers to their copies.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/log/Log.h>

namespace engine {

// A pointer without an entry comes back unchanged, so references that leave the copied hierarchy
// still point at the original target.
GameObject* ReferenceMap::Map(GameObject* original) const {
    auto found = _objects.find(original);
    return found != _objects.end() ? found->second : original;
}

Transform* ReferenceMap::Map(Transform* original) const {
    if (original == nullptr) {
        return nullptr;
    }
    // Transforms have no map of their own; the owning object's entry leads to the copy's
    // transform.
    auto found = _objects.find(&original->gameObject());
    return found != _objects.end() ? &found->second->transform() : original;
}

Component* ReferenceMap::Map(Component* original) const {
    auto found = _components.find(original);
    return found != _components.end() ? found->second : original;
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type) {
    if (auto existing = _byType.find(type); existing != _byType.end()) {
        ComponentType& replaced = *existing->second;
        _byName.erase(replaced.name);
        // Resetting in place keeps the address, so ComponentType pointers obtained earlier stay
        // valid and see the new declaration.
        replaced = ComponentType{};
        replaced.name = std::move(name);
        replaced.type = type;
        _byName[replaced.name] = &replaced;
        return replaced;
    }
    auto created = std::make_unique<ComponentType>();
    created->name = std::move(name);
    created->type = type;
    ComponentType& ref = *created;
    _types.push_back(std::move(created));
    // Both maps hold raw pointers into heap objects owned by _types, so growth of that vector
    // doesn't move them.
    _byName[ref.name] = &ref;
    _byType.emplace(type, &ref);
    return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto found = _byName.find(std::string(name));
    return found != _byName.end() ? found->second : nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto found = _byType.find(type);
    return found != _byType.end() ? found->second : nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Copy(const Component& source) const {
    const ComponentType* type = TypeOf(source);
    // Register leaves `create` empty for abstract types and those without a default constructor.
    if (type == nullptr || !type->create) {
        Log::Error("Cannot copy component {0}: its type is not registered", source.TypeName());
        return nullptr;
    }
    std::unique_ptr<Component> copy = type->create();
    // Reference fields still hold the source's targets after this loop; redirecting them takes
    // each field's remap.
    for (const FieldInfo& field : type->fields) {
        field.copy(*copy, source);
    }
    copy->SetEnabled(source.enabled());
    return copy;
}

} // namespace engine
