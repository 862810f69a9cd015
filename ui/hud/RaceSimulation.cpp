/*
 * Races one track without a screen and reports the standings as text or JSON. A run passes a chain
 * of checks, from the options through the game data and the track file to the joins of the built
 * track, and the first that fails ends it with a message and an exit code. Frames of a fixed
 * length are then stepped, first until the start signal and after that under a watcher that counts
 * laps, dooms and finishes. Entries kept beside the watcher share its indices until they are
 * sorted into the final order. The output is printed after the run's world is gone.
 */
#include <engine/audio/AudioSystem.h>
#include <engine/core/World.h>
#include <engine/math/Random.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/resources/Resources.h>
#include <engine/scene/SceneManager.h>
#include <engine/time/FrameLoop.h>
#include <engine/time/Time.h>
#include <game/GameManager.h>
#include <game/GameSetup.h>
#include <game/SaveLoad.h>
#include <race/RaceController.h>
#include <ship/CarController.h>
#include <ship/HeadlessRaceLoop.h>
#include <track/MasterTrackBuilder.h>
#include <track/StartPlace.h>
#include <track/TrackValidation.h>
#include <ui/hud/GlassPanels.h>
#include <ui/hud/RaceScene.h>
#include <ui/hud/RaceSimulation.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace ui {

namespace {

// What the standings keep of one ship, also after it has been knocked out and removed.
struct Entry {
    RaceSimulation::Standing standing;
    // Race order when last seen (for ships that have not finished).
    int lastOrder = 0;
    // Frame of the finish, to order ships that finish in the same frame by race order.
    long long finishFrame = 0;
};

// The player's ship is looked up in the saved user data, since the racer definition is consulted
// for the other ships alone. A ship without a definition gets an empty id rather than an error.
std::string ShipId(const ship::CarController& car) {
    if (car.IsPlayer()) {
        return game::SaveLoad::GetUser().SelectedShipId;
    }
    const std::optional<game::RacerDefinition>& racer = car.GetRacerDefinition();
    return racer ? racer->CarID : std::string();
}

// Follows the same split as ShipId: a fixed name for the player, the definition's name for the
// rest, and an empty string when there is no definition.
std::string DriverName(const ship::CarController& car) {
    if (car.IsPlayer()) {
        return "Player One";
    }
    const std::optional<game::RacerDefinition>& racer = car.GetRacerDefinition();
    return racer ? racer->Name : std::string();
}

// The problems the track validator finds in the track file before anything is built, as one message;
// none when it passes.
std::optional<std::string> TrackProblem(const std::string& trackId) {
    const std::string file = "Tracks/" + trackId + ".json";
    engine::GameObject* resource = engine::Resources::Load("Tracks/" + trackId);
    if (resource == nullptr) {
        return fmt::format("the track file {0} cannot be loaded (see the error above)", file);
    }
    // Needs just the loaded resource, so a broken track is turned down before the scene is built.
    // How the pieces meet can be judged only once they stand in the world, which JoinsProblem
    // does.
    std::vector<std::string> problems = track::TrackValidation::ValidateStructure(*resource);
    if (problems.empty()) {
        return std::nullopt;
    }
    std::string message = fmt::format("the track {0} is rejected by the track validator:", file);
    for (const std::string& problem : problems) {
        message += "\n  " + problem;
    }
    return message;
}

// After the build: pieces whose ends do not meet their exits, so that no lap closes.
std::optional<std::string> JoinsProblem(const std::string& trackId) {
    std::vector<std::string> problems;
    // Searches the current world by tag, so the track must have been built by the time this is
    // called. Problems from several track builders end up in one message.
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("racetrack")) {
        if (const auto* master = object->GetComponent<track::MasterTrackBuilder>()) {
            for (std::string& problem : track::TrackValidation::ValidateJoins(*master)) {
                problems.push_back(std::move(problem));
            }
        }
    }
    if (problems.empty()) {
        return std::nullopt;
    }
    std::string message = fmt::format("the track Tracks/{0}.json is rejected by the track validator:", trackId);
    for (const std::string& problem : problems) {
        message += "\n  " + problem;
    }
    return message;
}

