/*
 * Translates between an object and its place in the tree: indices gathered by walking up from an
 * object in one tree lead down to its counterpart in a copy of the same shape.
 */
#include "TrackObjectPlaces.h"

#include <engine/core/GameObject.h>
#include <engine/resources/ObjectTreePaths.h>

namespace tools {

std::string PathOf(const engine::GameObject& root, const engine::GameObject& object) {
    return engine::ObjectTreePaths::PathOf(root, object).value_or(object.name);
}

std::vector<int> ChildIndices(const engine::GameObject& root, const engine::GameObject& object) {
    std::vector<int> indices;
    // `object` must be `root` or lie below it, since only reaching `root` ends the walk.
    for (const engine::Transform* node = &object.transform(); node != &root.transform(); node = node->Parent()) {
        indices.insert(indices.begin(), node->GetSiblingIndex());
    }
    return indices;
}

engine::GameObject& Follow(engine::GameObject& root, const std::vector<int>& indices) {
    engine::Transform* node = &root.transform();
    for (int index : indices) {
        node = node->GetChild(index);
    }
    return node->gameObject();
}

} // namespace tools
