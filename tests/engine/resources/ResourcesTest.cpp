/*
 * Checks how Resources turns a path into text, a template tree or a typed asset, and what it
 * refuses. Most tests read the test assets folder set by the fixture; the one about symbolic links
 * builds its own folder, and the one about the assets root switches between setter and environment
 * variable. Templates and assets made by registered builders count their calls, which shows when a
 * cached result is reused. Refusals are checked through the captured log as well as the empty
 * result.
 */
#include "TestComponents.h"

#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        testing::RegisterTestComponents();
        Resources::SetAssetsRoot(HALVANE_TEST_ASSETS_DIR);
    }
    // Undoes the process-wide settings, so that neither the folder nor cached assets carry over
    // into the next test.
    ~ResourcesTest() override {
        Resources::SetAssetsRoot({});
        Resources::ClearCache();
    }

    World world;
};

TEST_F(ResourcesTest, TextByNameWithOrWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("notes"), "lap times are kept per track\n");
    EXPECT_EQ(Resources::LoadText("notes.txt"), "lap times are kept per track\n");
    // Asserted before use, because reading an empty optional through -> is undefined.
    std::optional<std::string> gameData = Resources::LoadText("game_data");
    ASSERT_TRUE(gameData);
    EXPECT_NE(gameData->find("\"areas\""), std::string::npos);
    // "." parts and doubled slashes are harmless.
    EXPECT_TRUE(Resources::LoadText("./Tracks//canyon"));
}

// Paths that would leave the assets folder, and names of nothing: one error line, an empty result.
TEST_F(ResourcesTest, RefusedAndUnknownPathsGiveOneErrorLine) {
    struct Case {
        const char* path;
        const char* fragment;
    };
    // The refusal looks at the parts of the path, not at where it ends: "Tracks/../canyon" would
    // stay inside the folder and is refused all the same.
    const Case cases[] = {
        {"/etc/passwd", "\"/etc/passwd\" refused: absolute paths"},
        {"../secret", "\"../secret\" refused: \"..\""},
        {"Tracks/../../secret", "\"Tracks/../../secret\" refused: \"..\""},
        {"Tracks/../canyon", "\"Tracks/../canyon\" refused: \"..\""},
        {"", "Resource path is empty"},
        {"nope", "Resource not found: \"nope\""},
        {"Tracks/nope", "Resource not found: \"Tracks/nope\""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.path);
        // Each path goes through three ways in, 0 for text, 1 for a template and 2 for a typed
        // asset, which must agree on refusing it with one error line.
        for (int use = 0; use < 3; ++use) {
            LogCapture log;
            bool empty = use == 0   ? !Resources::LoadText(entry.path)
                         : use == 1 ? Resources::Load(entry.path) == nullptr
                                    : Resources::LoadAsset<int>(entry.path) == nullptr;
            EXPECT_TRUE(empty);
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].level, Log::Level::Error);
            // The asset registry has no files, so its "not found" line reads differently.
            if (use < 2 || std::string(entry.fragment).find("not found") == std::string::npos) {
                EXPECT_NE(log.Lines()[0].message.find(entry.fragment), std::string::npos) << log.Lines()[0].message;
            }
        }
    }
    LogCapture log;
    EXPECT_TRUE(Resources::LoadAll("../Tracks").empty());
    EXPECT_TRUE(Resources::LoadAll("NoSuchFolder").empty());
    // One error for each call: the path with ".." is refused, the other folder does not exist.
    EXPECT_EQ(log.Count(Log::Level::Error), 2);
    EXPECT_EQ(log.Count(Log::Level::Error, "Resource folder not found: \"NoSuchFolder\""), 1);
}

