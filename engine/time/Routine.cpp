/*
 * Runs coroutines across frames on behalf of owner objects. Starting one wraps it in an entry of
 * the current loop's scheduler and resumes it at once; a wait then records in the entry's chain
 * what it waits for, and the two phases the scheduler registers with the loop resume the entries
 * whose wait is over. An entry is live while its root handle is set: finishing clears the handle,
 * and the empty entry is erased later, when no phase is walking the list.
 */
#include <engine/core/Object.h>
#include <engine/log/Log.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Routine.h>
#include <engine/time/Time.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Float frame times summed over many frames fall a hair short of the wait (50 × 0.02f < 1): ten
// microseconds of slack keep a 1 s wait at 50 fps from slipping a whole frame.
constexpr double kWaitSlackSeconds = 1e-5;

// Starts at 1 because id 0 is the empty handle; shared by all schedulers, so a handle from one
// loop never matches a routine of another.
std::int64_t gNextRoutineId = 1;
bool gInEndOfFrame = false;

class RoutineScheduler {
public:
    // The owner pointer is only compared, never followed; the life token tells whether the object
    // still exists. Entries are held by unique_ptr, so references to them and the promises'
    // pointers to the chain survive growth of the list.
    struct Entry {
        std::int64_t id = 0;
        const Object* owner = nullptr;
        std::weak_ptr<const void> ownerLife;
        Routine::Handle root;
        detail::RoutineChain chain;
        bool running = false;
        bool stopRequested = false;
    };

    // Entries hold raw coroutine handles, which free nothing by themselves, so the frames are
    // destroyed here.
    ~RoutineScheduler() {
        for (auto& entry : _entries) {
            Finish(*entry);
        }
    }

    RoutineHandle Start(const Object& owner, Routine::Handle root) {
        auto entry = std::make_unique<Entry>();
        entry->id = gNextRoutineId++;
        entry->owner = &owner;
        entry->ownerLife = owner.LifeToken();
        entry->root = root;
        entry->chain.current = root;
        root.promise().chain = &entry->chain;
        Entry& started = *entry;
        _entries.push_back(std::move(entry));
        RoutineHandle handle{started.id};
        // May run to the end right here; the entry then stays, without a root, until a phase
        // compacts the list.
        Resume(started);
        return handle;
    }

    void Stop(std::int64_t id) {
        for (auto& entry : _entries) {
            if (entry->id == id) {
                RequestStop(*entry);
                return;
            }
        }
    }

    void StopAll(const Object& owner) {
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry& entry = *_entries[i];
            if (entry.owner == &owner && entry.root) {
                RequestStop(entry);
            }
        }
    }

    // A routine that was stopped from inside itself counts as ended, though its frame is still on
    // the stack.
    bool IsRunning(std::int64_t id) const {
        return std::any_of(_entries.begin(), _entries.end(),
                           [id](const auto& entry) { return entry->id == id && entry->root && !entry->stopRequested; });
    }

    int RunningCount() const {
        return static_cast<int>(std::count_if(_entries.begin(), _entries.end(),
                                              [](const auto& entry) { return entry->root && !entry->stopRequested; }));
    }

    void RunRoutinePhase() {
        ++_iterating;
        const std::int64_t frame = Time::FrameCount();
        // Routines started while this runs wait at least until the next frame, so the count is fixed.
        for (std::size_t i = 0, count = _entries.size(); i < count; ++i) {
            Entry& entry = *_entries[i];
            if (!entry.root || !CheckOwner(entry)) {
                continue;
            }
            detail::RoutineChain& chain = entry.chain;
            bool ready = false;
            switch (chain.wait) {
            case detail::RoutineWaitKind::ScaledSeconds:
            case detail::RoutineWaitKind::RealSeconds:
                // A 0.05 s wait begun in frame 10 at 60 fps loses 1/60 s in each of frames 11, 12
                // and 13 and resumes in 13.
                if (frame > chain.waitFrame) {
                    chain.secondsLeft -= chain.wait == detail::RoutineWaitKind::ScaledSeconds
                                             ? Time::DeltaTime()
                                             : Time::UnscaledDeltaTime();
                    ready = chain.secondsLeft <= kWaitSlackSeconds;
                }
                break;
            case detail::RoutineWaitKind::NextFrame:
                ready = frame > chain.waitFrame;
                break;
            case detail::RoutineWaitKind::EndOfFrame:
            case detail::RoutineWaitKind::None:
                break;
            }
            if (ready) {
                Resume(entry);
            }
        }
        --_iterating;
        Compact();
    }

    void RunEndOfFramePhase() {
        ++_iterating;
        gInEndOfFrame = true;
        const std::int64_t frame = Time::FrameCount();
        for (std::size_t i = 0, count = _entries.size(); i < count; ++i) {
            Entry& entry = *_entries[i];
            if (!entry.root || !CheckOwner(entry) || entry.chain.wait != detail::RoutineWaitKind::EndOfFrame) {
                continue;
            }
            // A wait begun during Update of frame 7 resumes at the end of frame 7; one begun in
            // this phase resumes at the end of frame 8.
            if (frame > entry.chain.waitFrame || !entry.chain.waitFromEndOfFrame) {
                Resume(entry);
            }
        }
        gInEndOfFrame = false;
        --_iterating;
        Compact();
    }

