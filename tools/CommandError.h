#pragma once

#include <stdexcept>

namespace tools {

// A command's refusal: the command catches it and prints its message as one error line after the track
// file's name.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tools
