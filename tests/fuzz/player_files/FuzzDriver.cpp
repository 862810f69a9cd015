// The bounded fuzzing run of CTest (label "fuzz", `make fuzz`): replays the corpus, then mutates it.
//     fuzz_<reader> [--runs N] [--seed S] FOLDER...
// HALVANE_FUZZ_RUNS overrides --runs. An input that crashes the reader is written to
// crash-<reader>-<seed>.bin in the working folder before the crash is passed on, to become a fixture.

#include "FuzzTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The input being read, for the crash handler.
const std::string* gCurrent = nullptr;
// Filled in by main before the handler is installed, so that the handler has no name to format or
// memory to allocate.
char gCrashFile[512] = {};

// Saves the current input, then lets the signal kill the process. It keeps to open, write, close,
// signal and raise, which POSIX permits inside a signal handler; the heap or stdio may be in a
// broken state at this point.
void OnCrash(int signal) {
    // Null between inputs, so a crash in the driver's own code, such as while mutating, leaves no
    // file.
    if (gCurrent != nullptr) {
        int file = ::open(gCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0) {
            [[maybe_unused]] ssize_t written = ::write(file, gCurrent->data(), gCurrent->size());
            ::close(file);
        }
        static const char kNote[] = "fuzz: the input that crashed the reader is in the crash file\n";
        [[maybe_unused]] ssize_t noted = ::write(2, kNote, sizeof kNote - 1);
    }
    // With the default action restored, the raised signal ends the process once this handler
    // returns, and CTest sees a crash rather than a normal exit. Without the reset the handler
    // would be entered again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallCrashHandler() {
    // Its own stack: a stack overflow is one of the crashes looked for.
    static std::vector<char> stack(1 << 16);
    // The buffer is static because the kernel keeps using it after this function returns. Zeroed
    // flags leave the alternate stack enabled.
    stack_t alternate{};
    alternate.ss_sp = stack.data();
    alternate.ss_size = stack.size();
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = OnCrash;
    // Without this flag the handler would run on the stack that has just overflowed and fault at
    // once.
    action.sa_flags = SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        sigaction(signal, &action, nullptr);
    }
}

// Pieces that readers of these files treat specially.
const std::vector<std::string>& Dictionary() {
    // The entries holding zero bytes are built with an explicit length, since a plain C string
    // would end at the first zero.
    static const std::vector<std::string> words = {
        "{",
        "}",
        "[",
        "]",
        "\"",
        ":",
        ",",
        "null",
        "true",
        "-1",
        "0",
        "5",
        "7",
        "8",
        "2147483647",
        "-2147483648",
        "4294967296",
        "1e39",
        "-1e39",
        "1e400",
        "3.9",
        "\"\\u0000\"",
        "\"\\ud800\"",
        "\"Data\"",
        "\"Wallet\"",
        "\"credits\"",
        "\"trophyCount\"",
        "\"Trophies\"",
        "\"BestTime\"",
        "\"BestFinish\"",
        "\"OwnedShips\"",
        "\"AreaProgresses\"",
        "\"TrackProgresses\"",
        std::string(64, '['),
        std::string("\x00\x00\x00\x05", 4),
        std::string("\xff\xff\xff\xff", 4),
        std::string("\x7f\xff\xff\xff", 4),
        "IHDR",
        "IDAT",
        "IEND",
        "SQLite format 3",
    };
    return words;
}

