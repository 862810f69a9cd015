#pragma once

#include <filesystem>
#include <string>

namespace tools {

// Where the authoring commands put the meshes they bake: beside the track, in a folder named after
// it, one file per object.
struct BakeFile {
    std::filesystem::path file;
    // The resource path the mesh field holds: "Tracks/<trackId>/<object>.glb".
    std::string resourcePath;

    // A file name made of the object's name alone: letters, digits, '-', '_' and '.' stay, anything
    // else becomes '_', so no name can lead out of the track's folder.
    static std::string FileNameFor(const std::string& objectName);
    // Tracks/<trackId>/<object>.glb for the track file. Throws std::runtime_error when the track lies
    // outside the assets folder (races would not find the file).
    static BakeFile For(const std::filesystem::path& trackFile, const std::string& objectName);
};

} // namespace tools
