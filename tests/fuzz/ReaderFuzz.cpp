// Mutated designer files against their readers. Every input is written to the findings folder before it is
// read and removed once the reader has come back, so the input of a crash stays behind; an input that a
// reader answers wrongly (invalid JSON from `track build`, game data that loads with a ship that cannot
// move) is kept there too and fails the test.
#include <engine/log/Log.h>
#include <engine/resources/Resources.h>
#include <game/GameDataLoader.h>

#include <TrackCommands.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::uint64_t Seed() {
    const char* text = std::getenv("HALVANE_FUZZ_SEED");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : 20261226u;
}

int Iterations(int fallback) {
    const char* text = std::getenv("HALVANE_FUZZ_ITERATIONS");
    return text != nullptr ? std::atoi(text) : fallback;
}

fs::path FindingsFolder() {
    const char* text = std::getenv("HALVANE_FUZZ_FINDINGS");
    fs::path folder = text != nullptr ? fs::path(text) : fs::path(HALVANE_FUZZ_FINDINGS_DIR);
    fs::create_directories(folder);
    return folder;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Changes a parsed document in the ways the campaign's files did: numbers swapped for huge, tiny, negative
// or out-of-type ones, values of the wrong kind, paths that lead nowhere, emptied, shortened and repeated
// lists, missing and unknown keys.
class Mutator {
public:
    Mutator(std::mt19937_64& random, std::size_t maxRepeat) : _random(random), _maxRepeat(maxRepeat) {}

    void Mutate(json& document, int changes) {
        // The names of the document's objects, for paths that lead somewhere: exits rewired, jumps to
        // other pieces, references to the wrong kind of object.
        _names.clear();
        std::vector<json*> all;
        Collect(document, all);
        for (json* value : all) {
            if (value->is_object() && value->contains("name") && (*value)["name"].is_string()) {
                _names.push_back((*value)["name"].get<std::string>());
            }
        }
        for (int i = 0; i < changes; ++i) {
            std::vector<json*> values;
            Collect(document, values);
            // Mostly a number: the designer values are what the readers must bound.
            std::vector<json*> numbers;
            for (json* value : values) {
                if (value->is_number()) {
                    numbers.push_back(value);
                }
            }
            std::vector<json*>& candidates = !numbers.empty() && Pick(5) < 3 ? numbers : values;
            MutateOne(*candidates[Pick(candidates.size())]);
        }
    }

    // Text the parser meets before any field: cut short, a byte changed, or wrapped deep in brackets.
    std::string MutateText(std::string text) {
        switch (Pick(6)) {
        case 0:
            return text.substr(0, Pick(text.size() + 1));
        case 1:
            if (!text.empty()) {
                text[Pick(text.size())] = static_cast<char>(Pick(256));
            }
            return text;
        case 2: {
            std::size_t depth = 1 + Pick(5000);
            return std::string(depth, '[') + text + std::string(depth, ']');
        }
        case 3: {
            // A number of hundreds of digits in place of the first digit.
            std::size_t at = text.find_first_of("0123456789");
            return at == std::string::npos ? text : text.insert(at, std::string(1 + Pick(500), '9'));
        }
        default:
            return text;
        }
    }

private:
    std::size_t Pick(std::size_t count) {
        return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(_random);
    }

    static void Collect(json& value, std::vector<json*>& out) {
        out.push_back(&value);
        if (value.is_structured()) {
            for (json& child : value) {
                Collect(child, out);
            }
        }
    }

    json HostileNumber() {
        static const std::vector<json> numbers = {0,
                                                  -0.0,
                                                  -1,
                                                  1e-38,
                                                  -1e-38,
                                                  1e-7,
                                                  0.001,
                                                  1e7,
                                                  -1e7,
                                                  1e30,
                                                  -1e30,
                                                  1e38,
                                                  -1e38,
                                                  3.4e38,
                                                  1e300,
                                                  2147483647,
                                                  -2147483648LL,
                                                  4294967296LL,
                                                  9223372036854775807LL,
                                                  100000,
                                                  -100000,
                                                  99999.99,
                                                  10000,
                                                  -10000,
                                                  7200,
                                                  5000,
                                                  500,
                                                  1000,
                                                  0.5};
        return numbers[Pick(numbers.size())];
    }

    // A number a designer might type: the old one scaled or flipped, or any within a few thousand.
    json PlausibleNumber(double old) {
        static const double factors[] = {-1.0, 0.0, 0.1, 0.5, 2.0, 10.0, 100.0};
        if (Pick(3) == 0) {
            return std::uniform_real_distribution<double>(-5000.0, 5000.0)(_random);
        }
        return old * factors[Pick(std::size(factors))];
    }

    json WrongKind() {
        static const std::vector<json> values = {"10",          true,           nullptr,
                                                 json::array(), json::object(), json::array({1, 2})};
        return values[Pick(values.size())];
    }

    json HostileString() {
        static const std::vector<json> strings = {
            "",          "..",    "/",       "../../etc", ".",       "#Curve",        "/hostile/..", "../Nowhere",
            "racetrack", "Boost", "ship_01", "ship_11",   "Default", "tutorial/../x", "~0~1",        "\u00e9t\u00e9",
            "a\"b\\c"};
        if (Pick(8) == 0) {
            return std::string(1 + Pick(100000), 'x');
        }
        if (!_names.empty() && Pick(2) == 0) {
            static const char* const prefixes[] = {"../", "", "/", "../../", "./"};
            return prefixes[Pick(std::size(prefixes))] + _names[Pick(_names.size())];
        }
        return strings[Pick(strings.size())];
    }

    void MutateOne(json& value) {
        if (value.is_number()) {
            if (Pick(10) == 0) {
                value = WrongKind();
            } else if (Pick(2) == 0) {
                value = HostileNumber();
            } else {
                value = PlausibleNumber(value.get<double>());
            }
        } else if (value.is_string()) {
            value = Pick(5) == 0 ? WrongKind() : HostileString();
        } else if (value.is_boolean()) {
            value = Pick(2) == 0 ? json(!value.get<bool>()) : WrongKind();
        } else if (value.is_array()) {
            switch (Pick(4)) {
            case 0:
                value = json::array();
                break;
            case 1:
                if (!value.empty()) {
                    value.erase(Pick(value.size()));
                } else if (!_names.empty()) {
                    value.push_back("../" + _names[Pick(_names.size())]);
                }
                break;
            case 2:
                if (!value.empty()) {
                    json copy = value[Pick(value.size())];
                    // Many copies of something small: the input stays a few megabytes at most.
                    const std::size_t repeat = copy.dump().size() > 1000 ? 10 : _maxRepeat;
                    for (std::size_t n = 1 + Pick(repeat); n > 0; --n) {
                        value.push_back(copy);
                    }
                }
                break;
            default:
                value = WrongKind();
            }
        } else if (value.is_object()) {
            if (!value.empty() && Pick(3) != 0) {
                auto it = value.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(Pick(value.size())));
                value.erase(it);
            } else {
                value["unknownKey"] = HostileNumber();
            }
        }
    }

    std::mt19937_64& _random;
    std::size_t _maxRepeat;
    std::vector<std::string> _names;
};

