# Every target of ours links this: warnings are errors, always.
add_library(halvane_warnings INTERFACE)
target_compile_options(halvane_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough -Werror)

# GCC 12 at -O3 reports a memcpy overlap inside libstdc++ for every `"text" + std::string` (its
# -Wrestrict false positive, fixed in GCC 13); a Release build must not fail on the standard library.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(halvane_warnings INTERFACE -Wno-restrict)
endif()
