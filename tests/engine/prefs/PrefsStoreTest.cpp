/*
 * Holds the in-memory and the database store to the same behaviour, then checks the Prefs facade
 * in front of them. The parameterised tests run once per StoreKind and reach the store only
 * through the PrefsStore interface, calling Settle between writing and reading. The facade tests
 * swap the store Prefs answers from. That store is shared by the whole process, so their fixture
 * resets it after each test.
 */
#include "TempFolder.h"

#include <engine/log/Log.h>
#include <engine/prefs/MemoryPrefsStore.h>
#include <engine/prefs/Prefs.h>
#include <engine/prefs/SqlitePrefsStore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

enum class StoreKind { Memory, Database, DatabaseReopened };

// Builds profile text of roughly the given size by adding whole ships. For 2048 the 77-character
// head grows by 43 per ship until it reaches 2008, which takes 45 ships and gives 2012; the
// 33-character tail makes it 2045.
std::string ProfileText(int size) {
    std::string text = R"({"Wallet":{"Credits":1200,"Trophies":17},"SelectedShipId":"ship_03","Ships":[)";
    // The cast keeps the comparison signed: with a size below 40 the limit is negative and the
    // loop is skipped, where an unsigned limit would be enormous.
    while (static_cast<int>(text.size()) < size - 40) {
        text += R"({"shipId":"ship_01","speedUpgradeLevel":2},)";
    }
    return text + R"({"shipId":"ship_10"}],"Areas":[]})";
}

// Runs each case on the in-memory store, on a database, and on a database closed and reopened between the
// writes and the reads (so the values checked are the ones on disk).
class PrefsStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    PrefsStoreTest() { Reopen(); }

    PrefsStore& Store() { return *_store; }
    // Between writing and reading: only the reopened kind really closes the database.
    void Settle() {
        if (GetParam() == StoreKind::DatabaseReopened) {
            Reopen();
        }
    }

private:
    void Reopen() {
        // The old store is closed before the same file is opened again; assigning alone would open
        // the new one first. For the memory kind this throws the values away, which is why Settle
        // leaves that kind alone.
        _store.reset();
        if (GetParam() == StoreKind::Memory) {
            _store = std::make_unique<MemoryPrefsStore>();
        } else {
            _store = SqlitePrefsStore::Open(_folder / SqlitePrefsStore::kFileName);
            ASSERT_NE(_store, nullptr);
        }
    }

    // Declared before the store so that it is destroyed after it: the database closes before its
    // folder is deleted.
    testing::TempFolder _folder;
    std::unique_ptr<PrefsStore> _store;
};

// NaN compares unequal even to itself, so a stored NaN needs its own test.
bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST_P(PrefsStoreTest, ValuesKeepTheirTypeAndOtherTypesReadAsTheDefault) {
    struct Case {
        std::string key;
        PrefValue value;
    };
    // The extremes, the empty key and the odd characters are values a store could confuse with
    // "not set", cut short or take for SQL. "inner nul" passes its length of 12 because a plain
    // literal would end at the NUL after 6 characters.
    const std::vector<Case> cases = {
        {"RaceTutorial", 1},
        {"zero", 0},
        {"most", std::numeric_limits<int>::max()},
        {"least", std::numeric_limits<int>::min()},
        {"half", 1.5f},
        {"tiny", -2.5e-30f},
        {"pi", 3.14159274f},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"not a number", std::numeric_limits<float>::quiet_NaN()},
        {"Data", ProfileText(2048)},
        {"empty", std::string()},
        {"unicode", std::string("Halvane \xc3\xbc \xe2\x9c\x93")},
        {"inner nul", std::string("before\0after", 12)},
        {"", 7},
        {"'; DROP TABLE prefs; --", std::string("key is data, not SQL")},
        {"tilt_control\n", std::string("keys are compared whole")},
    };
    for (const Case& c : cases) {
        // visit passes the value on as its own int, float or string, so the stored type is the one
        // listed in the case.
        std::visit([&](const auto& value) { Store().Write(c.key, value); }, c.value);
    }
    Settle();

    // None of the cases uses these values, so a default that comes back cannot be mistaken for a
    // stored value.
    constexpr int kIntDefault = -77;
    constexpr float kFloatDefault = -7.5f;
    const std::string stringDefault = "default";
    for (const Case& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        EXPECT_TRUE(Store().HasKey(c.key));
        const int* integer = std::get_if<int>(&c.value);
        const float* real = std::get_if<float>(&c.value);
        const std::string* text = std::get_if<std::string>(&c.value);
        // Each key is read as all three types and only its own may answer. "half" holds 1.5f, so
        // it gives -77 as an int and "default" as a string.
        EXPECT_EQ(Store().GetInt(c.key, kIntDefault), integer ? *integer : kIntDefault);
        EXPECT_TRUE(SameFloat(Store().GetFloat(c.key, kFloatDefault), real ? *real : kFloatDefault));
        EXPECT_EQ(Store().GetString(c.key, stringDefault), text ? *text : stringDefault);
    }
    // Only "tilt_control\n" was written, so the name without the line break must count as missing.
    EXPECT_FALSE(Store().HasKey("tilt_control"));
    EXPECT_EQ(Store().GetInt("tilt_control", 4), 4);
    EXPECT_EQ(Store().GetString("tilt_control"), "");
}