TEST_F(ResourcesTest, SymbolicLinksOutOfTheFolderAreRefused) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    fs::path scratch = fs::temp_directory_path() / ("halvane-resources-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left a folder behind, and creating a link that
    // already exists would throw.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "assets" / "Tracks");
    fs::create_directories(scratch / "outside");
    std::ofstream(scratch / "outside" / "secret.txt") << "secret";
    std::ofstream(scratch / "assets" / "Tracks" / "inside.json") << R"({"name":"inside"})";
    // One link to a folder and one to a file, both inside the assets folder with their targets
    // beside it. Their paths contain no "..", so looking at the text alone would not reveal where
    // they lead.
    fs::create_directory_symlink(scratch / "outside", scratch / "assets" / "away");
    fs::create_symlink(scratch / "outside" / "secret.txt", scratch / "assets" / "leak.txt");
    // A link that stays inside is fine.
    fs::create_directory_symlink(scratch / "assets" / "Tracks", scratch / "assets" / "Alias");
    Resources::SetAssetsRoot(scratch / "assets");

    // Tried with and without extension, since a name without one is matched to a file by a
    // separate step. The last entry is the folder link itself.
    for (const char* path : {"away/secret", "away/secret.txt", "leak", "leak.txt", "away"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(path));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].message.find("refused: it leads outside the assets folder"), std::string::npos)
            << log.Lines()[0].message;
    }
    EXPECT_TRUE(Resources::LoadText("Alias/inside"));
    // remove_all deletes links themselves and does not follow them.
    fs::remove_all(scratch);
}

TEST_F(ResourcesTest, AssetsRootFromSetterThenEnvironmentThenSourceTree) {
    // Takes back the root set by the fixture, which would otherwise win over the environment.
    Resources::SetAssetsRoot({});
    const char* previous = std::getenv("HALVANE_ASSETS_DIR");
    // Copied, because the pointer from getenv may no longer be valid once the environment changes.
    // Later code tests previous for null but does not read through it.
    std::string saved = previous != nullptr ? previous : "";
    ::unsetenv("HALVANE_ASSETS_DIR");
    // The full path depends on where the sources lie, so just its last part is compared.
    EXPECT_EQ(Resources::AssetsRoot().filename(), "assets");
    ::setenv("HALVANE_ASSETS_DIR", HALVANE_TEST_ASSETS_DIR, 1);
    EXPECT_EQ(Resources::AssetsRoot(), fs::path(HALVANE_TEST_ASSETS_DIR));
    EXPECT_TRUE(Resources::LoadText("notes"));
    Resources::SetAssetsRoot("/nonexistent/assets");
    // The variable is still set here, so this shows the setter winning over it. The folder does
    // not need to exist.
    EXPECT_EQ(Resources::AssetsRoot(), fs::path("/nonexistent/assets"));
    // Tells a variable that was unset from one that was set to an empty text, and restores either
    // state.
    if (previous != nullptr) {
        ::setenv("HALVANE_ASSETS_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("HALVANE_ASSETS_DIR");
    }
}

TEST_F(ResourcesTest, RegisteredTemplatesAreBuiltOncePerWorldAndComeBeforeFiles) {
    int builds = 0;
    // Counts its calls, so the checks below can tell a cached template from a rebuilt one.
    Resources::RegisterTemplate("ContinuousCar", [&builds] {
        ++builds;
        GameObject* car = GameObject::CreateTemplate("ContinuousCar");
        car->AddComponent<testing::Marker>()->id = 10;
        return car;
    });
    // Same path as the file Shadowed.json: code wins.
    Resources::RegisterTemplate("Shadowed", [] { return GameObject::CreateTemplate("coded"); });

    GameObject* car = Resources::Load("ContinuousCar");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->IsTemplate());
    EXPECT_EQ(Resources::Load("ContinuousCar"), car);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(Resources::Load("Shadowed")->name, "coded");
    {
        // While this world lives, loading builds a second template for it. After the block the
        // first world is current again and still has its own car, so builds stays at 2.
        World another;
        GameObject* again = Resources::Load("ContinuousCar");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, car);
        EXPECT_EQ(builds, 2);
    }
    EXPECT_EQ(Resources::Load("ContinuousCar"), car);
    EXPECT_EQ(builds, 2);

    // Create makes an ordinary object where CreateTemplate is required, so the result is refused
    // and Load gives null.
    Resources::RegisterTemplate("Broken", [] { return GameObject::Create("not a template"); });
    LogCapture log;
    EXPECT_EQ(Resources::Load("Broken"), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error, "\"Broken\": its builder made no template"), 1);
}

