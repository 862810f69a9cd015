/*
 * Flies a headless time trial and turns its outcome into text or JSON and an exit code. RunProgram
 * checks the options, calls Run inside a headless world and formats the Result it gets back. Run
 * builds the scene, steps frames until the race is in play, then hands the loop over until the
 * laps are timed, with both phases drawing on one frame budget. The record keeper holds the lap
 * and ghost data during the trial; Run copies it into the Result, so the formatters need neither
 * scene nor world.
 */
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/resources/Resources.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <race/GhostStore.h>
#include <race/RaceController.h>
#include <race/RecordKeeper.h>
#include <ship/CarController.h>
#include <ship/HeadlessRaceLoop.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>
#include <ui/hud/TimeTrialRun.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace ui {

namespace {

// None leaves the switch for the last return, so a value outside the enumeration would also give
// "none".
const char* GhostAtStart(race::GhostStore::LoadResult result) {
    switch (result) {
    case race::GhostStore::LoadResult::Loaded:
        return "shown";
    case race::GhostStore::LoadResult::OtherTrack:
        return "other-track";
    case race::GhostStore::LoadResult::Refused:
        return "refused";
    case race::GhostStore::LoadResult::None:
        break;
    }
    return "none";
}

std::string LapText(float seconds) {
    auto minutes = static_cast<int>(seconds / 60.0f);
    return fmt::format("{0}:{1:06.3f}", minutes, seconds - 60.0f * static_cast<float>(minutes));
}

// The trial's options as a race's, for the checks every headless race makes of them.
RaceSimulation::Options Check(const TimeTrialRun::Options& options) {
    // Only the track and the lap count are carried over; the other race options keep their
    // defaults in the check.
    RaceSimulation::Options race;
    race.track = options.track;
    race.laps = options.laps;
    return race;
}

} // namespace

std::optional<TimeTrialRun::Result> TimeTrialRun::Run(const Options& options, std::string& error) {
    if (std::optional<std::string> problem = RaceSimulation::OptionsProblem(Check(options))) {
        error = *problem;
        return std::nullopt;
    }
    if (std::optional<std::string> problem = RaceSimulation::GameDataProblem()) {
        error = *problem;
        return std::nullopt;
    }
    // Seeded before the scene is built, so that random draws made while building follow the seed
    // too. Without a seed the generator is left as it stands.
    if (options.seed) {
        engine::Random::Seed(*options.seed);
    }
    RaceScene::Settings settings;
    settings.trackName = options.track;
    settings.raceAsAI = true;
    settings.timeTrial = true;
    race::RaceController& controller = RaceScene::Build(settings);
    controller.MovementTutorial = nullptr;
    controller.WeaponTutorial = nullptr;
    auto* keeper = controller.GetComponent<race::RecordKeeper>();
    // Set before the first frame runs, so the keeper has its folder by the time the race gets
    // going.
    keeper->dataFolder = options.dataFolder;
    // A frame may destroy the controller; the start loop and the lap hook test this reference
    // before they go on.
    engine::WeakRef<race::RaceController> race(&controller);
    engine::FrameLoop* loop = engine::FrameLoop::Current();

    Result result;
    result.track = options.track;
    // One budget for the whole run, waiting for the start included: the frames that fill
    // maxSeconds plus 600 to spare. If a frame lasted 0.02 s, 1800 s would allow 90600 frames.
    const auto frameLimit = static_cast<long long>(options.maxSeconds / engine::Time::kHeadlessFrameTime) + 600;
    // Until the start signal has gone.
    while (race && !race->IsInPlay() && result.frames < frameLimit) {
        loop->RunFrame(engine::Time::kHeadlessFrameTime);
        ++result.frames;
    }
    // The loop above also ends when the controller is gone or the budget is spent, so being in
    // play is tested again.
    const bool started = race && race->IsInPlay();
    // The trial ends with its laps, timed by the record keeper, rather than with the ship's own lap count.
    ship::HeadlessRaceLoop::Settings looks;
    // What the wait for the start has left over: 200 frames spent out of 90600 leave 90400.
    looks.maxFrames = frameLimit - result.frames;
    looks.maxSeconds = options.maxSeconds;
    ship::HeadlessRaceLoop trial(*loop, looks);
    if (started && looks.maxFrames > 0) {
        ship::HeadlessRaceLoop::Hooks hooks;
        // True while laps are still owed. The keeper is a component of the controller's object, so
        // the controller is tested first.
        hooks.afterCheck = [&] { return race && static_cast<int>(keeper->laps().size()) < options.laps; };
        trial.Run(hooks);
    }
    result.frames += trial.Frames();
    // A trial that started but ran out of time is no error here: it returns the laps it has, and
    // RunProgram tells the difference by their number.
    if (!started || keeper->followed() == nullptr) {
        error = fmt::format("the time trial on {0} did not start (see the log for the track's problem)", options.track);
        return std::nullopt;
    }
    result.simulatedSeconds = trial.Seconds();
    result.ship = keeper->followed()->GetShipData().shipId;
    for (const race::RecordKeeper::TimedLap& timed : keeper->laps()) {
        result.laps.push_back(Lap{timed.index + 1, timed.time, timed.flying, timed.record, timed.newRecord});
        // A lap from the grid never counts as the best, however quick: 50.0 from the grid, then
        // 52.4 and 51.9 flying, give 51.9. On a tie the earlier lap stays.
        if (timed.flying && (!result.bestLap || timed.time < *result.bestLap)) {
            result.bestLap = timed.time;
        }
    }
    result.fingerprint = keeper->fingerprint();
    result.ghostAtStart = GhostAtStart(keeper->ghostAtStart());
    result.ghostsSaved = keeper->ghostsSaved();
    result.ghostBytes = keeper->lastGhostBytes();
    // Filled in whether or not a ghost was saved; ghostsSaved tells which.
    result.ghostFile = race::GhostStore::FileOf(keeper->folder(), options.track);
    return result;
}

