#pragma once

#include <engine/core/Object.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = std::int64_t;

namespace detail {
ListenerId NextListenerId();

// Lets the hub clear every channel (between tests) without knowing their payload types.
class SignalChannel {
public:
    virtual ~SignalChannel() = default;
    virtual void RemoveAllListeners() = 0;
};
} // namespace detail

// One typed channel of the signal hub. A game signal is a type of its own,
// `class LoadingSignal : public engine::Signal<bool> {};`, reached through Signals::Get<LoadingSignal>().
// Listeners given an owner are dropped automatically once the owner is destroyed.
template <typename... Payload>
class Signal : public detail::SignalChannel {
public:
    using Listener = std::function<void(const Payload&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Subscribes `listener` for as long as `owner` lives (or until removed).
    ListenerId AddListener(const Object& owner, Listener listener) {
        return Add(&owner, owner.LifeToken(), std::move(listener));
    }
    // Subscribes `listener` until it is removed (for listeners that live for the whole run).
    ListenerId AddListener(Listener listener) { return Add(nullptr, {}, std::move(listener)); }
    ListenerId Subscribe(const Object& owner, Listener listener) { return AddListener(owner, std::move(listener)); }

    void RemoveListener(ListenerId id) {
        for (auto& entry : _listeners) {
            if (entry->id == id) {
                entry->removed = true;
            }
        }
        Compact();
    }
    // Every listener that `owner` subscribed.
    void RemoveListeners(const Object& owner) {
        for (auto& entry : _listeners) {
            if (entry->owner == &owner) {
                entry->removed = true;
            }
        }
        Compact();
    }
    void RemoveAllListeners() override {
        for (auto& entry : _listeners) {
            entry->removed = true;
        }
        Compact();
    }

    // Calls, before returning, every listener subscribed when the dispatch began, in subscription order.
    // Listeners added meanwhile wait for the next dispatch; listeners removed meanwhile, or whose owner
    // has died, are skipped.
    void Dispatch(const Payload&... payload) {
        ++_dispatching;
        for (std::size_t i = 0, count = _listeners.size(); i < count; ++i) {
            // Held by value: a listener may subscribe others, which can move the list.
            std::shared_ptr<Entry> entry = _listeners[i];
            if (entry->removed) {
                continue;
            }
            if (entry->owned && entry->ownerLife.expired()) {
                entry->removed = true;
                continue;
            }
            entry->listener(payload...);
        }
        --_dispatching;
        Compact();
    }

    // Listeners that would be called now (dead owners excluded).
    std::size_t ListenerCount() const {
        return static_cast<std::size_t>(std::count_if(_listeners.begin(), _listeners.end(), [](const auto& entry) {
            return !entry->removed && !(entry->owned && entry->ownerLife.expired());
        }));
    }

private:
    struct Entry {
        ListenerId id;
        const Object* owner;
        std::weak_ptr<const void> ownerLife;
        bool owned;
        Listener listener;
        bool removed = false;
    };

    ListenerId Add(const Object* owner, std::weak_ptr<const void> life, Listener listener) {
        ListenerId id = detail::NextListenerId();
        _listeners.push_back(
            std::make_shared<Entry>(Entry{id, owner, std::move(life), owner != nullptr, std::move(listener)}));
        return id;
    }

    void Compact() {
        if (_dispatching == 0) {
            std::erase_if(_listeners, [](const auto& entry) {
                return entry->removed || (entry->owned && entry->ownerLife.expired());
            });
        }
    }

    std::vector<std::shared_ptr<Entry>> _listeners;
    int _dispatching = 0;
};

} // namespace engine
