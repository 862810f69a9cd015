#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine log: plain lines to stderr (from the console level up), to the log file when one is open (every
// line, see LogFile) and to every active LogCapture (every line). Messages use "{0}"-style placeholders, checked
// at compile time.
class Log {
public:
    enum class Level { Info, Warning, Error };

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        if (IsHeard(Level::Info)) {
            Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
        }
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        if (IsHeard(Level::Warning)) {
            Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
        }
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        if (IsHeard(Level::Error)) {
            Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
        }
    }

    static void Write(Level level, std::string_view message);
    // Whether a line of the level would be written anywhere (the console, the file or a capture); lines that
    // nobody would see are not even formatted.
    static bool IsHeard(Level level);
    // Lines below this level are not written to stderr (the file and captures still see them). Default: Info;
    // the game's program sets Warning unless asked to be verbose.
    static void SetConsoleLevel(Level level);
    static Level ConsoleLevel();
};

// Sets the console level while it lives and puts back the level it found, also when the scope is left
// early (a failed test assertion returns from the middle of a test).
class ScopedConsoleLevel {
public:
    explicit ScopedConsoleLevel(Log::Level level) : _previous(Log::ConsoleLevel()) { Log::SetConsoleLevel(level); }
    ~ScopedConsoleLevel() { Log::SetConsoleLevel(_previous); }
    ScopedConsoleLevel(const ScopedConsoleLevel&) = delete;
    ScopedConsoleLevel& operator=(const ScopedConsoleLevel&) = delete;

private:
    Log::Level _previous;
};

struct LogLine {
    Log::Level level;
    std::string message;
};

// Collects every line written while it lives; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // Lines of the level that contain `fragment`.
    int Count(Log::Level level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
};

} // namespace engine
