#include <engine/prefs/DataFolder.h>
#include <engine/prefs/DataFolderLock.h>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {

namespace {

constexpr int kOpenFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The lock file as a regular file of its own: a link or anything else planted under its name is removed and the
// file made afresh, so that the lock never opens, or writes its process number into, something else.
int OpenLockFile(const std::filesystem::path& file) {
    int descriptor = ::open(file.c_str(), kOpenFlags, S_IRUSR | S_IWUSR);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        return descriptor;
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    } else if (errno != ELOOP && errno != ENXIO && errno != EISDIR) {
        return -1;
    }
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        return -1;
    }
    return ::open(file.c_str(), kOpenFlags | O_EXCL, S_IRUSR | S_IWUSR);
}

std::string HolderOf(int descriptor) {
    char text[32] = {};
    ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
    std::string holder(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) {
        holder.pop_back();
    }
    return holder;
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kFileName;
    _descriptor = OpenLockFile(file);
    if (_descriptor < 0) {
        throw DataFolderError(fmt::format("data folder {0}: cannot make the lock file {1}: {2}", folder.string(),
                                          kFileName, std::strerror(errno)));
    }
    if (::flock(_descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        std::string holder = HolderOf(_descriptor);
        ::close(_descriptor);
        _descriptor = -1;
        if (reason == EWOULDBLOCK) {
            throw DataFolderError(
                fmt::format("data folder {0} is in use by another copy of the game{1}; close it first, or pass another "
                            "--data-dir",
                            folder.string(), holder.empty() ? std::string() : " (process " + holder + ")"));
        }
        throw DataFolderError(
            fmt::format("data folder {0}: cannot lock {1}: {2}", folder.string(), kFileName, std::strerror(reason)));
    }
    // Who holds the folder, for the message the next copy shows.
    std::string self = std::to_string(::getpid()) + "\n";
    if (::ftruncate(_descriptor, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::pwrite(_descriptor, self.data(), self.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() {
    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
}

} // namespace engine
