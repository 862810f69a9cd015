/*
 * Derives a mesh file's name from an object's name and its place from the track's path, giving
 * both the path to write and the resource path to store.
 */
#include "BakeFiles.h"

#include <engine/resources/Resources.h>

#include <stdexcept>

namespace tools {

namespace fs = std::filesystem;

std::string BakeFile::FileNameFor(const std::string& objectName) {
    std::string name;
    for (char c : objectName) {
        // Tested byte by byte: a UTF-8 letter of two bytes becomes two underscores.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        name += plain ? c : '_';
    }
    // An empty name gives "_.glb", and ".." gives "_...glb".
    if (name.empty() || name.front() == '.') {
        name.insert(name.begin(), '_');
    }
    return name + ".glb";
}

BakeFile BakeFile::For(const fs::path& trackFile, const std::string& objectName) {
    const fs::path file = trackFile.parent_path() / trackFile.stem() / FileNameFor(objectName);
    const fs::path root = fs::weakly_canonical(engine::Resources::AssetsRoot());
    // Both sides are resolved first, so links and ".." cannot mislead the comparison; the file
    // need not exist yet.
    const fs::path relative = fs::weakly_canonical(fs::absolute(file)).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        throw std::runtime_error("the track lies outside the assets folder " + root.string() +
                                 ", through which races find its baked meshes");
    }
    return {file, relative.generic_string()};
}

} // namespace tools
