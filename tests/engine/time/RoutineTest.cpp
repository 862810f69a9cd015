/*
 * Checks when coroutine routines start, wait, resume and end, driven by a frame loop that the
 * tests step by hand. Routines and the host component write entries through Note, which adds the
 * current frame number, so one comparison with the journal verifies order and timing together. The
 * fixture points the global journal pointer at its own vector and resets Time, so its frame
 * numbers count from 0. Routines belong to a component, and the later tests end them through their
 * owner, a handle or a stop of all routines on that component.
 */
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Routine.h>
#include <engine/time/Time.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Lets the free coroutines below reach the running test's journal. It must point at a live vector
// whenever Note can run, as Note does not check for null.
std::vector<std::string>* gJournal = nullptr;

// An entry "a.done" written in frame 60 becomes "a.done@60"; work done before the first frame is
// stamped @0.
void Note(const std::string& entry) {
    gJournal->push_back(entry + "@" + std::to_string(Time::FrameCount()));
}

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Not owned. The flag must outlive the coroutine frame, because the destructor writes through
    // this pointer.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

struct Host : Component {
    std::function<void(Host&)> onUpdate;
    bool logHooks = false;
    void Update() override {
        if (logHooks) {
            Note("Update");
        }
        if (onUpdate) {
            // Moved out and cleared before the call, so the action runs in one Update only and may
            // set a new action without having it wiped afterwards.
            auto action = std::move(onUpdate);
            onUpdate = nullptr;
            action(*this);
        }
    }
    void LateUpdate() override {
        if (logHooks) {
            Note("LateUpdate");
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        gJournal = &journal;
        Time::Reset();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // The pointer is cleared before loop and world are destroyed, so nothing torn down with them
    // may call Note.
    ~RoutineTest() override {
        gJournal = nullptr;
        Time::Reset();
    }
    // Empties the journal as it returns it, so each expectation covers only what happened since
    // the last call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
    World world;
    // Declared after world, which it is built on, and therefore destroyed before it.
    FrameLoop loop{world};
    Host* host = nullptr;
};

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary string would dangle after the wait.
Routine Seconds(std::string name, float seconds) {
    Note(name + ".begin");
    co_await WaitForSeconds(seconds);
    Note(name + ".done");
}

Routine RealSeconds(std::string name, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Note(name + ".done");
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    StartRoutine(*host, Seconds("a", 1.0f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.begin@0"}));
    EXPECT_EQ(Routines::RunningCount(), 1);
}

TEST_F(RoutineTest, ScaledWaitsCountFramesAfterTheOneTheyBeganIn) {
    StartRoutine(*host, Seconds("before", 1.0f));
    loop.RunFrame(1.0f / 60.0f);
    // Begun inside frame 1's Update: frame 1's time does not count.
    host->onUpdate = [](Host& self) { StartRoutine(self, Seconds("inside", 1.0f)); };
    loop.RunFrame(1.0f / 60.0f);
    Take();
    loop.RunHeadlessFrames(60);
    // The first wait begins ahead of frame 1 and counts frames 1 to 60. The second begins in the
    // Update of frame 2, so its sixty frames are 3 to 62.
    EXPECT_EQ(Take(), (std::vector<std::string>{"before.done@60", "inside.done@62"}));

    // At 50 fps, 50 frames of 0.02f fall a hair short of 1 s; the wait still ends on frame 50.
    StartRoutine(*host, Seconds("fifty", 1.0f));
    for (int i = 0; i < 50; ++i) {
        loop.RunFrame(0.02f);
    }
    EXPECT_EQ(Take(), (std::vector<std::string>{"fifty.begin@62", "fifty.done@112"}));
}

TEST_F(RoutineTest, ZeroSecondsWaitsOneFrame) {
    // Begun in Update, ahead of the point where waiting routines resume in a frame, so the
    // expected @2 shows that the same frame's pass leaves it alone.
    host->onUpdate = [](Host& self) { StartRoutine(self, Seconds("zero", 0.0f)); };
    loop.RunFrame(1.0f / 60.0f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"zero.begin@1", "zero.done@2"}));
}

TEST_F(RoutineTest, TimeScaleZeroStopsScaledWaitsButNotRealTimeWaits) {
    StartRoutine(*host, Seconds("scaled", 0.5f));
    StartRoutine(*host, RealSeconds("real", 0.5f));
    Take();
    Time::SetTimeScale(0.0f);
    loop.RunHeadlessFrames(60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"real.done@30"}));
    EXPECT_EQ(loop.FixedStepsLastFrame(), 0);
    Time::SetTimeScale(1.0f);
    loop.RunHeadlessFrames(30);
    // None of the sixty paused frames counted: the scaled wait still needs its full thirty, frames
    // 61 to 90.
    EXPECT_EQ(Take(), (std::vector<std::string>{"scaled.done@90"}));