// The most memory the process has held so far, in megabytes; it only grows.
long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// More than this for reading one input is a finding: the readers bound what a file can make them build.
constexpr long kMaxMegabytesPerInput = 1024;

// One input under test: kept on disk while the reader runs, so a crash leaves it behind.
class Finding {
public:
    Finding(fs::path path, const std::string& text) : _path(std::move(path)) { WriteFile(_path, text); }
    const fs::path& path() const { return _path; }
    // The reader answered: nothing to keep.
    void Dismiss() { fs::remove(_path); }
    // The reader answered wrongly: kept under a name of its own.
    fs::path Keep(const std::string& name) {
        fs::path kept = _path.parent_path() / name;
        fs::rename(_path, kept);
        return kept;
    }

private:
    fs::path _path;
};

std::vector<std::string> TrackSources() {
    std::vector<std::string> sources;
    for (const char* id : {"tutorial", "harbour_loop", "frostfall_jump"}) {
        sources.push_back(ReadFile(fs::path(HALVANE_ASSETS_DIR) / "Tracks" / (std::string(id) + ".json")));
    }
    for (const auto& entry : fs::directory_iterator(fs::path(HALVANE_HOSTILE_DIR) / "tracks")) {
        sources.push_back(ReadFile(entry.path()));
    }
    return sources;
}