// Tells of a grid that holds fewer ships than were asked for: 6 placed of 8 gives a note, 8 of 8
// gives none. It is a remark on a race that still counts, not an error.
std::optional<std::string> GridNote(const RaceSimulation::Result& result) {
    if (result.gridCars >= result.requestedCars) {
        return std::nullopt;
    }
    // With a start place the field lines up on the piece behind it instead of the start piece, so
    // the message has to name that piece.
    if (!result.startAt.empty()) {
        return fmt::format("the piece of {0} behind {1} holds {2} ships: {3} were asked for", result.track,
                           result.startAt, result.gridCars, result.requestedCars);
    }
    return fmt::format("the start piece of {0} holds {1} ships: {2} were asked for", result.track, result.gridCars,
                       result.requestedCars);
}

std::optional<std::string> TimeLimitNote(const RaceSimulation::Result& result) {
    if (!result.timedOut) {
        return std::nullopt;
    }
    return fmt::format("the race on {0} was called at its time limit ({1:.0f} s) with {2} of {3} ships unfinished",
                       result.track, result.simulatedSeconds, result.unfinished, result.cars);
}

// Minutes are cut to a whole number and the rest is padded to six characters with three decimals:
// 65.2 s gives 1 minute and 5.2 s, written as 1:05.200.
std::string LapTime(float seconds) {
    auto minutes = static_cast<int>(seconds / 60.0f);
    return fmt::format("{0}:{1:06.3f}", minutes, seconds - 60.0f * static_cast<float>(minutes));
}

} // namespace

// Checks the values on their own, without looking at files, and returns the first problem found.
// For cars and laps -1 passes, as it means that the controller keeps its own number.
std::optional<std::string> RaceSimulation::Options::Problem() const {
    if (track.empty()) {
        return "--race needs a track id (for example tutorial)";
    }
    // The id is joined into a path under Tracks, so separators and ".." are refused to keep the
    // lookup inside that folder.
    if (track.find_first_of("/\\") != std::string::npos || track.find("..") != std::string::npos) {
        return "track id \"" + track + "\" must be a plain name, not a path";
    }
    // Zero has to be caught here, because RaceScene::Build takes every number from 0 up as an
    // override.
    if (cars == 0 || cars < -1) {
        return fmt::format("--cars must be at least 1, got {0}", cars);
    }
    if (laps == 0 || laps < -1) {
        return fmt::format("--laps must be at least 1, got {0}", laps);
    }
    // An empty start place is never parsed, since it stands for the normal grid. When parsing
    // fails, the parser's own explanation is passed on behind the option's name.
    if (std::string problem; !startAt.empty() && !track::StartPlace::Parse(startAt, problem)) {
        return "--start-at " + problem;
    }
    return std::nullopt;
}

// Adds the one check that needs the disk, that the track file exists. It runs after
// Options::Problem, so the id is known to be a plain name before a path is made from it.
std::optional<std::string> RaceSimulation::OptionsProblem(const Options& options) {
    if (std::optional<std::string> problem = options.Problem()) {
        return problem;
    }
    std::string path = "Tracks/" + options.track;
    std::optional<std::filesystem::path> file = engine::Resources::Resolve(path + ".json");
    // Passing an error code makes is_regular_file return false on a file system error instead of
    // throwing, so an unreadable path is reported as an unknown track.
    std::error_code missing;
    if (!file || !std::filesystem::is_regular_file(*file, missing)) {
        return fmt::format("unknown track \"{0}\": no {1}.json in {2}", options.track, path,
                           engine::Resources::AssetsRoot().string());
    }
    return std::nullopt;
}

std::optional<std::string> RaceSimulation::GameDataProblem() {
    // Ships standing still on the grid until the time limit are no race: without game data there are none.
    game::GameManager* manager = game::GameManager::Instance();
    if (manager == nullptr || !manager->HasGameData()) {
        return "cannot race without the game data: " +
               (manager != nullptr ? manager->GameDataError() : std::string("no game manager"));
    }
    return std::nullopt;
}