TEST_F(ResourcesTest, TreeFileTemplateTakesTheFileNameUnlessNamed) {
    GameObject* canyon = Resources::Load("Tracks/canyon");
    ASSERT_NE(canyon, nullptr);
    EXPECT_EQ(canyon->name, "canyon");
    EXPECT_EQ(canyon->tag, "racetrack");
    EXPECT_EQ(canyon->transform().ChildCount(), 2);
    // With or without the extension, the path leads to the same cached template.
    EXPECT_EQ(Resources::Load("Tracks/canyon.json"), canyon);
    // Unnamed root: the file name.
    GameObject* oval = Resources::Load("Tracks/oval");
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->name, "oval");
    // Templates stay out of scene queries until instantiated.
    EXPECT_EQ(GameObject::FindWithTag("racetrack"), nullptr);
    Instantiate(*canyon);
    EXPECT_NE(GameObject::FindWithTag("racetrack"), nullptr);
}

TEST_F(ResourcesTest, LoadAllTakesEveryTreeOfTheFolderAndReportsBrokenOnes) {
    Resources::RegisterTemplate("Tracks/coded", [] { return GameObject::CreateTemplate("coded"); });
    // Lies one folder deeper than the one asked for, so it must not appear in the result.
    Resources::RegisterTemplate("Tracks/Sub/deeper", [] { return GameObject::CreateTemplate("deeper"); });
    LogCapture log;
    std::vector<GameObject*> tracks = Resources::LoadAll("Tracks/");
    std::vector<std::string> names;
    for (GameObject* track : tracks) {
        EXPECT_TRUE(track->IsTemplate());
        names.push_back(track->name);
    }
    // By path; broken.json is reported and left out; readme.txt and the old/ folder are not trees here.
    EXPECT_EQ(names, (std::vector<std::string>{"canyon", "coded", "oval"}));
    ASSERT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_EQ(log.Count(Log::Level::Error, "Tracks/broken.json: /components/0/type: unknown component type"), 1);
    // A trailing slash makes no difference, and the template is the same object as before.
    EXPECT_EQ(Resources::LoadAll("Tracks")[0], tracks[0]);
}

struct Material {
    std::string shader;
};

TEST_F(ResourcesTest, TypedAssetsAreMadeOnceAndShared) {
    int made = 0;
    Resources::RegisterAsset<Material>("FunkyMaterialLeft", [&made] {
        ++made;
        return std::make_shared<Material>(Material{"barrier"});
    });
    std::shared_ptr<Material> left = Resources::LoadAsset<Material>("FunkyMaterialLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->shader, "barrier");
    // Comparing shared pointers compares addresses, so this asks for the same object and not an
    // equal one.
    EXPECT_EQ(Resources::LoadAsset<Material>("FunkyMaterialLeft"), left);
    EXPECT_EQ(made, 1);

    LogCapture log;
    EXPECT_EQ(Resources::LoadAsset<int>("FunkyMaterialLeft"), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Error, "\"FunkyMaterialLeft\" is registered as another kind"), 1);
    Resources::ClearCache();
    // left still owns the first material, so its address cannot be reused and a different pointer
    // proves a new object. The registration survives ClearCache; just the made asset is dropped.
    EXPECT_NE(Resources::LoadAsset<Material>("FunkyMaterialLeft"), left);
    EXPECT_EQ(made, 2);
}

} // namespace
} // namespace engine
