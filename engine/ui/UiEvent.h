#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast callback that scenes bind widgets to (a button's click, a trigger's drag). Listeners
// run in the order they were added; a listener added or removed while the event runs takes effect
// from the next Invoke.
template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = int;

    ListenerId AddListener(Listener listener) {
        _listeners.push_back({_nextId, std::move(listener)});
        return _nextId++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { _listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = _listeners;
        for (const Entry& entry : snapshot) {
            entry.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> _listeners;
    ListenerId _nextId = 1;
};

} // namespace engine
