/*
 * Holds the best lap and race times per track and ship in memory and mirrors them to one JSON
 * file. Open reads that file through Parse, and a file that fails is put aside so the game starts
 * with an empty list. The Offer methods round a time, compare it with the one kept and, when it is
 * better, store it and rewrite the whole file through Save and Serialise. Shared keeps one
 * instance for the current data folder. What Serialise writes must stay within what Parse accepts,
 * or the next start loses the records.
 */
#include <engine/log/Log.h>
#include <game/GameSetup.h>
#include <race/LapRecords.h>
#include <race/RecordFile.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace race {

namespace {

constexpr const char* kFormat = "halvane-lap-records";
// A day: no lap or race of the game lasts longer, and anything beyond is not a time the game wrote.
constexpr double kMaxSeconds = 24.0 * 3600.0;

std::unique_ptr<LapRecords> sharedRecords;
// The folder sharedRecords was opened from, compared on each call of Shared to notice a change.
std::filesystem::path sharedFolder;

// Used both on offered times and on times read from the file. Zero, negative and non-finite values
// fail, as does a full day or more.
bool IsTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0 && seconds < kMaxSeconds;
}

// Times are kept to the millisecond the HUD shows, so the file reads as the player saw them.
double Milliseconds(float seconds) {
    // For example, 83.4567 becomes 83456.7, rounds to 83457 and returns as 83.457.
    return std::round(static_cast<double>(seconds) * 1000.0) / 1000.0;
}

bool IsName(const nlohmann::json& value) {
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= LapRecords::kMaxNameLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

// Cuts a value to its first 40 bytes for the error line, since a wrong value may be a whole list
// or object.
std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "…" : text;
}

} // namespace

LapRecords LapRecords::Open(const std::filesystem::path& dataFolder) {
    LapRecords records;
    if (dataFolder.empty()) {
        return records;
    }
    records._file = dataFolder / kFolder / kFileName;
    std::string problem;
    std::optional<std::string> text = RecordFile::Read(records._file, kMaxFileBytes, problem);
    // Neither text nor a problem means no file yet: the records start empty, and _file is already
    // set, so the first Save can create it.
    if (!text && problem.empty()) {
        return records;
    }
    if (text && Parse(*text, records._entries, problem)) {
        return records;
    }
    // Parse appends records as it goes, so a fault in the third leaves the first two behind. They
    // are dropped here, and the file is put aside before a later Save writes to the same path.
    records._entries.clear();
    std::filesystem::path aside = RecordFile::KeepAside(records._file, "damaged");
    engine::Log::Error("{0}: {1}; {2}, starting without lap records", records._file.string(), problem,
                       aside.empty() ? std::string("could not move it aside")
                                     : "kept aside as " + aside.filename().string());
    return records;
}

LapRecords& LapRecords::Shared() {
    const std::filesystem::path& folder = game::GameSetup::Options().dataFolder;
    // A changed data folder replaces the instance, which ends the life of references handed out
    // earlier. Callers should ask again instead of holding on to one.
    if (!sharedRecords || sharedFolder != folder) {
        sharedRecords = std::make_unique<LapRecords>(Open(folder));
        sharedFolder = folder;
    }
    return *sharedRecords;
}

void LapRecords::ResetShared() {
    sharedRecords.reset();
    sharedFolder.clear();
}

std::optional<float> LapRecords::BestLap(const std::string& track) const {
    std::optional<float> best;
    for (const Entry& entry : _entries) {
        // An entry may hold race times only, so its lap is tested before it is read. The fastest
        // over all ships on the track wins.
        if (entry.track == track && entry.bestLap && (!best || *entry.bestLap < *best)) {
            best = entry.bestLap;
        }
    }
    return best;
}

std::optional<float> LapRecords::BestLap(const std::string& track, const std::string& ship) const {
    for (const Entry& entry : _entries) {
        if (entry.track == track && entry.ship == ship) {
            // The search ends at the first match, even when that entry has no lap time yet and the
            // result is empty.
            return entry.bestLap;
        }
    }
    return std::nullopt;
}

