/*
 * Checks when SceneManager carries out a requested scene change and in which order objects are
 * destroyed, built and started. Scene builders and Recorder components write to one journal,
 * reached through a global pointer, and the tests compare it with the expected sequence. Without a
 * FrameLoop a load happens inside the LoadScene call; with one it waits for the start of the next
 * frame.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Null outside a test. Hooks check it, because components can outlive the moment the fixture lets
// go of the journal.
std::vector<std::string>* gJournal = nullptr;

// Notes its hooks as "<object>.<Hook>" and runs `onUpdate` once.
struct Recorder : Component {
    std::function<void()> onUpdate;
    void Note(const char* hook) {
        if (gJournal != nullptr) {
            gJournal->push_back(gameObject().name + "." + hook);
        }
    }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // Emptied before the call, so the action runs once and not again at the next Update.
        if (auto action = std::exchange(onUpdate, nullptr)) {
            action();
        }
    }
    void OnDestroy() override { Note("OnDestroy"); }
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        gJournal = &journal;
        Time::Reset();
        // Each scene makes one object named after it.
        for (const char* name : {"RaceSelect", "RaceScene_Working", "MainMenu"}) {
            // name is captured by value: the loop variable is gone when the builder runs, but the
            // string literal it points to remains.
            SceneManager::Register(name, [this, name] {
                journal.push_back(std::string("build ") + name);
                GameObject::Create(name)->AddComponent<Recorder>();
            });
        }
    }
    // Runs before the members are destroyed, so hooks called while the world goes down find null
    // and write nothing.
    ~SceneManagerTest() override { gJournal = nullptr; }

    // Returns the entries so far and leaves the journal empty, so each check sees just what
    // happened since the last one.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Declared before world and therefore destroyed after it.
    std::vector<std::string> journal;
    World world;
};

TEST_F(SceneManagerTest, WithoutLoopLoadsAtOnceKeepingOnlyObjectsKeptAcrossLoads) {
    GameObject* manager = GameObject::Create("GameManager");
    manager->AddComponent<Recorder>();
    DontDestroyOnLoad(manager);
    GameObject::Create("boot leftover")->AddComponent<Recorder>();

    SceneManager::LoadScene("RaceSelect");
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSelect");
    // The old object goes before the new scene is built, and the manager has no OnDestroy entry.
    // There is no Start either, since no frame has run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"boot leftover.OnDestroy", "build RaceSelect"}));
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
    EXPECT_NE(GameObject::Find("RaceSelect"), nullptr);

    SceneManager::LoadScene("RaceScene_Working");
    EXPECT_EQ(Take(), (std::vector<std::string>{"RaceSelect.OnDestroy", "build RaceScene_Working"}));
    EXPECT_EQ(GameObject::Find("RaceSelect"), nullptr);
    EXPECT_NE(GameObject::Find("GameManager"), nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneIsOneErrorLineAndChangesNothing) {
    SceneManager::LoadScene("RaceSelect");
    Take();
    std::unique_ptr<FrameLoop> loop;
    // The same request first without and then with a loop. The loop is made in the second pass and
    // gets a frame to run, in case the load had been queued.
    for (bool withLoop : {false, true}) {
        SCOPED_TRACE(withLoop);
        if (withLoop) {
            loop = std::make_unique<FrameLoop>(world);
        }
        LogCapture log;
        SceneManager::LoadScene("TestTrak");
        if (loop) {
            loop->RunFrame(1.0f / 60.0f);
        }
        EXPECT_EQ(log.Count(Log::Level::Error), 1);
        EXPECT_EQ(log.Count(Log::Level::Error, "Scene \"TestTrak\" is not registered"), 1);
        EXPECT_FALSE(SceneManager::IsLoadPending());
        EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSelect");
        EXPECT_NE(GameObject::Find("RaceSelect"), nullptr);
    }
}

TEST_F(SceneManagerTest, DuringAFrameTheLoadWaitsForTheNextFrameStart) {
    SceneManager::LoadScene("RaceSelect");
    FrameLoop loop(world);
    // Lets RaceSelect get its Start over with; Take then drops those entries, so the next frame
    // records just an Update.
    loop.RunFrame(1.0f / 60.0f);
    Take();

    // A component asks for two changes in one frame: the frame ends undisturbed and the last wins.
    GameObject::Find("RaceSelect")->GetComponent<Recorder>()->onUpdate = [] {
        SceneManager::LoadScene("MainMenu");
        SceneManager::LoadScene("RaceScene_Working");
    };
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(SceneManager::IsLoadPending());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSelect");
    // Neither a destroy nor a build is recorded, although both loads were requested during this
    // frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"RaceSelect.Update"}));

    // The next frame starts with the load; the new scene's objects start and update in that frame.
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceScene_Working");
    EXPECT_EQ(Take(), (std::vector<std::string>{"RaceSelect.OnDestroy", "build RaceScene_Working",
                                                "RaceScene_Working.Start", "RaceScene_Working.Update"}));
}

TEST_F(SceneManagerTest, ABuilderMayLoadTheNextScene) {
    // Like a boot scene that moves straight on.
    SceneManager::Register("Boot", [this] {
        journal.push_back("build Boot");
        GameObject::Create("Boot");
        // Asked for while Boot is still being built. The load waits until this builder has
        // returned, which is why "Boot built" is noted before "build RaceSelect".
        SceneManager::LoadScene("RaceSelect");
        journal.push_back("Boot built");
    });
    SceneManager::LoadScene("Boot");
    // No loop exists, so both loads are finished when the outer LoadScene returns.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "RaceSelect");
    EXPECT_EQ(Take(), (std::vector<std::string>{"build Boot", "Boot built", "build RaceSelect"}));
    // Boot carries no Recorder, so its removal leaves no journal entry and is checked by looking
    // for it.
    EXPECT_EQ(GameObject::Find("Boot"), nullptr);
    EXPECT_NE(GameObject::Find("RaceSelect"), nullptr);
}

TEST_F(SceneManagerTest, ANewLoopAfterAnEndedOneStillLoadsScenes) {
    {
        // Ends with the block. A load requested later has to be picked up by the second loop and
        // not wait for this one.
        FrameLoop first(world);
        SceneManager::LoadScene("RaceSelect");
        first.RunFrame(1.0f / 60.0f);
    }
    FrameLoop second(world);
    SceneManager::LoadScene("MainMenu");
    second.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

} // namespace
} // namespace engine
