/*
 * Exercises the life of a singleton component: created or found on first use, run by the frame
 * loop, guarded against duplicates, and not created again after destruction. Jukebox counts its
 * hook calls, and the fixture supplies a fresh world and loop for each test. The singleton's state
 * is static and would outlive a test, so it is reset on both sides of each one.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/SingletonComponent.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace game {
namespace {

class Jukebox : public SingletonComponent<Jukebox> {
public:
    int awakened = 0;
    int started = 0;
    // These two counters are static because they are read when the instance that raised them may
    // already be gone.
    static inline int destroyed = 0;
    static inline int repeats = 0;

protected:
    void SingletonAwakened() override { ++awakened; }
    void SingletonStarted() override { ++started; }
    void SingletonDestroyed() override { ++destroyed; }
    void NotifyInstanceRepeated() override {
        ++repeats;
        // Handing on to the base makes the override add a count to the default handling of a
        // duplicate instead of replacing it.
        SingletonComponent::NotifyInstanceRepeated();
    }
};

class SingletonComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        Jukebox::ResetSingletonState();
        Jukebox::destroyed = 0;
        Jukebox::repeats = 0;
        _world.emplace();
        _loop = std::make_unique<engine::FrameLoop>(*_world);
    }
    void TearDown() override {
        // The loop was built on a reference to the world, so it has to go first.
        _loop.reset();
        _world.reset();
        Jukebox::ResetSingletonState();
    }

    std::optional<engine::World> _world;
    std::unique_ptr<engine::FrameLoop> _loop;
};

TEST_F(SingletonComponentTest, FirstUseCreatesOneInstanceThatRunsItsHooksOnce) {
    Jukebox* jukebox = Jukebox::Instance();
    ASSERT_NE(jukebox, nullptr);
    EXPECT_EQ(jukebox->gameObject().name, "__Jukebox (Singleton)");
    EXPECT_EQ(Jukebox::Instance(), jukebox);
    EXPECT_TRUE(Jukebox::IsAwakened());
    // Awakening was already visible before any frame ran, while starting is checked after the loop
    // has run. Two frames are used so that a second start would show up as a count of 2.
    _loop->RunHeadlessFrames(2);
    EXPECT_TRUE(Jukebox::IsStarted());
    EXPECT_EQ(jukebox->awakened, 1);
    EXPECT_EQ(jukebox->started, 1);
    _world->DestroySceneObjects();
    EXPECT_EQ(Jukebox::Instance(), jukebox) << "kept across scene loads";
}

TEST_F(SingletonComponentTest, AnInstanceAlreadyInTheSceneIsFoundAndADuplicateRemoved) {
    Jukebox* placed = engine::GameObject::Create("Radio")->AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), placed);

    engine::LogCapture log;
    engine::GameObject* other = engine::GameObject::Create("Second Radio");
    other->AddComponent<Jukebox>();
    // The warning is expected as soon as the component is added, but the duplicate's removal is
    // checked only after a frame has run. Its game object stays and can still be queried.
    EXPECT_EQ(log.Count(engine::Log::Level::Warning, "Jukebox: a second instance on \"Second Radio\" is ignored"), 1);
    EXPECT_EQ(Jukebox::repeats, 1);
    _loop->RunHeadlessFrames(1);
    EXPECT_EQ(other->GetComponent<Jukebox>(), nullptr);
    EXPECT_EQ(Jukebox::Instance(), placed);
    EXPECT_EQ(placed->awakened, 1);
}

TEST_F(SingletonComponentTest, NoNewInstanceOnceTheInstanceIsDestroyed) {
    Jukebox* jukebox = Jukebox::Instance();
    // The pointer dangles after this call, so the checks below use static members only.
    engine::DestroyImmediate(&jukebox->gameObject());
    EXPECT_TRUE(Jukebox::IsDestroyed());
    EXPECT_EQ(Jukebox::destroyed, 1);
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    // Confirms that the Instance call just above returned null without leaving a new object in the
    // world.
    EXPECT_EQ(engine::FindObjectOfType<Jukebox>(), nullptr);
}

TEST_F(SingletonComponentTest, TraceLinesOnlyWhenAskedAndErrorsAlways) {
    class Traced : public SingletonComponent<Traced> {
    public:
        using SingletonComponent::PrintError;
        using SingletonComponent::PrintLog;
    };
    // Traced has its own static state, separate from Jukebox's and untouched by the fixture, so
    // the test resets it at both ends.
    Traced::ResetSingletonState();
    Traced* traced = Traced::Instance();
    engine::LogCapture log;
    traced->PrintLog("volume {0}", 7);
    EXPECT_TRUE(log.Lines().empty());
    traced->PrintTrace = true;
    traced->PrintLog("volume {0}", 7);
    traced->PrintTrace = false;
    traced->PrintError("no speaker");
    ASSERT_EQ(log.Lines().size(), 2u);
    // No frame runs between the prints and this read, so the number matches the one in both
    // messages.
    std::string frame = std::to_string(engine::Time::FrameCount());
    EXPECT_EQ(log.Lines()[0].message, "<b>[" + frame + "][TRACED] volume 7 </b>");
    EXPECT_EQ(log.Lines()[1].level, engine::Log::Level::Error);
    EXPECT_EQ(log.Lines()[1].message, "<b>[" + frame + "][TRACED] no speaker </b>");
    Traced::ResetSingletonState();
}

} // namespace
} // namespace game
