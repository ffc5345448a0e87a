#pragma once
// The engine log: plain lines to stderr, to the log file when one is set, and to any capture sink
// attached (tests read those).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : int { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line written while it is attached. Attach/detach are main-thread only.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }
    // True when some captured line of the level contains the text.
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;

private:
    friend class Log;
    std::vector<LogLine> m_lines;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Headless tests and benchmarks keep stderr quiet; capture sinks still see every line.
    static void SetEchoToStderr(bool on);
    static bool EchoToStderr();
    // Lines below this level are not echoed (a program whose own output is on the terminal keeps
    // only the warnings and errors there); capture sinks still see them.
    static void SetEchoLevel(LogLevel lowest);
    static LogLevel EchoLevel();
    // Every line of every level also goes to this file, whatever is echoed; the file a run before
    // left is kept beside it as "<name>.1", and a file that reaches the limit is set aside so again.
    // An empty path closes it. Gives why the file cannot be opened (the log then goes on without it).
    static std::string SetFile(const std::filesystem::path& path, uintmax_t limitBytes = 16u << 20);
};

}  // namespace engine
