#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tools {

// Both commands resolve the baked files a track names ("Tracks/<id>/<object>.glb") inside the assets
// folder that holds the track file (the parent of its "Tracks" folder), else the game's assets folder.

// `halvane-tools mesh facet TRACK --object PATH [--seed N]`: the designer's "AutoFacet" on one
// object of the track file. The object's baked mesh (its own MeshFilter's, or that of its "TrackBody"
// child) is read from the .glb it names, faceted (every triangle its own vertices and tilted flat
// normal; the wireframe data is baked again when the file had it) and written back over that file
// atomically, with the seed and the hash of the mesh it was made from in its extras. The track file
// keeps pointing at the same file and so keeps every byte. Without --seed the seed is a hash of the
// object's path, so re-running gives the same bytes. Prints a JSON summary; returns 0, or 1 after
// error lines naming the file (nothing is written then).
int RunMeshFacet(const std::string& trackFile, const std::string& objectPath, std::optional<std::uint64_t> seed,
                 std::ostream& out);

// `halvane-tools mesh export TRACK --out FILE.glb`: builds the track as a race start does and writes
// everything a race draws (strips, barriers, baked bodies, cables, pads) as one glTF file, one node
// per object named by its path, its mesh already in track space. Prints a JSON summary; returns 0, or
// 1 after error lines.
int RunMeshExport(const std::string& trackFile, const std::string& outputFile, std::ostream& out);

} // namespace tools
