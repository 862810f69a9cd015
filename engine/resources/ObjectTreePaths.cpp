/*
 * Translates between slash-separated paths and objects of one tree. Find walks a path name by
 * name, starting at the root or at a given object, and gives null as soon as a step fails; PathOf
 * climbs from an object to the root and writes the names in reverse.
 */
#include <engine/resources/ObjectTreePaths.h>

#include <vector>

namespace engine {

namespace {

// Looks at direct children only; the first exact match in sibling order wins.
GameObject* Child(GameObject& parent, std::string_view name) {
    for (Transform* child : parent.transform().Children()) {
        if (child->gameObject().name == name) {
            return &child->gameObject();
        }
    }
    return nullptr;
}

} // namespace

GameObject* ObjectTreePaths::Find(GameObject& root, GameObject& from, std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    GameObject* node = &from;
    bool fromRoot = path.front() == '/';
    if (fromRoot) {
        path.remove_prefix(1);
        // Null marks that the root's name is still to be matched.
        node = nullptr;
    }
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Refuses "/", "A//B" and a trailing slash.
        if (part.empty()) {
            return nullptr;
        }
        if (node == nullptr) {
            // The first name of a path from the root is the root's own.
            if (part != root.name) {
                return nullptr;
            }
            node = &root;
        } else if (part == "..") {
            // Stops at the root even if it has a parent itself, so a path cannot leave the tree.
            if (node == &root || node->transform().Parent() == nullptr) {
                return nullptr;
            }
            node = &node->transform().Parent()->gameObject();
        } else if (part != ".") {
            node = Child(*node, part);
            if (node == nullptr) {
                return nullptr;
            }
        }
        if (slash == std::string_view::npos) {
            return node;
        }
        path.remove_prefix(slash + 1);
    }
}

std::optional<std::string> ObjectTreePaths::PathOf(const GameObject& root, const GameObject& target) {
    std::vector<const GameObject*> chain;
    for (const GameObject* node = &target; node != nullptr;
         node = node->transform().Parent() != nullptr ? &node->transform().Parent()->gameObject() : nullptr) {
        chain.push_back(node);
        if (node == &root) {
            std::string path;
            // The chain runs upwards: B, A, Root becomes "/Root/A/B".
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                path += "/" + (*it)->name;
            }
            return path;
        }
    }
    return std::nullopt;
}

} // namespace engine
