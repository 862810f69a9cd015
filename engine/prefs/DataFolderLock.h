#pragma once

#include <filesystem>

namespace engine {

// Holds the data folder for one run of the game. Each copy keeps the profile in memory and writes it whole on
// every save, so two copies on one folder would silently undo each other's progress: the second is refused.
// The lock is the kernel's lock on a file in the folder, gone with the process however it ends.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    // Takes the lock on `folder`; throws DataFolderError when another copy holds it or the lock file cannot be
    // made, naming the folder.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int _descriptor = -1;
};

} // namespace engine
