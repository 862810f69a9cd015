#pragma once

// One reader under fuzzing: each target program defines LLVMFuzzerTestOneInput, which libFuzzer drives when the
// program is built with clang's -fsanitize=fuzzer, and FuzzDriver.cpp drives otherwise: every file of the corpus
// folders given on its command line, then a bounded count of mutations of them.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
