/*
 * Reads, replaces and appends to files with POSIX calls, checking on the opened descriptor or the
 * directory entry that a regular file is there. Read and Append return failure and describe it in
 * an optional string, while Replace throws. Replace writes a temporary file and renames it over
 * the target; Append writes in place and first swaps a link or other special file for a fresh one.
 */
#include <engine/files/SafeFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    // Takes the result of open as it is: a negative value means nothing is held and nothing will
    // be closed.
    explicit Descriptor(int descriptor) : _descriptor(descriptor) {}
    ~Descriptor() {
        if (_descriptor >= 0) {
            ::close(_descriptor);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _descriptor; }
    // Gives up ownership, so the destructor does not close the descriptor again.
    int release() {
        int descriptor = _descriptor;
        _descriptor = -1;
        return descriptor;
    }

private:
    int _descriptor;
};

// With O_NOFOLLOW, open reports a link as ELOOP; with O_NONBLOCK, opening a FIFO for writing
// without a reader gives ENXIO.
std::string Reason(int error) {
    if (error == ELOOP) {
        return "is a symbolic link";
    }
    if (error == ENXIO) {
        return "is a FIFO or device";
    }
    return std::strerror(error);
}

void Set(std::string* problem, std::string text) {
    if (problem != nullptr) {
        *problem = std::move(text);
    }
}

// A write may take only part of the data: of 100 bytes with 60 written, the next turn sends the
// remaining 40. On false, errno still holds the cause for the caller.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO";
    }
    if (S_ISLNK(mode)) {
        return "is a symbolic link";
    }
    return "is not a regular file";
}

} // namespace

std::optional<std::string> SafeFile::Read(const std::filesystem::path& file, const ReadOptions& options,
                                          std::string* problem) {
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO. O_NOFOLLOW concerns
    // only the last part of the path; links among its folders are still followed.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW);
    Descriptor descriptor(::open(file.c_str(), flags));
    if (descriptor.get() < 0) {
        Set(problem, Reason(errno));
        return std::nullopt;
    }
    struct stat status {};
    // Asks the descriptor and not the path, so the answer is about the very file that is read
    // below.
    if (::fstat(descriptor.get(), &status) != 0) {
        Set(problem, Reason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        Set(problem, KindOf(status.st_mode));
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > options.maxBytes) {
        Set(problem, "is larger than " + std::to_string(options.maxBytes) + " bytes");
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(descriptor.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            Set(problem, Reason(errno));
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Checked again while reading, because the file may grow after fstat. A file of exactly
        // maxBytes passes, and the string exceeds the limit by less than one buffer before the
        // read is given up.
        if (bytes.size() > options.maxBytes) {
            Set(problem, "is larger than " + std::to_string(options.maxBytes) + " bytes");
            return std::nullopt;
        }
    }
    return bytes;
}

void SafeFile::Replace(const std::filesystem::path& file, std::string_view bytes, unsigned mode) {
    // A name of our own beside the file: mkstemp makes it exclusively, so nothing planted can stand in for it.
    std::string pattern = file.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // The temporary file lies in the same folder, hence normally on the same file system, which
    // rename requires.
    Descriptor descriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (descriptor.get() < 0) {
        throw std::runtime_error(file.string() + ": cannot open for writing: " + std::strerror(errno));
    }
    const std::string temporary(name.data());
    // The error comes in as an argument, taken before unlink can overwrite errno.
    auto fail = [&](const char* what, int error) {
        ::unlink(temporary.c_str());
        throw std::runtime_error(file.string() + ": " + what + ": " + std::strerror(error));
    };
    // mkostemp creates the file for its owner only; fchmod then sets the wanted mode, unaffected
    // by the umask.
    if (::fchmod(descriptor.get(), static_cast<mode_t>(mode)) != 0 || !WriteAll(descriptor.get(), bytes)) {
        fail("writing failed", errno);
    }
    // On disk before the rename: a picture is either the old one or the whole new one, also after a power loss.
    if (::fsync(descriptor.get()) != 0) {
        fail("writing failed", errno);
    }
    // Closed by hand because close can report a late write error, which the destructor would
    // ignore.
    if (::close(descriptor.release()) != 0) {
        fail("writing failed", errno);
    }
    // If the target is a symbolic link, the link itself is replaced and not the file it points to.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        fail("cannot replace it", errno);
    }
}

bool SafeFile::Append(const std::filesystem::path& file, std::string_view bytes, std::string* problem) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    constexpr mode_t kMode = S_IRUSR | S_IWUSR;
    int descriptor = ::open(file.c_str(), kFlags, kMode);
    // Saved at once, before later calls can change errno.
    const int openError = errno;
    struct stat status {};
    // Opening can succeed on something else, such as a FIFO that has a reader; it is then treated
    // like a link.
    if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(descriptor);
        descriptor = -1;
    } else if (descriptor < 0 && openError != ELOOP && openError != ENXIO) {
        // Not something planted (a link, a FIFO without reader): a folder, no permission, a full disk.
        Set(problem, Reason(openError));
        return false;
    }
    if (descriptor < 0) {
        // Whatever stands there is not ours to write through: replaced by a fresh regular file.
        struct stat entry {};
        if (::lstat(file.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode)) {
            Set(problem, "is a folder");
            return false;
        }
        // ENOENT is fine: the entry has already gone, which is what is wanted.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
            Set(problem, Reason(errno));
            return false;
        }
        // O_EXCL makes this fail if something new has appeared under the name since the unlink.
        descriptor = ::open(file.c_str(), kFlags | O_EXCL, kMode);
        if (descriptor < 0) {
            Set(problem, Reason(errno));
            return false;
        }
    }
    Descriptor owned(descriptor);
    // On failure, part of the bytes may already be at the end of the file.
    if (!WriteAll(owned.get(), bytes)) {
        Set(problem, Reason(errno));
        return false;
    }
    return true;
}

// lstat does not follow links, so a link gives no value even when it leads to a regular file. An
// empty file gives 0, which differs from no value.
std::optional<std::uintmax_t> SafeFile::RegularFileSize(const std::filesystem::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

} // namespace engine
