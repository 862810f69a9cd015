#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Maps objects of a copied hierarchy to their copies, so that references inside it follow the copy.
class ReferenceMap {
public:
    void Add(const GameObject* original, GameObject* copy) { _objects[original] = copy; }
    void Add(const Component* original, Component* copy) { _components[original] = copy; }
    GameObject* Map(GameObject* original) const;
    Transform* Map(Transform* original) const;
    Component* Map(Component* original) const;

private:
    std::unordered_map<const GameObject*, GameObject*> _objects;
    std::unordered_map<const Component*, Component*> _components;
};

// The numbers a designer field accepts from a data file: from `min` to `max` (each component of a
// vector, each element of a list), and for a divisor nothing closer to 0 than `awayFromZero`. A float
// field without a range of its own takes the default one: no number a designer means is larger, and
// the formulas behind stay finite and small enough to build.
struct FieldRange {
    static constexpr double kDefaultBound = 1e5;
    double min = -kDefaultBound;
    double max = kDefaultBound;
    double awayFromZero = 0.0;
};

// One designer field of a component type: a public member that data files set and that copying an
// object carries over. Its default is whatever a default-constructed component holds.
struct FieldInfo {
    std::string name;
    std::type_index valueType = typeid(void);
    // For std::vector fields: the element type; else void.
    std::type_index elementType = typeid(void);
    // The member inside a component of the owning type.
    std::function<void*(Component&)> address;
    std::function<void(Component& destination, const Component& source)> copy;
    // References to objects and components (GameObject*, Transform*, T* of a component type, and
    // vectors of them) are redirected into the copied hierarchy.
    std::function<void(Component& copy, const ReferenceMap& map)> remap;
    // For component references: does this component fit the pointer's type?
    std::function<bool(const Component&)> acceptsComponent;
    // For references: the targets as objects (GameObject for GameObject* and Transform* fields, the
    // component otherwise), one entry for a plain pointer; null entries stand for null pointers. Data
    // loaders read and write references through these without knowing the pointer type.
    std::function<std::vector<Object*>(const Component&)> getReferences;
    std::function<void(Component&, const std::vector<Object*>&)> setReferences;
    // For enumerations: value names by underlying value (data files write the names).
    std::vector<std::string> enumNames;
    std::function<int(const Component&)> getEnum;
    std::function<void(Component&, int)> setEnum;
    // The values data files may set; none for the default (see FieldRange).
    std::optional<FieldRange> range;

    bool IsReference() const { return static_cast<bool>(remap); }
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    // Checks designer values that the component cannot work with (a divisor of 0, say) once a data
    // file has set them: the first problem as "field: what is wrong", or nothing.
    std::function<std::optional<std::string>(const Component&)> validate;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};

template <typename T>
constexpr bool kIsReference = std::is_pointer_v<T> && (std::is_base_of_v<Component, std::remove_pointer_t<T>> ||
                                                       std::is_same_v<T, GameObject*> || std::is_same_v<T, Transform*>);

template <typename T>
Object* ToTarget(T value) {
    if constexpr (std::is_same_v<T, Transform*>) {
        return value != nullptr ? &value->gameObject() : nullptr;
    } else {
        return value;
    }
}

template <typename T>
T FromTarget(Object* target) {
    if constexpr (std::is_same_v<T, Transform*>) {
        auto* object = dynamic_cast<GameObject*>(target);
        return object != nullptr ? &object->transform() : nullptr;
    } else {
        return dynamic_cast<T>(target);
    }
}

template <typename T>
T RemapOne(T value, const ReferenceMap& map) {
    if constexpr (std::is_same_v<T, GameObject*> || std::is_same_v<T, Transform*>) {
        return map.Map(value);
    } else {
        return static_cast<T>(map.Map(static_cast<Component*>(value)));
    }
}

} // namespace detail

class ComponentRegistry;