// Applies one to four random edits to its own copy of the input. All choices come from `random`,
// so the same seed and corpus give the same mutants.
std::string Mutate(std::string input, std::mt19937_64& random) {
    // Gives 0 to n - 1, and 0 for n = 0, where the modulo would divide by zero.
    auto below = [&random](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    int operations = 1 + static_cast<int>(below(4));
    for (int i = 0; i < operations; ++i) {
        // Headers (a database's first 100 bytes, a picture's first 33) draw many of the changes.
        std::size_t span = below(3) == 0 ? std::min<std::size_t>(input.size(), 100) : input.size();
        // May equal the span, which lets an insertion land at the very end; the cases that touch
        // an existing byte therefore check `at` first. An empty input can only grow through the
        // dictionary case.
        std::size_t at = below(span + 1);
        switch (below(7)) {
        case 0:
            if (at < input.size()) {
                // Flips a single bit: 0x41 with bit 5 chosen becomes 0x61.
                input[at] = static_cast<char>(input[at] ^ (1 << below(8)));
            }
            break;
        case 1:
            if (at < input.size()) {
                static const unsigned char kInteresting[] = {0, 1, 2, 4, 5, 0x10, 0x40, 0x7f, 0x80, 0xfe, 0xff};
                input[at] = static_cast<char>(kInteresting[below(sizeof kInteresting)]);
            }
            break;
        case 2:
            input.insert(at, Dictionary()[below(Dictionary().size())]);
            break;
        case 3:
            if (at < input.size()) {
                // Removes 1 to 64 bytes without passing the end: with 10 bytes left from `at`,
                // between 1 and 10 go.
                input.erase(at, 1 + below(std::min<std::size_t>(input.size() - at, 64)));
            }
            break;
        case 4:
            if (at < input.size()) {
                std::size_t length = 1 + below(std::min<std::size_t>(input.size() - at, 256));
                // substr copies the piece first, so it may be inserted anywhere, even inside
                // itself.
                input.insert(below(input.size() + 1), input.substr(at, length));
            }
            break;
        case 5:
            // The new length is between 0 and the present one, so this only cuts the tail.
            input.resize(below(input.size() + 1));
            break;
        default:
            if (at < input.size()) {
                input[at] = static_cast<char>(random());
            }
            break;
        }
    }
    return input;
}

std::vector<std::string> ReadCorpus(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders) {
        std::error_code error;
        // The error_code overloads keep a folder that cannot be opened from throwing; it simply
        // adds no files. Subfolders are not entered.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (it->is_regular_file()) {
                files.push_back(it->path());
            }
        }
    }
    // Directory order is unspecified, and main picks inputs by index, so without sorting a seed
    // would not repeat its run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> corpus;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return corpus;
}

int RunOne(const std::string& input) {
    // The handler reads the string through this pointer, so `input` must stay alive and unchanged
    // until the reader returns.
    gCurrent = &input;
    int result = LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    gCurrent = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    unsigned long long seed = 1;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument(argv[i]);
        if (argument == "--runs" && i + 1 < argc) {
            runs = std::atol(argv[++i]);
        } else if (argument == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            folders.emplace_back(argv[i]);
        }
    }
    // Read after the arguments so that it wins over --runs.
    if (const char* overridden = std::getenv("HALVANE_FUZZ_RUNS")) {
        runs = std::atol(overridden);
    }
    std::string reader = std::filesystem::path(argv[0]).filename().string();
    // Run as ./fuzz_x with seed 7, the file is crash-fuzz_x-7.bin. This must come before the
    // handler is installed.
    std::snprintf(gCrashFile, sizeof gCrashFile, "crash-%s-%llu.bin", reader.c_str(), seed);
    InstallCrashHandler();

    std::vector<std::string> corpus = ReadCorpus(folders);
    // Stops a run that would test nothing, and keeps the modulo by the corpus size below from
    // dividing by zero.
    if (corpus.empty()) {
        std::fprintf(stderr, "%s: no corpus files in the folders given\n", reader.c_str());
        return 2;
    }
    for (const std::string& input : corpus) {
        RunOne(input);
    }
    std::mt19937_64 random(seed);
    for (long run = 0; run < runs; ++run) {
        // Now and then a mutant of a mutant, to reach further from the corpus.
        std::string input = Mutate(corpus[random() % corpus.size()], random);
        // One input in four gets a second round, so it carries two to eight edits instead of one
        // to four.
        if (random() % 4 == 0) {
            input = Mutate(std::move(input), random);
        }
        RunOne(input);
    }
    std::printf("%s: %zu corpus files and %ld mutations read without a fault (seed %llu)\n", reader.c_str(),
                corpus.size(), runs, seed);
    return 0;
}
