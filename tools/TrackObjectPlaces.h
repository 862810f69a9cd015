#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace tools {

// An object's path from the track's root as the commands print it ("/canyon_helix/Track/Descent/sinkhole"),
// or its bare name when it lies outside `root`.
std::string PathOf(const engine::GameObject& root, const engine::GameObject& object);

// Where `object` sits below `root`: its sibling index at every level, which is also its place in the
// file's "children" lists.
std::vector<int> ChildIndices(const engine::GameObject& root, const engine::GameObject& object);

// The object at `indices` below `root`: with the indices of an object of the track resource and the root
// of its live copy, that object's copy.
engine::GameObject& Follow(engine::GameObject& root, const std::vector<int>& indices);

} // namespace tools
