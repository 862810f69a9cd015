/*
 * Checks how the data folder is chosen and how it is created. Resolve turns an option and a
 * variable lookup into a path, and Prepare goes on to create that folder. Most tests pass a lookup
 * backed by a map, so the variables of the machine running them have no say. The last test leaves
 * the lookup out, and therefore has to change the real process environment and put it back.
 */
#include "TempFolder.h"

#include <engine/prefs/DataFolder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace engine {
namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

// The map is captured by value because callers often pass a temporary. An absent name gives
// nullopt, while a name mapped to "" gives an empty string; the row about empty values depends on
// that difference.
DataFolder::Environment FakeEnvironment(const Variables& variables) {
    return [variables](std::string_view name) -> std::optional<std::string> {
        // The map's std::less<> comparator is what lets find take a string_view without building a
        // string.
        if (auto found = variables.find(name); found != variables.end()) {
            return found->second;
        }
        return std::nullopt;
    };
}

TEST(DataFolderTest, ResolvesOptionThenOverrideThenXdgThenHome) {
    const Variables everything = {
        {"HALVANE_DATA_DIR", "/srv/halvane-saves"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/pilot"}};
    struct Case {
        const char* name;
        std::string option;
        Variables variables;
        std::filesystem::path expected;
    };
    // The option and the override are used as the folder itself, while the XDG and home values get
    // a subfolder appended. Paths compare element by element, so "saves/../saves2" equals the
    // current folder plus "saves2" only if the dot-dot has been folded away.
    const Case cases[] = {
        {"option beats everything", "/mnt/usb/halvane", everything, "/mnt/usb/halvane"},
        {"override beats XDG", "", everything, "/srv/halvane-saves"},
        {"XDG_DATA_HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/pilot"}}, "/xdg/halvane"},
        {"XDG with trailing slash", "", {{"XDG_DATA_HOME", "/xdg/"}}, "/xdg/halvane"},
        {"relative XDG is ignored",
         "",
         {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/pilot"}},
         "/home/pilot/.local/share/halvane"},
        {"empty values count as unset",
         "",
         {{"HALVANE_DATA_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/pilot"}},
         "/home/pilot/.local/share/halvane"},
        {"home only", "", {{"HOME", "/home/pilot"}}, "/home/pilot/.local/share/halvane"},
        {"relative option is made absolute", "saves/../saves2", everything, std::filesystem::current_path() / "saves2"},
        {"relative override is made absolute",
         "",
         {{"HALVANE_DATA_DIR", "here"}},
         std::filesystem::current_path() / "here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFolder::Resolve(c.option, FakeEnvironment(c.variables)), c.expected);
    }
}

TEST(DataFolderTest, WithoutAnyVariableTheErrorSaysWhatToSet) {
    try {
        DataFolder::Resolve("", FakeEnvironment({}));
        FAIL() << "expected DataFolderError";
    } catch (const DataFolderError& error) {
        EXPECT_NE(std::string(error.what()).find("HOME"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("--data-dir"), std::string::npos) << error.what();
    }
}

TEST(DataFolderTest, PrepareCreatesMissingFoldersAndNamesTheOneItCannotCreate) {
    testing::TempFolder temp;
    const std::filesystem::path nested = temp / "a" / "b" / "halvane";
    EXPECT_EQ(DataFolder::Prepare(nested.string(), FakeEnvironment({})), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(DataFolder::Prepare(nested.string(), FakeEnvironment({})), nested) << "an existing folder is fine";

    std::ofstream(temp / "occupied") << "a file where the folder should be";
    // The first path is itself a file and the second has a file as its parent. The message must
    // carry the whole requested path in both cases.
    for (const std::filesystem::path& blocked : {temp / "occupied", temp / "occupied" / "halvane"}) {
        SCOPED_TRACE(blocked.string());
        try {
            DataFolder::Prepare(blocked.string(), FakeEnvironment({}));
            FAIL() << "expected DataFolderError";
        } catch (const DataFolderError& error) {
            EXPECT_NE(std::string(error.what()).find(blocked.string()), std::string::npos) << error.what();
        }
    }
}

TEST(DataFolderTest, ReadsTheProcessEnvironmentByDefault) {
    testing::TempFolder temp;
    const std::filesystem::path chosen = temp / "from-env";
    const char* previous = std::getenv("HALVANE_DATA_DIR");
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("HALVANE_DATA_DIR", chosen.c_str(), 1);
    // EXPECT rather than ASSERT, since a failed ASSERT would return before the variable is
    // restored and leave later tests pointing at this folder.
    EXPECT_EQ(DataFolder::Prepare(""), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    if (saved) {
        setenv("HALVANE_DATA_DIR", saved->c_str(), 1);
    } else {
        unsetenv("HALVANE_DATA_DIR");
    }
}

} // namespace
} // namespace engine
