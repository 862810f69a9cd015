/*
 * Takes ownership of the signal channels handed to `Keep` until the program ends, and numbers
 * listeners from one counter shared by all channels, so ids do not repeat between channels.
 */
#include <engine/signals/Signals.h>

#include <memory>
#include <vector>

namespace engine {

namespace {
std::vector<std::unique_ptr<detail::SignalChannel>>& Channels() {
    static std::vector<std::unique_ptr<detail::SignalChannel>> channels;
    return channels;
}
ListenerId gNextListenerId = 1;
} // namespace

ListenerId detail::NextListenerId() {
    return gNextListenerId++;
}

void Signals::Keep(detail::SignalChannel* channel) {
    Channels().emplace_back(channel);
}

void Signals::RemoveAllListeners() {
    for (auto& channel : Channels()) {
        channel->RemoveAllListeners();
    }
}

} // namespace engine