std::optional<float> LapRecords::BestRace(const std::string& track, int laps) const {
    std::optional<float> best;
    for (const Entry& entry : _entries) {
        if (entry.track != track) {
            continue;
        }
        for (const RaceTime& race : entry.races) {
            // Race times compare only at the same lap count: a 3-lap time says nothing about a
            // 5-lap race.
            if (race.laps == laps && (!best || race.time < *best)) {
                best = race.time;
            }
        }
    }
    return best;
}

// Finds the entry for this track and ship or adds an empty one. The reference points into
// _entries, so it holds only until the list next grows or is cleared.
LapRecords::Entry& LapRecords::EntryFor(const std::string& track, const std::string& ship) {
    for (Entry& entry : _entries) {
        if (entry.track == track && entry.ship == ship) {
            return entry;
        }
    }
    _entries.push_back(Entry{track, ship, std::nullopt, {}});
    return _entries.back();
}

bool LapRecords::OfferLap(const std::string& track, const std::string& ship, float seconds) {
    if (!IsTime(seconds) || _entries.size() >= kMaxEntries) {
        return false;
    }
    Entry& entry = EntryFor(track, ship);
    // Rounding comes before the comparison, so a gain too small to show is no record: with 61.2
    // kept, an offer of 61.1998 also becomes 61.2 and is turned down.
    const auto kept = static_cast<float>(Milliseconds(seconds));
    if (entry.bestLap && *entry.bestLap <= kept) {
        return false;
    }
    entry.bestLap = kept;
    Save();
    return true;
}

bool LapRecords::OfferRace(const std::string& track, const std::string& ship, int laps, float seconds) {
    if (!IsTime(seconds) || laps < 1 || laps > kMaxLaps || _entries.size() >= kMaxEntries) {
        return false;
    }
    Entry& entry = EntryFor(track, ship);
    const auto kept = static_cast<float>(Milliseconds(seconds));
    // Each lap count has its own time within the entry, so a new count is added and a known one is
    // only ever lowered.
    auto race =
        std::find_if(entry.races.begin(), entry.races.end(), [laps](const RaceTime& r) { return r.laps == laps; });
    if (race == entry.races.end()) {
        entry.races.push_back(RaceTime{laps, kept});
    } else if (race->time <= kept) {
        return false;
    } else {
        race->time = kept;
    }
    Save();
    return true;
}

void LapRecords::Save() {
    // Without a data folder the records still work, but last only as long as this object.
    if (_file.empty()) {
        return;
    }
    std::string problem;
    // A failed write is logged and the new time stays in memory. The next successful Save writes
    // it too, as the whole list goes out each time.
    if (!RecordFile::Write(_file, Serialise(_entries), problem)) {
        engine::Log::Error("Lap records not saved: {0}", problem);
    }
}

std::string LapRecords::Serialise(const std::vector<Entry>& entries) {
    nlohmann::ordered_json document;
    document["format"] = kFormat;
    document["version"] = kVersion;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& entry : entries) {
        nlohmann::ordered_json item;
        item["track"] = entry.track;
        item["ship"] = entry.ship;
        if (entry.bestLap) {
            // The float nearest 61.2 is about 61.2000008 as a double. Rounding again after the
            // widening puts a plain 61.2 in the file.
            item["bestLap"] = Milliseconds(*entry.bestLap);
        }
        nlohmann::ordered_json races = nlohmann::ordered_json::array();
        for (const RaceTime& race : entry.races) {
            races.push_back({{"laps", race.laps}, {"time", Milliseconds(race.time)}});
        }
        // Written even when empty, because Parse refuses a record without this list.
        item["races"] = races;
        list.push_back(item);
    }
    document["records"] = list;
    return document.dump(2) + "\n";
}

