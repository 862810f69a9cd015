/*
 * Sends each log line to stderr, the log file and the active captures. One LogState holds the
 * console level and the list of captures, which LogCapture objects join on construction and leave
 * on destruction. Only stderr is filtered by level.
 */
#include <engine/log/Log.h>
#include <engine/log/LogFile.h>

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

struct LogState {
    std::vector<LogCapture*> captures;
    Log::Level consoleLevel = Log::Level::Info;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void Log::Write(Level level, std::string_view message) {
    LogState& state = State();
    if (level >= state.consoleLevel) {
        const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
        // A string_view need not end in a null character, so the length is passed along with the
        // pointer.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    LogFile::Write(level == Level::Error ? "error" : (level == Level::Warning ? "warning" : "info"), message);
    for (LogCapture* capture : state.captures) {
        // Each capture gets its own copy of the text, since the view may not outlive the call.
        capture->_lines.push_back({level, std::string(message)});
    }
}

// With the console at Warning, no file open and no capture alive, an Info line is not heard; one
// live capture is enough to change that.
bool Log::IsHeard(Level level) {
    const LogState& state = State();
    return level >= state.consoleLevel || !state.captures.empty() || LogFile::IsOpen();
}

void Log::SetConsoleLevel(Level level) {
    State().consoleLevel = level;
}

Log::Level Log::ConsoleLevel() {
    return State().consoleLevel;
}

LogCapture::LogCapture() {
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = State().captures;
    // Removes this capture wherever it stands in the list, so captures may end in any order.
    // Without this, Write would follow a dangling pointer.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// An empty fragment is found in every message, so the default counts all lines of the level.
int LogCapture::Count(Log::Level level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& line) {
        return line.level == level && line.message.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& line) { return line.message.find(fragment) != std::string::npos; });
}

} // namespace engine
