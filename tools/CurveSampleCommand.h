#pragma once

#include <iosfwd>
#include <string>

namespace tools {

// `halvane-tools curve sample FILE`: samples one segment object of the track-resource format the way
// a segment build does and writes {"points": [...]} to `out`. Problems go to the engine log as
// "<file>: <JSON pointer>: <problem>". Returns the exit code: 0, or 1 after an error.
int RunCurveSample(const std::string& file, bool racingLine, std::ostream& out);

} // namespace tools