std::string TimeTrialRun::FormatText(const Result& result) {
    std::string text = fmt::format("Time trial on {0} with {1}: {2} laps, {3:.1f} s ({4} frames)\n", result.track,
                                   result.ship, result.laps.size(), result.simulatedSeconds, result.frames);
    for (const Lap& lap : result.laps) {
        text += fmt::format("Lap {0:>3}  {1:>9}{2}{3}\n", lap.lap, LapText(lap.time),
                            lap.flying ? "" : "  (from the grid)", lap.newRecord ? "  new record" : "");
    }
    // The path alone doesn't mean that a ghost was written, so the line depends on the count.
    if (result.ghostsSaved > 0) {
        text += fmt::format("Ghost kept: {0} ({1} bytes)\n", result.ghostFile.string(), result.ghostBytes);
    }
    return text;
}

std::string TimeTrialRun::FormatJson(const Result& result) {
    // The ordered type writes the keys in the order they are set here.
    nlohmann::ordered_json document;
    document["track"] = result.track;
    document["ship"] = result.ship;
    // Written as a string of 16 hex digits, since many JSON readers hold numbers as doubles and
    // would round a 64-bit value. 255 becomes "00000000000000ff".
    document["fingerprint"] = fmt::format("{0:016x}", result.fingerprint);
    // Made an array from the start, so that a trial without laps prints [] and not null.
    nlohmann::ordered_json laps = nlohmann::ordered_json::array();
    for (const Lap& lap : result.laps) {
        // The inner pairs each begin with a string, which makes nlohmann read the list as an
        // object. A lap without an earlier record gets null.
        laps.push_back({{"lap", lap.lap},
                        {"time", lap.time},
                        {"flying", lap.flying},
                        {"record", lap.record ? nlohmann::ordered_json(*lap.record) : nlohmann::ordered_json()},
                        {"newRecord", lap.newRecord}});
    }
    document["laps"] = laps;
    document["bestLap"] = result.bestLap ? nlohmann::ordered_json(*result.bestLap) : nlohmann::ordered_json();
    document["ghostAtStart"] = result.ghostAtStart;
    nlohmann::ordered_json ghost;
    ghost["saved"] = result.ghostsSaved > 0;
    ghost["file"] =
        result.ghostFile.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(result.ghostFile.string());
    ghost["bytes"] = result.ghostBytes;
    document["ghost"] = ghost;
    document["simulatedSeconds"] = result.simulatedSeconds;
    document["frames"] = result.frames;
    return document.dump(2) + "\n";
}

int TimeTrialRun::RunProgram(const Options& options, bool json) {
    // Run makes this check too, but reports its failures alike as no result. Checking here first
    // gives a bad option its own exit code and builds no world for it.
    if (std::optional<std::string> problem = RaceSimulation::OptionsProblem(Check(options))) {
        std::fprintf(stderr, "halvane: %s\n", problem->c_str());
        return RaceSimulation::kExitBadOption;
    }
    std::string error;
    std::optional<Result> result;
    RaceSimulation::RunInHeadlessWorld([&] { result = Run(options, error); });
    if (!result) {
        std::fprintf(stderr, "halvane: %s\n", error.c_str());
        return RaceSimulation::kExitCannotRace;
    }
    // The laps flown go to stdout even when the time limit cut the trial short; messages go to
    // stderr, so the JSON stays readable by a program.
    std::string text = json ? FormatJson(*result) : FormatText(*result);
    std::fputs(text.c_str(), stdout);
    if (static_cast<int>(result->laps.size()) < options.laps) {
        std::fprintf(stderr, "halvane: the time trial was called at its %.0f s limit after %zu of %d laps\n",
                     static_cast<double>(options.maxSeconds), result->laps.size(), options.laps);
        return RaceSimulation::kExitTimeLimit;
    }
    return RaceSimulation::kExitRaced;
}

} // namespace ui