// Needs a current world with its frame loop and the race scene's components registered, as
// RunInHeadlessWorld provides. With no result, error holds the reason and the exit code tells a
// bad option from a race that could not be held. On success the exit code is not meaningful: it
// keeps its starting value, so callers should look at the result first.
std::optional<RaceSimulation::Result> RaceSimulation::Run(const Options& options, std::string& error, int* exitCode) {
    int ignored = 0;
    int& code = exitCode != nullptr ? *exitCode : ignored;
    // Set before the first check, so that each early return below means "cannot race" unless it
    // says otherwise.
    code = kExitCannotRace;
    if (std::optional<std::string> problem = OptionsProblem(options)) {
        error = *problem;
        code = kExitBadOption;
        return std::nullopt;
    }
    if (std::optional<std::string> problem = GameDataProblem()) {
        error = *problem;
        return std::nullopt;
    }
    if (std::optional<std::string> problem = TrackProblem(options.track)) {
        error = *problem;
        return std::nullopt;
    }
    // Seeded before the scene is built, so that random draws made during the build follow the seed
    // as well.
    if (options.seed) {
        engine::Random::Seed(*options.seed);
    }
    // Nobody sees a headless race: its HUD paints no panels.
    GlassPanels::NoPainting noPainting;
    RaceScene::Settings settings;
    settings.trackName = options.track;
    settings.cars = options.cars;
    settings.laps = options.laps;
    settings.raceAsAI = options.aiOnly;
    // OptionsProblem has already parsed this text successfully, so the second parse yields a place
    // and not an error.
    if (!options.startAt.empty()) {
        settings.startAt = track::StartPlace::Parse(options.startAt, error);
    }
    race::RaceController& controller = RaceScene::Build(settings);
    // Nobody is there to confirm a lesson, and a lesson pauses the race until confirmed.
    controller.MovementTutorial = nullptr;
    controller.WeaponTutorial = nullptr;
    // A start place the track does not have is this run's bad option, said once with its exit code below.
    controller.reportsBadStartPlace = false;
    // The controller may be destroyed while frames run, so from here on it is reached through a
    // weak reference that is tested again after stepping.
    engine::WeakRef<race::RaceController> race(&controller);
    engine::FrameLoop* loop = engine::FrameLoop::Current();
    if (options.seed) {
        // A race run earlier in this process left the fixed steps part way through one.
        loop->RestartFixedSteps();
    }

    Result result;
    result.track = options.track;
    result.startAt = options.startAt;
    long long frame = 0;
    // Frames as well as game seconds bound the run, so that nothing that stops the clock can hold it.
    const auto frameLimit = static_cast<long long>(options.maxSeconds / engine::Time::kHeadlessFrameTime) + 600;
    // Until the grid stands and the start signal has gone.
    while (race && !race->IsInPlay() && race->startAtProblem().empty() && frame < frameLimit) {
        loop->RunFrame(engine::Time::kHeadlessFrameTime);
        ++frame;
    }
    // Comes before the general "did not start" check: a bad start place also leaves the race out
    // of play, and would otherwise be reported with the wrong message and exit code.
    if (race && !race->startAtProblem().empty()) {
        error = race->startAtProblem();
        code = kExitBadOption;
        return std::nullopt;
    }
    if (!race || !race->IsInPlay()) {
        error = fmt::format("the race on {0} did not start (see the log for the track's problem)", options.track);
        return std::nullopt;
    }
    if (race->AllCars.empty()) {
        error = fmt::format("the start piece of {0} holds no ship (see the log for why)", options.track);
        return std::nullopt;
    }
    // Waits until the race is in play because the joins can be measured only on built pieces. An
    // open join would let the ships fly on to the time limit without closing a lap.
    if (std::optional<std::string> problem = JoinsProblem(options.track)) {
        error = *problem;
        return std::nullopt;
    }
    // Counted before any traffic joins, so it is the size of the grid alone. The requested cars
    // and the laps are read back from the controller, because the options may have left them at
    // -1.
    result.gridCars = static_cast<int>(race->AllCars.size());
    result.requestedCars = race->noCars;
    result.laps = race->noLaps;

    // Looked at every frame, so that finishing times and the finishing order are exact to the frame.
    ship::HeadlessRaceLoop::Settings looks;
    looks.laps = result.laps;
    // The start and the race share one frame budget: with a limit of 10,000 frames and 400 spent
    // before the start signal, 9,600 remain.
    looks.maxFrames = frameLimit - frame;
    looks.maxSeconds = options.maxSeconds;
    ship::HeadlessRaceLoop field(*loop, looks);
    // One entry a watched ship, in the same order: the grid, and later any traffic the race brings in
    // (the tutorial's marker adds ships mid-race).
    std::vector<Entry> entries;
    // Ships already watched are skipped, so this can run again and again without doubling one.
    // Watch and push_back must stay paired, since an index from the watcher is used directly on
    // the entries.
    auto addNewShips = [&](bool traffic) {
        for (ship::CarController* car : race->AllCars) {
            if (!field.IndexOf(car)) {
                field.Watch(*car);
                Entry entry;
                entry.standing.name = DriverName(*car);
                entry.standing.ship = ShipId(*car);
                entry.standing.player = car->IsPlayer();
                entry.standing.traffic = traffic;
                entries.push_back(entry);
            }
        }
    };
    addNewShips(false);
    // Nobody holds the controls of a headless run: the player's ship flies as it would after the finish.
    for (ship::CarController* car : race->playerCars) {
        if (car != nullptr) {
            car->SetRaceOver();
        }
    }
    ship::HeadlessRaceLoop::Hooks hooks;
    // Whatever ship turns up after the grid was recorded is marked as traffic.
    hooks.beforeCheck = [&] {
        if (race) {
            addNewShips(true);
        }
    };
    // Notes the running order for the final sort. A ship that has left AllCars is no longer
    // updated and so keeps the last place it was seen in.
    hooks.afterCheck = [&] {
        if (!race) {
            return false;
        }
        for (std::size_t i = 0; i < race->AllCars.size(); ++i) {
            if (std::optional<std::size_t> watched = field.IndexOf(race->AllCars[i])) {
                entries[*watched].lastOrder = static_cast<int>(i);
            }
        }
        return true;
    };
    field.Run(hooks);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ship::HeadlessRaceLoop::Watched& watched = field.Ships()[i];
        Standing& standing = entries[i].standing;
        // Laps beyond the race distance are not shown: a ship counted at 4 in a race of 3 is
        // listed with 3.
        standing.laps = std::min(watched.laps, result.laps);
        standing.dooms = watched.dooms;
        standing.time = ship::HeadlessRaceLoop::SecondsOf(watched.racingFrame);
        standing.finished = watched.finished;
        standing.knockedOut = watched.knockedOut;
        entries[i].finishFrame = watched.finishFrame;
        if (!standing.finished && !standing.knockedOut) {
            ++result.unfinished;
        }
    }
    // Includes traffic that joined later, so it can exceed gridCars.
    result.cars = static_cast<int>(entries.size());
    result.simulatedSeconds = field.Seconds();
    // The watcher counts its own frames only, so those spent waiting for the start are added.
    result.frames = frame + field.Frames();
    result.timedOut = result.unfinished > 0;
    // Ships still in the race rank above knocked-out ones, and finishers above the rest. Finishers
    // go by frame, the others by laps, and ties fall back on the race order. Take A finishing at
    // frame 900, B at 880, C and D unfinished on 2 and 1 laps, and E knocked out: the result is B,
    // A, C, D, E. From here on the indices no longer match the watcher's, so its data must be
    // copied before this.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.standing.knockedOut != b.standing.knockedOut) {
            return !a.standing.knockedOut;
        }
        if (a.standing.finished != b.standing.finished) {
            return a.standing.finished;
        }
        if (a.standing.finished && a.finishFrame != b.finishFrame) {
            return a.finishFrame < b.finishFrame;
        }
        if (!a.standing.finished && a.standing.laps != b.standing.laps) {
            return a.standing.laps > b.standing.laps;
        }
        return a.lastOrder < b.lastOrder;
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].standing.position = static_cast<int>(i) + 1;
        result.standings.push_back(entries[i].standing);
    }
    return result;
}

