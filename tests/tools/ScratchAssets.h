#pragma once

#include <engine/resources/Resources.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tools::testing {

// An empty assets folder of the running test's own (with its Tracks folder), made the assets root. The fixture
// sets the root back in its destructor.
inline std::filesystem::path MakeScratchAssets(const std::string& prefix) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path assets = std::filesystem::path(::testing::TempDir()) / (prefix + test->name());
    std::filesystem::remove_all(assets);
    std::filesystem::create_directories(assets / "Tracks");
    engine::Resources::SetAssetsRoot(assets);
    return assets;
}

} // namespace tools::testing
