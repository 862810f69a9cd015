/*
 * Implements scene nodes on top of the current World, which creates objects, enumerates them for
 * the tag and name searches, and is told of attached components. An object's own active flag is
 * combined with its parent's effective state whenever the flag or the parent changes, and the
 * result goes to the world to apply.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/Layers.h>
#include <engine/core/World.h>

#include <cassert>

namespace engine {

GameObject::GameObject(World& world, std::string objectName, bool isTemplate)
    : name(std::move(objectName)), _world(&world), _transform(*this), _isTemplate(isTemplate) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent, false);
}

GameObject* GameObject::CreateTemplate(std::string name) {
    return World::Current().CreateObject(std::move(name), nullptr, true);
}

GameObject* GameObject::FindWithTag(std::string_view tagName) {
    GameObject* found = nullptr;
    World::Current().ForEachObject([&](GameObject& object) {
        // The callback returns nothing and cannot stop the walk, so the null check is what keeps
        // the first match instead of the last.
        if (found == nullptr && object.tag == tagName) {
            found = &object;
        }
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tagName) {
    std::vector<GameObject*> found;
    World::Current().ForEachObject([&](GameObject& object) {
        if (object.tag == tagName) {
            found.push_back(&object);
        }
    });
    return found;
}

GameObject* GameObject::Find(std::string_view objectName) {
    GameObject* found = nullptr;
    World::Current().ForEachObject([&](GameObject& object) {
        if (found == nullptr && object.name == objectName) {
            found = &object;
        }
    });
    return found;
}

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
    // Setting the same layer again must not raise the change count, or systems that cache layers
    // would refresh for nothing.
    if (_layer != layer) {
        _layer = layer;
        Layers::NoteChange();
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    const Transform* parent = _transform.Parent();
    // Looking at the direct parent is enough, since its hierarchy state already includes its own
    // ancestors. An object with _activeSelf true under an inactive parent stays inactive.
    bool parentActive = parent == nullptr || parent->gameObject()._activeInHierarchy;
    _world->SetActiveInHierarchy(*this, parentActive && _activeSelf);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    // A component belongs to one object for good: it must arrive without an owner.
    assert(component != nullptr && component->_gameObject == nullptr);
    Component* raw = component.get();
    // The owner is set before the world is notified, because the component's GetComponent calls go
    // through _gameObject.
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    _world->OnComponentAttached(*raw);
    return raw;
}

// Transform::SetParent calls this last, once the new parent link is in place; _activeSelf is kept
// and only the effective state can change.
void GameObject::OnParentChanged() {
    const Transform* parent = _transform.Parent();
    bool parentActive = parent == nullptr || parent->gameObject()._activeInHierarchy;
    _world->SetActiveInHierarchy(*this, parentActive && _activeSelf);
}

} // namespace engine
