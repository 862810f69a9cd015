#pragma once

#include <engine/core/GameObject.h>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Paths between objects of one tree, as object-tree files write references (see ObjectTree.h):
// "/Root/A/B" from the root (whose own name comes first), "A/B", "../A" or "." from `from`.
class ObjectTreePaths {
public:
    // The object the path leads to without leaving the tree of `root`, or null.
    static GameObject* Find(GameObject& root, GameObject& from, std::string_view path);
    // "/Root/A/B" for `target` inside the tree of `root`; nothing for an object outside it.
    static std::optional<std::string> PathOf(const GameObject& root, const GameObject& target);
};

} // namespace engine
