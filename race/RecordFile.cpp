#include <engine/files/SafeFile.h>
#include <race/RecordFile.h>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace race {

namespace {

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : _descriptor(descriptor) {}
    ~Descriptor() {
        if (_descriptor >= 0) {
            ::close(_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _descriptor; }

private:
    int _descriptor;
};

// The rename is only durable once the folder that holds the name is on disk too.
void SyncFolder(const std::filesystem::path& folder) {
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        ::fsync(directory.get());
    }
}

std::string Reason() {
    return std::strerror(errno);
}

// Sets aside a number of names to try before a new kept-aside file replaces the last one.
constexpr int kKeptAsideNames = 100;

} // namespace

std::optional<std::string> RecordFile::Read(const std::filesystem::path& file, std::size_t maxBytes,
                                            std::string& problem) {
    problem.clear();
    // Never follows a link and never waits on a FIFO planted under the name.
    Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.get() < 0) {
        if (errno != ENOENT) {
            problem = errno == ELOOP ? "is a link, not a file" : Reason();
        }
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        problem = Reason();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "is not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::size_t>(status.st_size) > maxBytes) {
        problem = fmt::format("is {0} bytes, more than the {1} it may hold", status.st_size, maxBytes);
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::read(descriptor.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            problem = Reason();
            return std::nullopt;
        }
        if (got == 0) {
            // Shorter than it was a moment ago: read what is there; the format's own checks judge it.
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

bool RecordFile::Write(const std::filesystem::path& file, std::string_view bytes, std::string& problem) {
    problem.clear();
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            problem = fmt::format("{0}: cannot make its folder: {1}", file.string(), error.message());
            return false;
        }
    }
    try {
        engine::SafeFile::Replace(file, bytes);
    } catch (const std::runtime_error& failure) {
        problem = failure.what();
        return false;
    }
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

std::filesystem::path RecordFile::KeepAside(const std::filesystem::path& file, std::string_view why) {
    std::filesystem::path aside;
    for (int n = 1; n <= kKeptAsideNames; ++n) {
        aside = file.string() + fmt::format(".{0}-{1}", why, n);
        struct stat status {};
        if (::lstat(aside.c_str(), &status) != 0 && errno == ENOENT) {
            break;
        }
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        return {};
    }
    SyncFolder(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
    return aside;
}

} // namespace race
