/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it with its
 * contents when the object goes.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace race::testing {

// A fresh data folder for one test, removed with it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-records-XXXXXX").string();
        // mkdtemp writes the chosen name into `pattern` itself. On failure the path stays empty,
        // which a test can check.
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace race::testing