TEST_P(PrefsStoreTest, SetReplacesValueAndTypeAndDeletesRemoveKeys) {
    Store().SetInt("audio_on", 1);
    Store().SetString("audio_on", "on");
    Store().SetInt("num_time_tilt_seen", 1);
    Store().SetInt("num_time_tilt_seen", 2);
    Store().SetFloat("volume", 0.5f);
    Store().SetInt("MainMenu", 1);
    Store().DeleteKey("MainMenu");
    Store().DeleteKey("never set");
    Settle();

    // The later SetString took over the key, so the int is gone: a key has one value, not one per
    // type.
    EXPECT_EQ(Store().GetInt("audio_on", -1), -1);
    EXPECT_EQ(Store().GetString("audio_on"), "on");
    EXPECT_EQ(Store().GetInt("num_time_tilt_seen"), 2);
    EXPECT_FALSE(Store().HasKey("MainMenu"));
    EXPECT_TRUE(Store().HasKey("volume"));

    Store().DeleteAll();
    Settle();
    for (const char* key : {"audio_on", "num_time_tilt_seen", "volume"}) {
        EXPECT_FALSE(Store().HasKey(key)) << key;
    }
    // DeleteAll must leave a store that still accepts writes, also after reopening.
    Store().SetInt("RaceTutorial", 1);
    Settle();
    EXPECT_EQ(Store().GetInt("RaceTutorial"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Database, StoreKind::DatabaseReopened),
                         [](const ::testing::TestParamInfo<StoreKind>& param) {
                             switch (param.param) {
                             case StoreKind::Memory:
                                 return "Memory";
                             case StoreKind::Database:
                                 return "Database";
                             case StoreKind::DatabaseReopened:
                                 return "DatabaseReopened";
                             }
                             // Reached only by a value outside the enum; the lambda needs a return
                             // on that path too.
                             return "Unknown";
                         });

// Puts the facade back on a fresh in-memory store whatever a test installed.
class PrefsFacadeTest : public ::testing::Test {
protected:
    ~PrefsFacadeTest() override { Prefs::Install(nullptr); }
};

TEST_F(PrefsFacadeTest, AnswersFromMemoryUntilTheDatabaseIsInstalled) {
    // Starts from a fresh memory store, whatever ran earlier in this process.
    Prefs::Install(nullptr);
    EXPECT_NE(dynamic_cast<MemoryPrefsStore*>(&Prefs::Store()), nullptr);
    Prefs::SetInt("RaceTutorial", 1);
    EXPECT_TRUE(Prefs::HasKey("RaceTutorial"));

    testing::TempFolder folder;
    ASSERT_TRUE(Prefs::InstallDatabase(folder.Path()));
    EXPECT_FALSE(Prefs::HasKey("RaceTutorial")) << "the database starts empty; memory values are not carried over";
    Prefs::SetString("Data", "{}");
    Prefs::SetFloat("volume", 0.25f);

    // The next launch reads what this one wrote.
    std::unique_ptr<PrefsStore> previous = Prefs::Install(nullptr);
    // Install hands back the store it replaces along with its ownership, so the test can check its
    // type and decide when it closes.
    ASSERT_NE(dynamic_cast<SqlitePrefsStore*>(previous.get()), nullptr);
    // Closes the database before the same folder is installed again, so the values below come from
    // the file.
    previous.reset();
    ASSERT_TRUE(Prefs::InstallDatabase(folder.Path()));
    EXPECT_EQ(Prefs::GetString("Data"), "{}");
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Data"));
}

TEST_F(PrefsFacadeTest, KeepsTheCurrentStoreWhenTheDatabaseCannotBeOpened) {
    Prefs::SetInt("RaceTutorial", 1);
    testing::TempFolder folder;
    LogCapture capture;
    // The parent folders do not exist and installing does not create them, so opening fails. The
    // value set above must then still be readable, which shows that the old store stayed in place.
    EXPECT_FALSE(Prefs::InstallDatabase(folder / "missing" / "folder"));
    EXPECT_EQ(capture.Count(Log::Level::Error, "prefs.db"), 1);
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(Prefs::GetInt("RaceTutorial"), 1);
}

} // namespace
} // namespace engine
