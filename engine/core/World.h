#pragma once

#include <engine/core/GameObject.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Owns every game object of the run and calls the component hooks in frame order. Exactly one world
// is current at a time (the game's, or a test's); GameObject::Create and friends act on it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool isTemplate = false);
    // A deep copy of `original` and its children with their components' designer fields; references
    // inside the copied hierarchy point into the copy. The copy is awake when this returns.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // Destruction at the end of the frame (FlushDestroyed).
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destruction now; safe inside hooks: the frame's iteration skips what is gone.
    void DestroyImmediate(GameObject& object);
    void DestroyImmediate(Component& component);
    // The root of `object` survives scene loads.
    void KeepAcrossLoads(GameObject& object);
    bool IsKeptAcrossLoads(const GameObject& object) const;
    // Destroys every root not kept across loads (and not a template), at once.
    void DestroySceneObjects();

    // Frame phases, in the order the frame loop calls them.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

    // Live, non-template objects, in creation order (holes of destroyed objects skipped).
    template <typename Visitor>
    void ForEachObject(Visitor&& visit, bool includeInactive = false) const {
        for (const auto& object : _objects) {
            if (object != nullptr && !object->_isTemplate && !object->_destroyRequested &&
                (includeInactive || object->_activeInHierarchy)) {
                visit(*object);
            }
        }
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject(
            [&](GameObject& object) {
                if (found == nullptr) {
                    found = object.GetComponent<T>();
                }
            },
            includeInactive);
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachObject(
            [&](GameObject& object) {
                for (T* component : object.GetComponents<T>()) {
                    found.push_back(component);
                }
            },
            includeInactive);
        return found;
    }
    std::size_t LiveObjectCount() const { return _liveObjects; }

    // The one T that the scene's components share (a registry they all use): made on first use, and
    // dropped when the scene's objects go (a scene load) or the world does, after their OnDestroy. Nothing
    // kept across loads may hold on to it.
    template <typename T>
    T& SceneShared() {
        static const std::size_t slot = NewSceneSharedSlot();
        if (_sceneShared.size() <= slot) {
            _sceneShared.resize(slot + 1);
        }
        std::shared_ptr<void>& held = _sceneShared[slot];
        if (held == nullptr) {
            held = std::make_shared<T>();
        }
        return *static_cast<T*>(held.get());
    }

private:
    friend class GameObject;
    friend class Component;

    void OnComponentAttached(Component& component);
    void Awaken(GameObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void SetActiveInHierarchy(GameObject& object, bool active);
    void RequestDestroy(GameObject& object);
    void DestroyTree(GameObject& object);
    void DeleteObject(GameObject& object);
    void MarkInactive(GameObject& object);
    void DeleteComponent(Component& component);
    GameObject* CopyTree(const GameObject& source, Transform* parent, class ReferenceMap& map,
                         std::vector<Component*>& copies);
    // Each type's place in _sceneShared, the same in every world.
    static std::size_t NewSceneSharedSlot();

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;
    // The components whose FixedUpdate, Update and LateUpdate the phases call, in attach order as in
    // _components; a component found not to override a hook leaves that hook's list.
    enum HookList { kFixedUpdateList, kUpdateList, kLateUpdateList, kHookLists };
    std::vector<Component*> _hookLists[kHookLists];
    template <typename Call>
    void RunHook(HookList list, unsigned hook, Call call);
    void RemoveFromHookLists(Component& component);
    std::vector<WeakRef<Component>> _pendingStart;
    std::vector<WeakRef<GameObject>> _destroyQueue;
    std::vector<WeakRef<Component>> _componentDestroyQueue;
    std::size_t _liveObjects = 0;
    bool _holes = false;
    int _suspendAwake = 0;
    int _iterating = 0;
    World* _previous = nullptr;
    std::vector<std::shared_ptr<void>> _sceneShared;
};

// Unity-style shorthands acting on the current world.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

} // namespace engine
