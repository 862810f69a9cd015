/*
 * Drives the life of game objects and their components from creation through the frame phases to
 * deletion. An attached component gets a slot in the world's lists, hears Awake and OnEnable once
 * its object is active, and is queued so that RunStarts can start it; RunHook passes over
 * components that have not started. Deletion empties slots instead of erasing them, because a hook
 * may delete components while a phase walks the same lists. FlushDestroyed closes the gaps and
 * renumbers the slots when no phase is running. Instantiate copies a whole tree with waking
 * suspended, then activates it by the ordinary route.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

World* gCurrent = nullptr;

// Keeps the component list from being compacted while a phase walks it by index.
struct IterationScope {
    // A depth and not a flag, so that a phase run inside another does not allow compaction when
    // the inner one ends.
    explicit IterationScope(int& depth) : _depth(depth) { ++_depth; }
    ~IterationScope() { --_depth; }
    int& _depth;
};

} // namespace

// Worlds nest: the new one becomes current and remembers the one before it, which the destructor
// restores. They must therefore be destroyed in reverse order of creation, or a dead world could
// become current again.
World::World() : _previous(gCurrent) {
    gCurrent = this;
}

World::~World() {
    // Tear down like a quit: every awake component hears OnDisable and OnDestroy before anything is freed.
    for (auto& object : _objects) {
        // Roots are enough here, since deactivation passes down to the children. Templates never
        // woke, so they have nothing to hear.
        if (object != nullptr && object->_transform.Parent() == nullptr && !object->_isTemplate) {
            SetActiveInHierarchy(*object, false);
        }
    }
    for (auto& object : _objects) {
        if (object != nullptr) {
            for (auto& component : object->_components) {
                if (component->_awake) {
                    component->OnDestroy();
                }
            }
        }
    }
    // Objects are freed one after another below, so the raw links between transforms are cut first
    // and none is left pointing at a freed neighbour.
    for (auto& object : _objects) {
        if (object != nullptr) {
            object->_transform._children.clear();
            object->_transform._parent = nullptr;
        }
    }
    _objects.clear();
    _sceneShared.clear();
    // Restored last, so that code run by the teardown above still finds this world through
    // Current().
    gCurrent = _previous;
}

World& World::Current() {
    assert(gCurrent != nullptr && "no world exists");
    return *gCurrent;
}

World* World::CurrentOrNull() {
    return gCurrent;
}

GameObject* World::CreateObject(std::string name, Transform* parent, bool isTemplate) {
    // A child of a template is a template too, whatever the caller asked for; otherwise part of a
    // template tree could wake.
    bool asTemplate = isTemplate || (parent != nullptr && parent->gameObject()._isTemplate);
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), asTemplate));
    GameObject* raw = object.get();
    // The slot is the index in _objects, which lets DeleteObject free the object without a search.
    // Compaction must keep it up to date.
    raw->_worldSlot = _objects.size();
    _objects.push_back(std::move(object));
    ++_liveObjects;
    if (parent != nullptr) {
        raw->_transform.SetParent(parent, false);
    }
    return raw;
}

// Registers the component in every hook list, whether or not it overrides the hook; RunHook drops
// it from a list once the hook proves unused. The slots are set before Awake runs, because the
// hook may already lead to code that needs them.
void World::OnComponentAttached(Component& component) {
    component._worldSlot = _components.size();
    _components.push_back(&component);
    for (int list = 0; list < kHookLists; ++list) {
        component._hookSlots[list] = _hookLists[list].size();
        _hookLists[list].push_back(&component);
    }
    GameObject& object = *component._gameObject;
    // A component on an inactive object is woken later by Awaken, and one attached during
    // Instantiate by the activation at its end.
    if (object._isTemplate || _suspendAwake > 0 || !object._activeInHierarchy) {
        return;
    }
    // Set before the call: if Awake switches its object off and on again, Awaken must not call
    // Awake a second time.
    component._awake = true;
    component.Awake();
    // Awake may have disabled the component, deactivated its object or asked for destruction, so
    // the conditions are read afresh.
    if (component._enabled && object._activeInHierarchy && !component._destroyRequested) {
        EnableComponent(component);
    }
}

// _onEnableCalled pairs each OnEnable with one OnDisable. It changes before the hook runs, so a
// nested call returns at once.
void World::EnableComponent(Component& component) {
    if (component._onEnableCalled) {
        return;
    }
    component._onEnableCalled = true;
    component.OnEnable();
    // A component switched off and on before its first Start is queued twice; RunStarts skips the
    // second entry because _started is set by then.
    if (!component._started) {
        _pendingStart.emplace_back(&component);
    }
}

// Does nothing for a component that has not heard OnEnable, so callers may pass every component of
// an object without checking.
void World::DisableComponent(Component& component) {
    if (!component._onEnableCalled) {
        return;
    }
    component._onEnableCalled = false;
    component.OnDisable();
}

// Each component hears Awake and then OnEnable before the next one wakes. The loop stops as soon
// as a hook deactivates the object. A disabled component still hears Awake, but OnEnable has to
// wait until it is enabled.
void World::Awaken(GameObject& object) {
    // Iterate by index: Awake may add components to this very object.
    for (std::size_t i = 0; i < object._components.size() && object._activeInHierarchy; ++i) {
        Component& component = *object._components[i];
        if (!component._awake) {
            component._awake = true;
            component.Awake();
        }
        if (component._enabled && object._activeInHierarchy && !component._destroyRequested) {
            EnableComponent(component);
        }
    }
}

// Applies the new state to the object first and then to its children, so parents hear their hooks
// before their descendants. An object already in that state ends the descent, and its subtree is
// not visited.
void World::SetActiveInHierarchy(GameObject& object, bool active) {
    if (object._activeInHierarchy == active) {
        return;
    }
    // Changed before the hooks, which thus see the new state; Awaken also relies on it, as its
    // loop runs only while the object is active.
    object._activeInHierarchy = active;
    if (!object._isTemplate && _suspendAwake == 0) {
        if (active) {
            Awaken(object);
        } else {
            for (std::size_t i = 0; i < object._components.size(); ++i) {
                DisableComponent(*object._components[i]);
            }
        }
    }
    // A copy, because hooks of the children may change the list during the walk.
    std::vector<Transform*> children = object._transform._children;
    for (Transform* child : children) {
        GameObject& childObject = child->gameObject();
        // A child switched off by itself stays off under an active parent: with active true and
        // _activeSelf false it gets false, and so does all below it.
        SetActiveInHierarchy(childObject, active && childObject._activeSelf);
    }
}

void World::RunStarts() {
    // Starts may make new objects whose Start must also run before the first Update. Objects that keep making
    // objects in their Start would never let the frame begin: after this many rounds the rest waits for the next
    // frame, and the log says which component kept it going.
    constexpr int kStartRounds = 64;
    for (int round = 0; !_pendingStart.empty(); ++round) {
        // Rounds count from 0, so rounds 0 to 63 run and the check stops the 65th. The entries
        // left in _pendingStart are kept for the next call.
        if (round == kStartRounds) {
            const Component* next = _pendingStart.front().Get();
            Log::Error("Starts still making new objects after {0} rounds in one frame (next: a component on \"{1}\"); "
                       "the rest start next frame",
                       kStartRounds, next != nullptr ? next->gameObject().name : std::string("(destroyed)"));
            break;
        }
        std::vector<WeakRef<Component>> pending;
        // The queue is emptied into a local list, so components enabled by a Start collect in
        // _pendingStart for the next round and do not disturb this walk.
        pending.swap(_pendingStart);
        for (const WeakRef<Component>& entry : pending) {
            Component* component = entry.Get();
            // Destroyed since it was queued, or queued twice and already started.
            if (component == nullptr || component->_started) {
                continue;
            }
            if (!component->IsActiveAndEnabled()) {
                continue; // enabling it later queues it again
            }
            component->_started = true;
            component->Start();
        }
    }
}

// Calls one hook on each started, enabled component whose object is active. The walk uses indexes
// because a hook may attach components and make the vector reallocate. The count is taken at
// entry, so components attached during the phase are not reached in it.
template <typename Call>
void World::RunHook(HookList list, unsigned hook, Call call) {
    IterationScope scope(_iterating);
    std::vector<Component*>& components = _hookLists[list];
    for (std::size_t i = 0, count = components.size(); i < count; ++i) {
        Component* component = components[i];
        if (component != nullptr && component->_started && component->_enabled &&
            component->_gameObject->_activeInHierarchy) {
            call(*component);
            // Re-read: the hook may have destroyed the component, which empties its place.
            if (components[i] == component && (component->_unusedHooks & hook) != 0) {
                components[i] = nullptr;
                // Without this reset, the old slot number could belong to another component after
                // compaction, and RemoveFromHookLists would wipe that one's entry.
                component->_hookSlots[list] = Component::kNoSlot;
                _holes = true;
            }
        }
    }
}

void World::RunFixedUpdate() {
    RunHook(kFixedUpdateList, Component::kFixedUpdateHook, [](Component& component) { component.FixedUpdate(); });
}

void World::RunUpdate() {
    RunHook(kUpdateList, Component::kUpdateHook, [](Component& component) { component.Update(); });
}

void World::RunLateUpdate() {
    RunHook(kLateUpdateList, Component::kLateUpdateHook, [](Component& component) { component.LateUpdate(); });
}

// Empties the entries but keeps the list lengths, so a RunHook in progress does not skip or repeat
// a neighbour.
void World::RemoveFromHookLists(Component& component) {
    for (int list = 0; list < kHookLists; ++list) {
        if (component._hookSlots[list] != Component::kNoSlot) {
            _hookLists[list][component._hookSlots[list]] = nullptr;
            component._hookSlots[list] = Component::kNoSlot;
        }
    }
}

// Only queues the object; the flag makes further calls harmless repeats. Until FlushDestroyed it
// stays in place and ForEachObject passes over it.
void World::Destroy(GameObject& object) {
    if (object._destroyRequested) {
        return;
    }
    object._destroyRequested = true;
    _destroyQueue.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component._destroyRequested) {
        return;
    }
    // From now on the component is neither newly enabled by Awaken nor copied by CopyTree.
    component._destroyRequested = true;
    _componentDestroyQueue.emplace_back(&component);
}

void World::FlushDestroyed() {
    // OnDestroy hooks may destroy more; keep going until the queues are empty.
    while (!_componentDestroyQueue.empty() || !_destroyQueue.empty()) {
        std::vector<WeakRef<Component>> components;
        // Swapped out, so requests made by OnDestroy hooks go into the next pass of the outer
        // loop.
        components.swap(_componentDestroyQueue);
        for (const WeakRef<Component>& entry : components) {
            // The reference is empty when the component has already gone, for example together
            // with its object.
            if (Component* component = entry.Get()) {
                DestroyImmediate(*component);
            }
        }
        std::vector<WeakRef<GameObject>> objects;
        objects.swap(_destroyQueue);
        for (const WeakRef<GameObject>& entry : objects) {
            if (GameObject* object = entry.Get()) {
                DestroyImmediate(*object);
            }
        }
    }
    // DestroySceneObjects also comes through here and may be called from a hook. Compacting then
    // would shift entries under the running RunHook, so _holes stays set for a later flush.
    if (_holes && _iterating == 0) {
        _holes = false;
        // Erasing keeps the order of the rest, and so the attach order. Slots must then be
        // renumbered: in [A, null, C], C moves from slot 2 to slot 1.
        std::erase(_components, nullptr);
        for (std::size_t i = 0; i < _components.size(); ++i) {
            _components[i]->_worldSlot = i;
        }
        for (int list = 0; list < kHookLists; ++list) {
            std::erase(_hookLists[list], nullptr);
            for (std::size_t i = 0; i < _hookLists[list].size(); ++i) {
                _hookLists[list][i]->_hookSlots[list] = i;
            }
        }
        std::erase(_objects, nullptr);
        for (std::size_t i = 0; i < _objects.size(); ++i) {
            _objects[i]->_worldSlot = i;
        }
    }
}

void World::DestroyImmediate(Component& component) {
    GameObject& object = *component._gameObject;
    if (object._activeInHierarchy) {
        DisableComponent(component);
    }
    // OnDestroy answers Awake: a component that never woke is deleted silently.
    if (component._awake) {
        component.OnDestroy();
    }
    DeleteComponent(component);
}

// The raw pointers in the world's lists are cleared first, since erasing the owning entry at the
// end frees the component.
void World::DeleteComponent(Component& component) {
    _components[component._worldSlot] = nullptr;
    RemoveFromHookLists(component);
    _holes = true;
    auto& list = component._gameObject->_components;
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &component; }));
}

// Works in four steps: the whole tree hears OnDisable, then OnDestroy, then it is unhooked from
// its parent, and only then freed. Hooks can thus still reach the other objects of the tree.
void World::DestroyImmediate(GameObject& object) {
    SetActiveInHierarchy(object, false);
    DestroyTree(object);
    if (Transform* parent = object._transform.Parent()) {
        auto& siblings = parent->_children;
        // The parent survives and would otherwise keep a pointer to a freed transform.
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object._transform));
        object._transform._parent = nullptr;
    }
    DeleteObject(object);
}

// Calls OnDestroy on parents before children and frees nothing, leaving that to DeleteObject.
void World::DestroyTree(GameObject& object) {
    for (auto& component : object._components) {
        if (component->_awake) {
            component->OnDestroy();
        }
    }
    std::vector<Transform*> children = object._transform._children;
    for (Transform* child : children) {
        DestroyTree(child->gameObject());
    }
}

// Frees the subtree from the leaves up. The world's raw component pointers are cleared before the
// reset, which destroys the object together with its components; the reference is dead afterwards.
void World::DeleteObject(GameObject& object) {
    for (Transform* child : object._transform._children) {
        child->_parent = nullptr;
        DeleteObject(child->gameObject());
    }
    object._transform._children.clear();
    for (auto& component : object._components) {
        _components[component->_worldSlot] = nullptr;
        RemoveFromHookLists(*component);
    }
    _holes = true;
    --_liveObjects;
    _objects[object._worldSlot].reset();
}

// The mark is put on the root, because DestroySceneObjects looks at roots only. A kept root later
// placed under an unkept one goes with its new root.
void World::KeepAcrossLoads(GameObject& object) {
    object._transform.Root().gameObject()._keepAcrossLoads = true;
}

bool World::IsKeptAcrossLoads(const GameObject& object) const {
    const Transform* node = &object._transform;
    while (node->Parent() != nullptr) {
        node = node->Parent();
    }
    return node->gameObject()._keepAcrossLoads;
}

void World::DestroySceneObjects() {
    // Gathered first, as weak references, because destroying one root may change _objects or take
    // other roots with it.
    std::vector<WeakRef<GameObject>> roots;
    for (auto& object : _objects) {
        if (object != nullptr && !object->_isTemplate && !object->_keepAcrossLoads &&
            object->_transform.Parent() == nullptr) {
            roots.emplace_back(object.get());
        }
    }
    for (const WeakRef<GameObject>& root : roots) {
        if (GameObject* object = root.Get()) {
            DestroyImmediate(*object);
        }
    }
    FlushDestroyed();
    // Dropped after the flush, so that every OnDestroy of the scene could still use the shared
    // state.
    _sceneShared.clear();
}

std::size_t World::NewSceneSharedSlot() {
    static std::size_t next = 0;
    return next++;
}

// Copies the object, its components and its children, recording each original with its copy in the
// map. Waking must be suspended by the caller, as AddComponent would otherwise wake components
// whose references still point into the original.
GameObject* World::CopyTree(const GameObject& source, Transform* parent, ReferenceMap& map,
                            std::vector<Component*>& copies) {
    GameObject* copy = CreateObject(source.name, parent, false);
    copy->tag = source.tag;
    copy->_layer = source._layer;
    copy->_activeSelf = source._activeSelf;
    copy->_transform.SetLocalPosition(source._transform.LocalPosition());
    copy->_transform.SetLocalRotation(source._transform.LocalRotation());
    copy->_transform.SetLocalScale(source._transform.LocalScale());
    map.Add(&source, copy);
    for (const auto& component : source._components) {
        if (component->_destroyRequested) {
            continue;
        }
        if (std::unique_ptr<Component> copied = ComponentRegistry::Instance().Copy(*component)) {
            Component* attached = copy->AddComponent(std::move(copied));
            map.Add(component.get(), attached);
            copies.push_back(attached);
        }
    }
    for (const Transform* child : source._transform._children) {
        CopyTree(child->gameObject(), &copy->_transform, map, copies);
    }
    return copy;
}

// Sets the flags without calling hooks. SetActiveInHierarchy returns early for an object already
// active, so without this the copy would never wake.
void World::MarkInactive(GameObject& object) {
    object._activeInHierarchy = false;
    for (Transform* child : object._transform._children) {
        MarkInactive(child->gameObject());
    }
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    ReferenceMap map;
    std::vector<Component*> copies;
    ++_suspendAwake;
    // Built without a parent and attached further down: if the parent lay inside the original,
    // CopyTree would run into its own copy.
    GameObject* copy = CopyTree(original, nullptr, map, copies);
    copy->name = original.name + "(Clone)";
    // The local values belonged to a parent the copy does not have, so the world pose takes their
    // place. With an unrotated, unscaled parent at (10, 0, 0) and a local position of (1, 0, 0),
    // the copy is placed at (11, 0, 0).
    if (parent == nullptr && original._transform.Parent() != nullptr) {
        copy->_transform.SetLocalPosition(original._transform.Position());
        copy->_transform.SetLocalRotation(original._transform.Rotation());
        copy->_transform.SetLocalScale(original._transform.LossyScale());
    }
    // A separate pass after the copying, because a field may refer to an object or component that
    // is copied later than its holder.
    for (Component* component : copies) {
        const ComponentType* type = ComponentRegistry::Instance().TypeOf(*component);
        for (const FieldInfo& field : type->fields) {
            if (field.remap) {
                field.remap(*component, map);
            }
        }
    }
    if (parent != nullptr) {
        copy->_transform.SetParent(parent, false);
    }
    --_suspendAwake;
    // Nothing in the copy is awake yet: mark it inactive, then activate it the normal way so that
    // every object that ends up active hears Awake and OnEnable, in hierarchy order.
    MarkInactive(*copy);
    bool parentActive = parent == nullptr || parent->gameObject()._activeInHierarchy;
    SetActiveInHierarchy(*copy, parentActive && copy->_activeSelf);
    return copy;
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
    GameObject* copy = Instantiate(original, parent);
    copy->_transform.SetPositionAndRotation(position, rotation);
    return copy;
}

// The free functions accept null and do nothing, in which case no world needs to exist.
void Destroy(GameObject* object) {
    if (object != nullptr) {
        World::Current().Destroy(*object);
    }
}

void Destroy(Component* component) {
    if (component != nullptr) {
        World::Current().Destroy(*component);
    }
}

void DestroyImmediate(GameObject* object) {
    if (object != nullptr) {
        World::Current().DestroyImmediate(*object);
    }
}

void DestroyImmediate(Component* component) {
    if (component != nullptr) {
        World::Current().DestroyImmediate(*component);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        World::Current().KeepAcrossLoads(*object);
    }
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return World::Current().Instantiate(original, parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return World::Current().Instantiate(original, position, rotation, parent);
}

} // namespace engine