// Notes about a short grid or the time limit come before the table, so the text explains itself
// when read alone.
std::string RaceSimulation::FormatText(const Result& result) {
    std::string text = fmt::format("Race on {0}: {1} ships, {2} laps, {3:.1f} s of racing ({4} frames)\n", result.track,
                                   result.cars, result.laps, result.simulatedSeconds, result.frames);
    if (std::optional<std::string> note = GridNote(result)) {
        text += *note + "\n";
    }
    if (std::optional<std::string> note = TimeLimitNote(result)) {
        text += *note + "\n";
    }
    // The heading uses the same column widths as the rows below, so a change to one has to be made
    // in both.
    text +=
        fmt::format("{0:>3}  {1:<24} {2:<8} {3:>4}  {4:>9}  {5:>5}\n", "Pos", "Name", "Ship", "Laps", "Time", "Dooms");
    for (const Standing& standing : result.standings) {
        // Being knocked out is tested first and hides any time; a ship that neither finished nor
        // was knocked out shows DNF.
        std::string time = standing.knockedOut ? "out" : standing.finished ? LapTime(standing.time) : "DNF";
        text += fmt::format("{0:>3}  {1:<24} {2:<8} {3:>4}  {4:>9}  {5:>5}\n", standing.position, standing.name,
                            standing.ship, standing.laps, time, standing.dooms);
    }
    return text;
}

