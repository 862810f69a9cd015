#pragma once

#include <engine/core/Component.h>
#include <engine/core/Object.h>
#include <engine/core/Transform.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class World;

// A named node of the scene: a transform, a tag, a physics layer and an ordered list of components.
// Game objects are created through GameObject::Create (or Instantiate) and owned by the world.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active root object in the current world (or a child of `parent`).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // A template: never updated, never found by scene queries, kept across scene loads; copied with
    // Instantiate.
    static GameObject* CreateTemplate(std::string name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // First active object with this name (roots first, then depth-first).
    static GameObject* Find(std::string_view name);

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    bool CompareTag(std::string_view other) const { return tag == other; }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activation awakens components that have not been awake yet and calls OnEnable/OnDisable on the
    // enabled components of every object whose active-in-hierarchy state changes.
    void SetActive(bool active);
    bool IsTemplate() const { return _isTemplate; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // The first component of type T (exact type first, then derived types), or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            const Component& held = *component;
            if (typeid(held) == typeid(T) && !component->_destroyRequested) {
                return static_cast<T*>(component.get());
            }
        }
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->_destroyRequested) {
                return match;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->_destroyRequested) {
                found.push_back(match);
            }
        }
        return found;
    }
    // Depth-first in hierarchy order, this object first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (Transform* child : _transform.Children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* node = &_transform; node != nullptr; node = node->Parent()) {
            if (T* found = node->gameObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    GameObject(World& world, std::string objectName, bool isTemplate);
    Component* Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy(bool parentActive);
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        for (const auto& component : _components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->_destroyRequested) {
                found.push_back(match);
            }
        }
        for (Transform* child : _transform.Children()) {
            child->gameObject().CollectInChildren(found, includeInactive);
        }
    }

    World* _world;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _isTemplate = false;
    bool _destroyRequested = false;
    bool _keepAcrossLoads = false;
    std::size_t _worldSlot = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

} // namespace engine
