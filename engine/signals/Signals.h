#pragma once

#include <engine/signals/Signal.h>

#include <type_traits>

namespace engine {

// The signal hub: one process-wide channel per signal type, made on first use, alive for the whole run.
class Signals {
public:
    template <typename T>
    static T& Get() {
        static_assert(std::is_base_of_v<detail::SignalChannel, T>, "signals derive from engine::Signal<...>");
        static T& channel = Register(new T());
        return channel;
    }
    // Drops every listener of every channel (tests start from a quiet hub).
    static void RemoveAllListeners();

private:
    template <typename T>
    static T& Register(T* channel) {
        Keep(channel);
        return *channel;
    }
    static void Keep(detail::SignalChannel* channel);
};

} // namespace engine
