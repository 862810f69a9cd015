#pragma once

#include <sys/resource.h>

#include <csignal>

namespace halvane::test_support {

// A disk that fills up while this lives: no file may grow past its present size. The kernel's file-size
// limit at 0 stands in for the full disk, whose writes fail the same way.
class FullDisk {
public:
    FullDisk() {
        _previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_previous);
        rlimit full = _previous;
        full.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousSignal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit _previous{};
    void (*_previousSignal)(int) = nullptr;
};

} // namespace halvane::test_support
