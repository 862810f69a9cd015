# Every target of ours links this: warnings are errors, always.
add_library(halvane_warnings INTERFACE)
target_compile_options(halvane_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough -Werror)