    // Half speed: half a second of game time takes a whole second.
    Time::SetTimeScale(0.5f);
    StartRoutine(*host, Seconds("half", 0.5f));
    loop.RunHeadlessFrames(60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"half.begin@90", "half.done@150"}));
}

// When begun in the Update of frame 1, the first wait ends in frame 2. The end-of-frame wait made
// there ends in that same frame, but the next one is made at the end of frame 2 and so lasts until
// the end of frame 3. The last wait then resumes in frame 4.
Routine FramePhases() {
    co_await WaitForNextFrame();
    Note("next");
    co_await WaitForEndOfFrame();
    Note("end");
    co_await WaitForEndOfFrame();
    Note("end again");
    co_await WaitForNextFrame();
    Note("next again");
}

TEST_F(RoutineTest, NextFrameResumesAfterUpdateAndEndOfFrameAfterLateUpdate) {
    host->logHooks = true;
    host->onUpdate = [](Host& self) { StartRoutine(self, FramePhases()); };
    loop.RunHeadlessFrames(4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Update@1", "LateUpdate@1", "Update@2", "next@2", "LateUpdate@2",
                                                "end@2", "Update@3", "LateUpdate@3", "end again@3", "Update@4",
                                                "next again@4", "LateUpdate@4"}));
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// With frames at 0 it never suspends and runs from begin to done without a frame passing.
Routine Child(std::string name, int frames) {
    Note(name + ".begin");
    for (int i = 0; i < frames; ++i) {
        co_await WaitForNextFrame();
    }
    Note(name + ".done");
}