TEST(TrackReaderFuzz, MutatedTracksLoadOrAreRefusedAndBuildIntoValidJson) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Error);
    const std::uint64_t seed = Seed();
    std::mt19937_64 random(seed);
    Mutator mutator(random, 20);
    const std::vector<std::string> sources = TrackSources();
    const fs::path folder = FindingsFolder();
    const int iterations = Iterations(150);
    int built = 0;
    for (int i = 0; i < iterations; ++i) {
        // Mostly the shipped tracks, whose graphs are sound: a mutation then tests one thing at a time.
        const std::string& source = sources[random() % 4 != 0 ? random() % 3 : random() % sources.size()];
        std::string text;
        if (random() % 8 == 0) {
            text = mutator.MutateText(source);
        } else {
            json document = json::parse(source);
            mutator.Mutate(document, 1 + static_cast<int>(random() % 3));
            text = document.dump(1);
        }
        Finding input(folder / "track-in-progress.json", text);
        std::ostringstream out;
        int code = 0;
        const long peakBefore = PeakMegabytes();
        {
            engine::LogCapture quiet;
            code = tools::RunTrackBuild(input.path().string(), out);
            if (code == 0 && i % 4 == 0) {
                std::ostringstream validated;
                tools::RunTrackValidate(input.path().string(), 4, validated);
            }
        }
        if (const long grown = PeakMegabytes() - peakBefore; grown > kMaxMegabytesPerInput) {
            ADD_FAILURE() << "seed " << seed << " input " << i << ": reading it took " << grown << " MB more; kept as "
                          << input.Keep("track-memory-" + std::to_string(seed) + "-" + std::to_string(i) + ".json");
            continue;
        }
        if (code == 0) {
            ++built;
            if (!json::accept(out.str())) {
                ADD_FAILURE() << "seed " << seed << " input " << i << ": track build wrote invalid JSON; kept as "
                              << input.Keep("track-invalid-json-" + std::to_string(seed) + "-" + std::to_string(i) +
                                            ".json");
                continue;
            }
        }
        input.Dismiss();
    }
    std::printf("track reader: %d inputs from seed %llu, %d built\n", iterations, static_cast<unsigned long long>(seed),
                built);
}

// What the game relies on once the document has loaded.
std::string BrokenPromise(const game::GameData& data) {
    for (const game::CarData& car : data.cars) {
        if (!(car.speed >= 1.0f) || !(car.acceleration >= 1.0f) || !std::isfinite(car.speed) ||
            !std::isfinite(car.acceleration) || !std::isfinite(car.boost) || !std::isfinite(car.weapons)) {
            return "ship " + car.car_id + " cannot race";
        }
    }
    for (const game::MapArea& area : data.mapAreas) {
        if (area.raceNodes.size() > 100) {
            return "area " + area.id + " has too many race nodes";
        }
        for (const game::RaceNode& node : area.raceNodes) {
            if (node.laps < 1 || node.carCount < 1 || !std::isfinite(node.ai_skill) ||
                node.trackId.find_first_of("/\\.") != std::string::npos) {
                return "race node on " + node.trackId + " cannot race";
            }
        }
    }
    return {};
}

TEST(GameDataReaderFuzz, MutatedDocumentsLoadWithSoundValuesOrAreRefusedNamingTheFile) {
    const std::uint64_t seed = Seed();
    std::mt19937_64 random(seed);
    Mutator mutator(random, 20000);
    const std::string source = ReadFile(fs::path(HALVANE_ASSETS_DIR) / "game_data.json");
    const json shipped = json::parse(source);
    const fs::path folder = FindingsFolder();
    const int iterations = Iterations(150) * 20;
    int loaded = 0;
    for (int i = 0; i < iterations; ++i) {
        std::string text;
        if (random() % 8 == 0) {
            text = mutator.MutateText(source);
        } else {
            json document = shipped;
            mutator.Mutate(document, 1 + static_cast<int>(random() % 3));
            text = document.dump();
        }
        Finding input(folder / "game-data-in-progress.json", text);
        const long peakBefore = PeakMegabytes();
        game::GameDataLoad load = game::GameDataLoader::Parse(text);
        std::string problem;
        if (const long grown = PeakMegabytes() - peakBefore; grown > kMaxMegabytesPerInput) {
            problem = "reading it took " + std::to_string(grown) + " MB more";
        }
        if (load.ok()) {
            ++loaded;
        }
        if (problem.empty() && load.ok()) {
            problem = BrokenPromise(*load.data);
        } else if (problem.empty() && load.error.rfind("game_data.json: ", 0) != 0) {
            problem = "the error does not name the file: " + load.error;
        }
        if (!problem.empty()) {
            ADD_FAILURE() << "seed " << seed << " input " << i << ": " << problem << "; kept as "
                          << input.Keep("game-data-" + std::to_string(seed) + "-" + std::to_string(i) + ".json");
            continue;
        }
        input.Dismiss();
    }
    std::printf("game-data reader: %d inputs from seed %llu, %d loaded\n", iterations,
                static_cast<unsigned long long>(seed), loaded);
}

} // namespace
