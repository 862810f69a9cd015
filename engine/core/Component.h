#pragma once

#include <engine/core/Object.h>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Transform;
struct Collision;

// Base of every behaviour attached to a game object. The engine calls the hooks below; a hook may
// create and destroy objects (destruction is deferred to the end of the frame) but must not delete
// anything itself.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    // The registered type name ("RaceController"), or the C++ name for unregistered types.
    std::string TypeName() const;

    bool enabled() const { return _enabled; }
    // Enabling an awake component on an active object calls OnEnable; disabling calls OnDisable.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // --- Hooks, called by the engine only ---
    // Once, when the component first exists on an active object.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the component's first Update or FixedUpdate.
    virtual void Start() {}
    // The three per-frame hooks below note when a component does not override them, and the world
    // then stops calling them on it: most components (track pieces, meshes, colliders) have none.
    virtual void Update() { _unusedHooks |= kUpdateHook; }
    virtual void LateUpdate() { _unusedHooks |= kLateUpdateHook; }
    // Every fixed physics step, before the physics world steps.
    virtual void FixedUpdate() { _unusedHooks |= kFixedUpdateHook; }
    // After the physics step: `other` is the collider touched.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // Once, when the component or its object is destroyed.
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    static constexpr unsigned kFixedUpdateHook = 1u;
    static constexpr unsigned kUpdateHook = 2u;
    static constexpr unsigned kLateUpdateHook = 4u;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _started = false;
    bool _onEnableCalled = false;
    bool _destroyRequested = false;
    std::size_t _worldSlot = 0;
    unsigned _unusedHooks = 0;
    // Places in the world's FixedUpdate, Update and LateUpdate lists (kNoSlot once taken out of one).
    std::size_t _hookSlots[3] = {0, 0, 0};
};

} // namespace engine