Routine Parent() {
    Note("parent.begin");
    co_await Child("quick", 0);
    Note("parent.after quick");
    // The parent goes on in the very frame its child ends in: the child waits through frames 1 and
    // 2, so its done entry and the parent's next entry both carry @2.
    co_await Child("slow", 2);
    Note("parent.after slow");
    co_await WaitForSeconds(0.05f);
    Note("parent.done");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
    StartRoutine(*host, Parent());
    EXPECT_EQ(Take(), (std::vector<std::string>{"parent.begin@0", "quick.begin@0", "quick.done@0",
                                                "parent.after quick@0", "slow.begin@0"}));
    loop.RunHeadlessFrames(5);
    // 0.05 s at 1/60 s frames: three frames after the one the wait began in.
    EXPECT_EQ(Take(), (std::vector<std::string>{"slow.done@2", "parent.after slow@2", "parent.done@5"}));
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// Has no end of its own, so the guard's flag is set only when the coroutine frame is destroyed
// from outside. The counter leaves out the start and counts returns from the wait.
Routine Guarded(bool* destroyed, int* resumes) {
    FrameGuard guard{destroyed};
    for (;;) {
        co_await WaitForNextFrame();
        ++*resumes;
    }
}

// Holds its own guard while awaiting Guarded, so a test can see that ending the outer routine
// destroys the nested one too.
Routine GuardedParent(bool* parentDestroyed, bool* childDestroyed, int* resumes) {
    FrameGuard guard{parentDestroyed};
    co_await Guarded(childDestroyed, resumes);
}

TEST_F(RoutineTest, EndsWithoutResumingWhenItsOwnerIsDestroyed) {
    bool parentDestroyed = false;
    bool childDestroyed = false;
    int resumes = 0;
    StartRoutine(*host, GuardedParent(&parentDestroyed, &childDestroyed, &resumes));
    loop.RunHeadlessFrames(2);
    EXPECT_EQ(resumes, 2);

    Destroy(&host->gameObject());
    loop.RunFrame(1.0f / 60.0f); // the object goes at the end of this frame; the routine still ran in it
    EXPECT_EQ(resumes, 3);
    // The object is gone by now, but the coroutine frame still stands; it must be released by the
    // end of the next frame without being resumed.
    EXPECT_FALSE(parentDestroyed);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(resumes, 3);
    EXPECT_TRUE(parentDestroyed);
    EXPECT_TRUE(childDestroyed);
    EXPECT_EQ(Routines::RunningCount(), 0);
}

// Takes a pointer to the handle because the body already runs up to its first wait inside
// StartRoutine, before the handle is returned. The handle may therefore be read only after that
// wait.
Routine StopsItself(RoutineHandle* self, int* resumes) {
    ++*resumes;
    co_await WaitForNextFrame();
    ++*resumes;
    StopRoutine(*self);
    co_await WaitForNextFrame();
    ++*resumes;
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutinesEndRoutinesForGood) {
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    bool destroyedA = false;
    bool destroyedB = false;
    bool destroyedOther = false;
    int resumesA = 0;
    int resumesB = 0;
    int resumesOther = 0;
    RoutineHandle a = StartRoutine(*host, Guarded(&destroyedA, &resumesA));
    StartRoutine(*host, Guarded(&destroyedB, &resumesB));
    RoutineHandle onOther = StartRoutine(*other, Guarded(&destroyedOther, &resumesOther));
    loop.RunFrame(1.0f / 60.0f);

    StopRoutine(a);
    // Stopping a suspended routine destroys its coroutine frame at once, with no further frame
    // needed.
    EXPECT_TRUE(destroyedA);
    EXPECT_FALSE(Routines::IsRunning(a));
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(resumesA, 1);
    EXPECT_EQ(resumesB, 2);

    StopAllRoutines(*host);
    EXPECT_TRUE(destroyedB);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(resumesB, 2);
    // This routine belongs to another component, so it was resumed in each of the three frames.
    EXPECT_EQ(resumesOther, 3);
    EXPECT_TRUE(Routines::IsRunning(onOther));
    StopRoutine(a); // stopping twice is harmless

    // Stopped from inside itself: it runs to its next wait and is never resumed again.
    RoutineHandle self;
    int resumesSelf = 0;
    self = StartRoutine(*host, StopsItself(&self, &resumesSelf));
    loop.RunHeadlessFrames(3);
    // One count comes from the start and one from the first resume; the increment after the second
    // wait is not reached.
    EXPECT_EQ(resumesSelf, 2);
    EXPECT_FALSE(Routines::IsRunning(self));
}

TEST_F(RoutineTest, RoutinesStartedFromRoutinesRunAtOnce) {
    // The host is passed as a parameter because parameters are kept in the coroutine frame,
    // whereas captures would stay in the lambda object and depend on its lifetime.
    auto starter = [](Host& owner) -> Routine {
        co_await WaitForNextFrame();
        Note("starter");
        StartRoutine(owner, Seconds("started", 0.0f));
        Note("starter after start");
    };
    StartRoutine(*host, starter(*host));
    loop.RunHeadlessFrames(2);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"starter@1", "started.begin@1", "starter after start@1", "started.done@2"}));
}

TEST(RoutineWithoutLoopTest, StartingWithoutAFrameLoopLogsAndRunsNothing) {
    World world;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    LogCapture capture;
    std::vector<std::string> journal;
    // Set so that a body that did run would be recorded and fail the check below, rather than
    // write through a null pointer.
    gJournal = &journal;
    RoutineHandle handle = StartRoutine(*host, Seconds("lost", 1.0f));
    gJournal = nullptr;
    EXPECT_FALSE(handle);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(capture.Count(Log::Level::Error, "no frame loop"), 1);
}

} // namespace
} // namespace engine