private:
    bool CheckOwner(Entry& entry) {
        if (entry.ownerLife.expired()) {
            Finish(entry);
            return false;
        }
        return true;
    }

    void RequestStop(Entry& entry) {
        if (entry.running) {
            // Its frame is on the stack: destroyed once it suspends.
            entry.stopRequested = true;
        } else {
            Finish(entry);
        }
    }

    // Continues at the innermost routine; as nested ones finish, control passes up to their
    // parents within the same call, so the root is done only when the whole chain is.
    void Resume(Entry& entry) {
        entry.chain.wait = detail::RoutineWaitKind::None;
        entry.running = true;
        entry.chain.current.resume();
        entry.running = false;
        if (entry.root.done() || entry.stopRequested) {
            Finish(entry);
        }
    }

    void Finish(Entry& entry) {
        // Taken out first, so that a second Finish triggered by a destructor in the frame finds
        // nothing to destroy.
        if (Routine::Handle root = std::exchange(entry.root, nullptr)) {
            entry.chain.current = nullptr;
            // Destroying the outermost frame destroys the nested routines it is awaiting.
            root.destroy();
        }
    }

    void Compact() {
        // Both phases hold indices and references into the list, so nothing is erased until the
        // outermost one is done.
        if (_iterating == 0) {
            std::erase_if(_entries, [](const auto& entry) { return !entry->root; });
        }
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    int _iterating = 0;
};

struct SchedulerSlot {
    FrameLoop* loop;
    std::weak_ptr<RoutineScheduler> scheduler;
};

std::vector<SchedulerSlot>& Slots() {
    static std::vector<SchedulerSlot> slots;
    return slots;
}

// The scheduler of the current frame loop, made and registered with the loop on first use. The loop's
// systems own it, so it ends (and destroys its routines) with the loop.
std::shared_ptr<RoutineScheduler> SchedulerOfCurrentLoop(bool create) {
    FrameLoop* loop = FrameLoop::Current();
    if (loop == nullptr) {
        return nullptr;
    }
    auto& slots = Slots();
    // A new loop may get the address of a destroyed one; dropping dead slots first keeps it from
    // matching the old slot.
    std::erase_if(slots, [](const SchedulerSlot& slot) { return slot.scheduler.expired(); });
    for (const SchedulerSlot& slot : slots) {
        if (slot.loop == loop) {
            return slot.scheduler.lock();
        }
    }
    if (!create) {
        return nullptr;
    }
    auto scheduler = std::make_shared<RoutineScheduler>();
    loop->AddSystem(FrameLoop::Phase::Routines, [scheduler] { scheduler->RunRoutinePhase(); });
    loop->AddSystem(FrameLoop::Phase::EndOfFrame, [scheduler] { scheduler->RunEndOfFramePhase(); });
    slots.push_back({loop, scheduler});
    return scheduler;
}

} // namespace

namespace detail {

void BeginWait(RoutineChain& chain, std::coroutine_handle<> current, RoutineWaitKind kind, double seconds) {
    chain.current = current;
    chain.wait = kind;
    chain.secondsLeft = seconds;
    chain.waitFrame = Time::FrameCount();
    chain.waitFromEndOfFrame = gInEndOfFrame;
}

// Rethrows the exception being handled, so this must be called while one is active. The failed
// routine then counts as finished, and a routine awaiting it carries on.
void ReportRoutineFailure() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error("Routine ended by an error: {0}", error.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown error");
    }
}

} // namespace detail

RoutineHandle Routines::Start(const Object& owner, Routine routine) {
    if (!routine.Valid()) {
        return {};
    }
    std::shared_ptr<RoutineScheduler> scheduler = SchedulerOfCurrentLoop(true);
    if (scheduler == nullptr) {
        // The argument still owns the coroutine and destroys it unrun.
        Log::Error("Routine not started: no frame loop is running");
        return {};
    }
    return scheduler->Start(owner, routine.Release());
}

void Routines::Stop(RoutineHandle handle) {
    // Stopping never creates a scheduler, and reaches only routines of the current loop.
    if (auto scheduler = SchedulerOfCurrentLoop(false); scheduler != nullptr && handle) {
        scheduler->Stop(handle.id);
    }
}

void Routines::StopAll(const Object& owner) {
    if (auto scheduler = SchedulerOfCurrentLoop(false)) {
        scheduler->StopAll(owner);
    }
}

bool Routines::IsRunning(RoutineHandle handle) {
    auto scheduler = SchedulerOfCurrentLoop(false);
    return scheduler != nullptr && handle && scheduler->IsRunning(handle.id);
}

int Routines::RunningCount() {
    auto scheduler = SchedulerOfCurrentLoop(false);
    return scheduler == nullptr ? 0 : scheduler->RunningCount();
}

} // namespace engine
