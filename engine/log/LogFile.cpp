#include <engine/log/LogFile.h>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

namespace {

struct FileState {
    int fd = -1;
    std::filesystem::path folder;
    std::uintmax_t bytes = 0;
};

FileState& File() {
    static FileState state;
    return state;
}

std::filesystem::path CurrentPath(const std::filesystem::path& folder) {
    return folder / LogFile::kFileName;
}

// halvane.log → halvane.1.log → halvane.2.log; the oldest goes. Only a plain file counts as a log to keep:
// anything else under the name is replaced when the new file is opened. Renaming moves a link itself, never what
// it points at.
void Rotate(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(CurrentPath(folder), error))) {
        return;
    }
    std::filesystem::remove(LogFile::OlderCopy(folder, LogFile::kOlderCopies), error);
    for (int age = LogFile::kOlderCopies - 1; age >= 1; --age) {
        std::filesystem::rename(LogFile::OlderCopy(folder, age), LogFile::OlderCopy(folder, age + 1), error);
    }
    std::filesystem::rename(CurrentPath(folder), LogFile::OlderCopy(folder, 1), error);
}

// Opens the file for appending without following a link and without waiting on a pipe, and only when it is a
// plain file: whatever else sits under the name (a link, a pipe, a device node) is removed and a fresh file made.
// A folder under the name is left alone and the log has no file.
int OpenRegularFile(const std::filesystem::path& path, std::uintmax_t& size, std::string& reason) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
                // Non-blocking only mattered for opening; writes to a plain file go through whole.
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                size = static_cast<std::uintmax_t>(info.st_size);
                return fd;
            }
            ::close(fd);
        } else if (errno != ELOOP && errno != ENXIO) {
            reason = std::strerror(errno);
            return -1;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            reason = "a folder of that name is in the way";
            return -1;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            reason = std::string("something that is not a file is in the way and cannot be removed: ") +
                     std::strerror(errno);
            return -1;
        }
    }
    reason = "something that is not a file keeps taking its place";
    return -1;
}

std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return fmt::format("{0}.{1:03}", text, millis);
}

bool OpenCurrent(std::string& reason) {
    FileState& file = File();
    file.bytes = 0;
    file.fd = OpenRegularFile(CurrentPath(file.folder), file.bytes, reason);
    return file.fd >= 0;
}

} // namespace

std::filesystem::path LogFile::OlderCopy(const std::filesystem::path& folder, int age) {
    return folder / fmt::format("halvane.{0}.log", age);
}

bool LogFile::Open(const std::filesystem::path& folder, std::string* reason) {
    Close();
    FileState& file = File();
    file.folder = folder;
    // A new run starts a new file; the last runs' stay beside it.
    Rotate(folder);
    std::string why;
    if (!OpenCurrent(why)) {
        if (reason != nullptr) {
            *reason = CurrentPath(folder).string() + ": " + why;
        }
        return false;
    }
    return true;
}

void LogFile::Close() {
    FileState& file = File();
    if (file.fd >= 0) {
        ::close(file.fd);
        file.fd = -1;
    }
}

bool LogFile::IsOpen() {
    return File().fd >= 0;
}

std::filesystem::path LogFile::Path() {
    return IsOpen() ? CurrentPath(File().folder) : std::filesystem::path();
}

void LogFile::Write(std::string_view level, std::string_view message) {
    FileState& file = File();
    if (file.fd < 0) {
        return;
    }
    std::string line = fmt::format("{0} {1}: {2}\n", Timestamp(), level, message);
    if (file.bytes + line.size() > kMaxBytes && file.bytes > 0) {
        Close();
        Rotate(file.folder);
        std::string ignored;
        if (!OpenCurrent(ignored)) {
            return;
        }
    }
    // A line longer than the whole file's allowance is cut, so that no file ever grows past it.
    std::size_t size = std::min<std::size_t>(line.size(), kMaxBytes);
    std::size_t written = 0;
    while (written < size) {
        ssize_t count = ::write(file.fd, line.data() + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A full disk must not stop the game; what could not be written is lost.
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    file.bytes += written;
}

} // namespace engine
