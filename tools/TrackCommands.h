#pragma once

#include <iosfwd>
#include <string>

namespace tools {

// `halvane-tools track build FILE`: builds a track resource the way a race start does and writes its
// pieces (builder, Uid, graphLayer, isStartSegment, points, length, children, jump children), the
// mesh, barrier and landing-box counts and the time of each build stage to `out` as JSON. Returns the
// exit code: 0, or 1 when the file cannot be loaded or does not pass validation.
int RunTrackBuild(const std::string& file, std::ostream& out);

// `halvane-tools track validate FILE [--cars N]`: the structure of the track resource, then after a
// build the joins between pieces and, with `cars` > 0, the start piece's room for that grid. Every
// problem is one error line "<file>: <problem>"; returns 0 when there is none, else 1.
int RunTrackValidate(const std::string& file, int cars, std::ostream& out);

// `halvane-tools track render FILE --out PNG`: builds the track and draws it offscreen into one
// picture, seen from above (left half) and from behind the grid (right half). Returns 0, or 1 when the
// track does not load or no OpenGL context can be made.
int RunTrackRender(const std::string& file, const std::string& output, int width, int height);

} // namespace tools
