#pragma once

#include <cstdint>
#include <memory>

namespace engine {

using InstanceId = std::int64_t;

// Base of everything that lives in the world (game objects and components): a run-unique id and a
// life token that weak references watch.
class Object {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceId GetInstanceID() const { return _instanceId; }
    // The token expires when the object is deleted.
    std::weak_ptr<const void> LifeToken() const { return _life; }

private:
    InstanceId _instanceId;
    std::shared_ptr<const void> _life;
};

// A non-owning link that becomes null once its target has been destroyed.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) : _target(target) {
        if (target != nullptr) {
            _life = target->LifeToken();
        }
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

} // namespace engine