// The ordered JSON type keeps the keys in the order they are added here. Times are plain seconds,
// also for ships that did not finish, so a reader has to check the finished and knockedOut flags
// before comparing them.
std::string RaceSimulation::FormatJson(const Result& result) {
    nlohmann::ordered_json document;
    document["track"] = result.track;
    document["cars"] = result.cars;
    document["requestedCars"] = result.requestedCars;
    document["gridFull"] = result.gridCars >= result.requestedCars;
    document["laps"] = result.laps;
    document["simulatedSeconds"] = result.simulatedSeconds;
    document["frames"] = result.frames;
    document["timedOut"] = result.timedOut;
    document["unfinished"] = result.unfinished;
    nlohmann::ordered_json standings = nlohmann::ordered_json::array();
    for (const Standing& standing : result.standings) {
        standings.push_back({{"position", standing.position},
                             {"name", standing.name},
                             {"ship", standing.ship},
                             {"laps", standing.laps},
                             {"time", standing.time},
                             {"dooms", standing.dooms},
                             {"finished", standing.finished},
                             {"knockedOut", standing.knockedOut},
                             {"player", standing.player},
                             {"traffic", standing.traffic}});
    }
    document["standings"] = standings;
    return document.dump(2) + "\n";
}

// Standard output carries nothing but the report, so JSON can be piped on, while errors and notes
// go to standard error.
int RaceSimulation::RunProgram(const Options& options, bool json) {
    // Checked ahead of Run, which checks again, so that a mistyped option is answered without
    // setting up a world.
    if (std::optional<std::string> problem = OptionsProblem(options)) {
        std::fprintf(stderr, "halvane: %s\n", problem->c_str());
        return kExitBadOption;
    }
    std::string error;
    // Starts as a failure, and Run overwrites it with the code that fits the problem.
    int failure = kExitCannotRace;
    std::optional<Result> result;
    RunInHeadlessWorld([&] { result = Run(options, error, &failure); });
    if (!result) {
        std::fprintf(stderr, "halvane: %s\n", error.c_str());
        return failure;
    }
    std::string text = json ? FormatJson(*result) : FormatText(*result);
    std::fputs(text.c_str(), stdout);
    // A short grid is mentioned but leaves the exit code alone. A race cut off by its limit gets
    // its own code, although its standings have been printed by then.
    if (std::optional<std::string> note = GridNote(*result)) {
        std::fprintf(stderr, "halvane: %s\n", note->c_str());
    }
    if (std::optional<std::string> note = TimeLimitNote(*result)) {
        std::fprintf(stderr, "halvane: %s\n", note->c_str());
        return kExitTimeLimit;
    }
    return kExitRaced;
}

// The order matters: the loop is made on the world and the physics on the loop, and they are torn
// down in reverse when the function ends. The game is registered before the race scene, which
// replaces the placeholder registered there. The callback runs while all of this is alive, so
// nothing it takes from the world may be kept afterwards.
void RaceSimulation::RunInHeadlessWorld(const std::function<void()>& race) {
    engine::World world;
    engine::FrameLoop loop{world};
    engine::PhysicsWorld physics{loop};
    // The null device lets the game's audio calls run on a machine without sound output.
    engine::AudioSystem::Initialise(engine::AudioSystem::Device::Null);
    game::RegisterGame(game::GameOptions{});
    RaceScene::Register();
    race();
    engine::AudioSystem::Shutdown();
}

} // namespace ui
