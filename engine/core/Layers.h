#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 named physics layers. Layer 0 is "Default"; the game names its own layers at start-up.
class Layers {
public:
    static constexpr int kCount = 32;

    // Gives `layer` a name (replacing any earlier one).
    static void Define(int layer, std::string name);
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Counts every change of a game object's layer, so that systems caching layers (physics filters)
    // notice a change without walking every object each step.
    static std::uint64_t ChangeCount();
    static void NoteChange();
    // Bit mask of the named layers; unknown names add nothing.
    template <typename... Names>
    static std::uint32_t GetMask(Names... names) {
        std::uint32_t mask = 0;
        ((mask |= MaskOf(names)), ...);
        return mask;
    }

private:
    static std::uint32_t MaskOf(std::string_view name);
};

} // namespace engine