// Declares the designer fields of one component type; returned by ComponentRegistry::Register.
template <typename T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : _type(type) {}

    template <typename F>
    ComponentTypeBuilder& Field(std::string name, F T::*member, std::vector<std::string> enumNames = {}) {
        FieldInfo field;
        field.name = std::move(name);
        field.valueType = typeid(F);
        field.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
        field.copy = [member](Component& destination, const Component& source) {
            static_cast<T&>(destination).*member = static_cast<const T&>(source).*member;
        };
        if constexpr (detail::IsVector<F>::value) {
            using Element = typename detail::IsVector<F>::Element;
            field.elementType = typeid(Element);
            if constexpr (detail::kIsReference<Element>) {
                field.remap = [member](Component& c, const ReferenceMap& map) {
                    for (Element& value : static_cast<T&>(c).*member) {
                        value = detail::RemapOne(value, map);
                    }
                };
                field.getReferences = [member](const Component& c) {
                    std::vector<Object*> targets;
                    for (Element value : static_cast<const T&>(c).*member) {
                        targets.push_back(detail::ToTarget(value));
                    }
                    return targets;
                };
                field.setReferences = [member](Component& c, const std::vector<Object*>& targets) {
                    F& values = static_cast<T&>(c).*member;
                    values.clear();
                    for (Object* target : targets) {
                        values.push_back(detail::FromTarget<Element>(target));
                    }
                };
                if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<Element>>) {
                    field.acceptsComponent = [](const Component& c) {
                        return dynamic_cast<const std::remove_pointer_t<Element>*>(&c) != nullptr;
                    };
                }
            }
        } else if constexpr (detail::kIsReference<F>) {
            field.remap = [member](Component& c, const ReferenceMap& map) {
                F& value = static_cast<T&>(c).*member;
                value = detail::RemapOne(value, map);
            };
            field.getReferences = [member](const Component& c) {
                return std::vector<Object*>{detail::ToTarget(static_cast<const T&>(c).*member)};
            };
            field.setReferences = [member](Component& c, const std::vector<Object*>& targets) {
                static_cast<T&>(c).*member = targets.empty() ? nullptr : detail::FromTarget<F>(targets.front());
            };
            if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<F>>) {
                field.acceptsComponent = [](const Component& c) {
                    return dynamic_cast<const std::remove_pointer_t<F>*>(&c) != nullptr;
                };
            }
        } else if constexpr (std::is_enum_v<F>) {
            field.enumNames = std::move(enumNames);
            field.getEnum = [member](const Component& c) { return static_cast<int>(static_cast<const T&>(c).*member); };
            field.setEnum = [member](Component& c, int value) { static_cast<T&>(c).*member = static_cast<F>(value); };
        }
        _type.fields.push_back(std::move(field));
        return *this;
    }

    // A number field (int, float, double, Vector2, Vector3, Quaternion, or a list of floats, ints or
    // Vector3s) that data files may set only within `range`.
    template <typename F>
    ComponentTypeBuilder& Field(std::string name, F T::*member, FieldRange range) {
        Field(std::move(name), member);
        _type.fields.back().range = range;
        return *this;
    }

    // Takes over the fields already declared for a registered base type.
    template <typename Base>
    ComponentTypeBuilder& Inherits();

    ComponentTypeBuilder& Validate(std::function<std::optional<std::string>(const T&)> check) {
        _type.validate = [check = std::move(check)](const Component& c) { return check(static_cast<const T&>(c)); };
        return *this;
    }

private:
    ComponentType& _type;
};

// The reflection of component types: creation by name, designer fields, and copying for Instantiate.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers T under `name` (again: replaces the earlier declaration).
    template <typename T>
    ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType& type = Add(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        return ComponentTypeBuilder<T>(type);
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* TypeOf(const Component& component) const { return Find(typeid(component)); }
    // A new component of the same type carrying the designer fields of `source`; null (with an error
    // line) for a type that was never registered.
    std::unique_ptr<Component> Copy(const Component& source) const;

private:
    ComponentType& Add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<ComponentType>> _types;
    std::unordered_map<std::string, ComponentType*> _byName;
    std::unordered_map<std::type_index, ComponentType*> _byType;
};

template <typename T>
template <typename Base>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Inherits() {
    static_assert(std::is_base_of_v<Base, T>);
    const ComponentType* base = ComponentRegistry::Instance().Find(typeid(Base));
    if (base == nullptr) {
        // Registered in the wrong order, the type would silently lose every designer field of its base.
        throw std::logic_error("component type \"" + _type.name + "\" is registered before its base type");
    }
    // Base fields address a Base subobject; T's components are Bases, so the functions apply as they are.
    _type.fields.insert(_type.fields.begin(), base->fields.begin(), base->fields.end());
    return *this;
}

} // namespace engine
