#pragma once

#include <game/AnalyticsEvent.h>
#include <game/AnalyticsSettings.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

class AnalyticsCapture;

// Our product-analytics client. Each event becomes one JSON line in "analytics.jsonl" in the data folder:
//     {"time":"2026-12-23T00:25:03.120Z","event":"RACE_ENDED","properties":{"TrackId":"harbour_loop",...}}
// When the file would grow past its cap it is moved to "analytics.jsonl.1" (replacing the older one) and a new
// file starts, so the events of a long run never take more than twice the cap. The API key is kept for the
// transport only: it appears in no log line and no event line.
class ProductAnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::uintmax_t kDefaultCapBytes = 1024 * 1024;

    static ProductAnalyticsClient& SharedInstance();

    // Prints each recorded event to the log as well.
    void SetLogging(bool enabled) { _logging = enabled; }
    // Takes the settings of this run. Disabled settings record nothing from here on; without a data folder
    // events reach only the captures.
    void Initialize(const AnalyticsSettings& settings, std::uintmax_t capBytes = kDefaultCapBytes);
    bool IsInitialized() const { return _initialized; }
    bool IsEnabled() const { return _enabled; }
    bool HasApiKey() const { return !_apiKey.empty(); }
    const std::filesystem::path& EventsFile() const { return _eventsFile; }

    void LogEvent(const std::string& name, const AnalyticsProperties& properties = {});

    // Back to the state before Initialize: enabled, no file, no key, logging off (tests).
    void Reset();

private:
    friend class AnalyticsCapture;
    void Append(const std::string& line);

    bool _initialized = false;
    bool _enabled = true;
    bool _logging = false;
    bool _fileFailureReported = false;
    std::string _apiKey;
    std::filesystem::path _eventsFile;
    std::uintmax_t _capBytes = kDefaultCapBytes;
    std::vector<AnalyticsCapture*> _captures;
};

// Collects every event the client records while it lives (tests).
class AnalyticsCapture {
public:
    AnalyticsCapture();
    ~AnalyticsCapture();
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    std::vector<AnalyticsEvent> Named(const std::string& name) const;
    void Clear() { _events.clear(); }

private:
    friend class ProductAnalyticsClient;
    std::vector<AnalyticsEvent> _events;
};

} // namespace game
