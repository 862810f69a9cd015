/*
 * Turns named events into JSON lines on disk, copies for live captures and, on request, log
 * output. Initialize picks the destination, and LogEvent then builds the properties once and hands
 * them to each output that is active. File writes go through Append, which rotates the file before
 * a line would exceed the cap. Captures register themselves with the shared client, which stores
 * the events directly in them.
 */
#include <engine/files/SafeFile.h>
#include <engine/log/Log.h>
#include <game/ProductAnalyticsClient.h>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>

namespace game {

namespace {

// Single-precision floats, so a race time of 61.7 is written as 61.7.
using EventJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

// The cast cuts the time to whole seconds and the rest becomes the milliseconds, padded to three
// digits: 7 ms ends in ".007Z".
std::string UtcTimestamp() {
    auto now = std::chrono::system_clock::now();
    auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds).count();
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", seconds, millis);
}

EventJson PropertiesDocument(const AnalyticsProperties& properties) {
    EventJson document = EventJson::object();
    for (const auto& [key, value] : properties) {
        // Visiting stores each value under its own type, so a number stays a JSON number instead
        // of becoming text.
        std::visit([&document, &name = key](const auto& v) { document[name] = v; }, value);
    }
    return document;
}

} // namespace

ProductAnalyticsClient& ProductAnalyticsClient::SharedInstance() {
    static ProductAnalyticsClient client;
    return client;
}

void ProductAnalyticsClient::Initialize(const AnalyticsSettings& settings, std::uintmax_t capBytes) {
    _initialized = true;
    _enabled = settings.enabled;
    _apiKey = settings.apiKey;
    _capBytes = capBytes;
    _fileFailureReported = false;
    // An empty path means no file; LogEvent tests for it before writing.
    _eventsFile =
        settings.enabled && !settings.dataFolder.empty() ? settings.dataFolder / kFileName : std::filesystem::path();
    if (!_enabled) {
        engine::Log::Info("Product analytics: off, no events are recorded");
    } else if (_apiKey.empty()) {
        engine::Log::Info("Product analytics: no API key set, events stay on this machine");
    } else {
        engine::Log::Info("Product analytics: initialised");
    }
}

void ProductAnalyticsClient::LogEvent(const std::string& name, const AnalyticsProperties& properties) {
    if (!_enabled) {
        return;
    }
    EventJson props = PropertiesDocument(properties);
    if (_logging) {
        engine::Log::Info("Analytics event: {0} {1}", name, props.dump());
    }
    if (!_eventsFile.empty()) {
        // Moves props away, so the log output above has to come first.
        EventJson line = {{"time", UtcTimestamp()}, {"event", name}, {"properties", std::move(props)}};
        Append(line.dump());
    }
    for (AnalyticsCapture* capture : _captures) {
        capture->_events.push_back(AnalyticsEvent{name, properties});
    }
}

void ProductAnalyticsClient::Append(const std::string& line) {
    std::optional<std::uintmax_t> size = engine::SafeFile::RegularFileSize(_eventsFile);
    // The extra 1 is the newline. With a cap of 1048576 and 1048500 bytes in the file, a 75-byte
    // line still fits, while one of 76 bytes moves the file aside first.
    if (size && *size + line.size() + 1 > _capBytes) {
        std::filesystem::path older = _eventsFile;
        older += ".1";
        std::error_code error;
        std::filesystem::rename(_eventsFile, older, error);
    }
    // Never through a link or into a FIFO planted under the file's name: that is replaced by a file of our own.
    std::string problem;
    if (!engine::SafeFile::Append(_eventsFile, line + '\n', &problem) && !_fileFailureReported) {
        // Once per run: analytics must never flood the log or stop the game.
        _fileFailureReported = true;
        engine::Log::Warning("Product analytics: cannot write {0} ({1}); events are dropped", _eventsFile.string(),
                             problem);
    }
}

// Leaves _captures alone, so a live AnalyticsCapture goes on receiving events.
void ProductAnalyticsClient::Reset() {
    _initialized = false;
    _enabled = true;
    _logging = false;
    _fileFailureReported = false;
    _apiKey.clear();
    _eventsFile.clear();
    _capBytes = kDefaultCapBytes;
}

AnalyticsCapture::AnalyticsCapture() {
    ProductAnalyticsClient::SharedInstance()._captures.push_back(this);
}

// The client holds a bare pointer to this object; left in the list, it would make the next
// recorded event write into a destroyed capture.
AnalyticsCapture::~AnalyticsCapture() {
    std::erase(ProductAnalyticsClient::SharedInstance()._captures, this);
}

// Returns copies in recorded order, which stay valid after Clear.
std::vector<AnalyticsEvent> AnalyticsCapture::Named(const std::string& name) const {
    std::vector<AnalyticsEvent> found;
    std::copy_if(_events.begin(), _events.end(), std::back_inserter(found),
                 [&](const AnalyticsEvent& event) { return event.name == name; });
    return found;
}

} // namespace game