// Checks the whole document by hand and stops at the first fault, with its place in `problem`. On
// false, `entries` may hold the records read before the fault, and the caller must discard them.
bool LapRecords::Parse(const std::string& text, std::vector<Entry>& entries, std::string& problem) {
    entries.clear();
    // Only flat records: a deeply nested file is refused while it is parsed, before anything recurses over it.
    constexpr int kMaxDepth = 6;
    int depth = 0;
    bool tooDeep = false;
    nlohmann::json::parser_callback_t limit = [&](int level, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start ||
            event == nlohmann::json::parse_event_t::array_start) {
            // The parser counts the outermost object as level 0, so depth starts at 1. A proper
            // file reaches 5: document, records list, record, races list, race.
            depth = level + 1;
            tooDeep = tooDeep || depth > kMaxDepth;
        }
        return !tooDeep;
    };
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value.
    nlohmann::json document = nlohmann::json::parse(text, limit, false);
    // Tested before is_discarded, because the callback's refusal also discards the document and
    // would then be reported as "not JSON".
    if (tooDeep) {
        problem = "nested deeper than a records file is";
        return false;
    }
    if (document.is_discarded()) {
        problem = "not JSON";
        return false;
    }
    // Returns false itself, so a check can fill `problem` and leave in one statement. A null
    // `found` reads as "missing".
    auto fail = [&](const std::string& where, const std::string& expected, const nlohmann::json* found) {
        problem = where + ": expected " + expected + (found != nullptr ? ", got " + Shown(*found) : ", missing");
        return false;
    };
    if (!document.is_object()) {
        return fail("/", "an object", &document);
    }
    if (!document.contains("format") || document["format"] != kFormat) {
        return fail("/format", fmt::format("\"{0}\"", kFormat),
                    document.contains("format") ? &document["format"] : nullptr);
    }
    if (!document.contains("version") || document["version"] != kVersion) {
        return fail("/version", std::to_string(kVersion),
                    document.contains("version") ? &document["version"] : nullptr);
    }
    if (!document.contains("records") || !document["records"].is_array()) {
        return fail("/records", "a list", document.contains("records") ? &document["records"] : nullptr);
    }
    const nlohmann::json& list = document["records"];
    if (list.size() > kMaxEntries) {
        problem =
            fmt::format("/records: {0} entries, more than the {1} a records file holds", list.size(), kMaxEntries);
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& item = list[i];
        const std::string at = fmt::format("/records/{0}", i);
        if (!item.is_object()) {
            return fail(at, "an object", &item);
        }
        Entry entry;
        for (const char* key : {"track", "ship"}) {
            // `item` is const, and reading an absent key of a const JSON object is undefined
            // behaviour, so contains has to come first here and in the checks below.
            if (!item.contains(key) || !IsName(item[key])) {
                return fail(at + "/" + key, "a plain name", item.contains(key) ? &item[key] : nullptr);
            }
        }
        entry.track = item["track"].get<std::string>();
        entry.ship = item["ship"].get<std::string>();
        if (item.contains("bestLap")) {
            const nlohmann::json& lap = item["bestLap"];
            if (!lap.is_number() || !IsTime(lap.get<double>())) {
                return fail(at + "/bestLap", "a time in seconds", &lap);
            }
            entry.bestLap = lap.get<float>();
        }
        // One time per lap count from 1 to kMaxLaps is the most a record can need, which bounds
        // the list.
        if (!item.contains("races") || !item["races"].is_array() || item["races"].size() > kMaxLaps) {
            return fail(at + "/races", "a list of race times", item.contains("races") ? &item["races"] : nullptr);
        }
        for (std::size_t r = 0; r < item["races"].size(); ++r) {
            const nlohmann::json& race = item["races"][r];
            const std::string raceAt = fmt::format("{0}/races/{1}", at, r);
            // The count is read as long long and checked before it is narrowed: 4294967297 would
            // turn into 1 in a 32-bit int. A count written as 3.0 is not an integer to the parser
            // and is refused.
            if (!race.is_object() || !race.contains("laps") || !race["laps"].is_number_integer() ||
                race["laps"].get<long long>() < 1 || race["laps"].get<long long>() > kMaxLaps) {
                return fail(raceAt + "/laps", fmt::format("a lap count of 1 to {0}", kMaxLaps),
                            race.is_object() && race.contains("laps") ? &race["laps"] : nullptr);
            }
            if (!race.contains("time") || !race["time"].is_number() || !IsTime(race["time"].get<double>())) {
                return fail(raceAt + "/time", "a time in seconds", race.contains("time") ? &race["time"] : nullptr);
            }
            entry.races.push_back(RaceTime{race["laps"].get<int>(), race["time"].get<float>()});
        }
        // Reached only once the whole record has passed, so `entries` never receives half a
        // record.
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace race
