/*
 * Passes each log line to stderr, the log file and the attached captures. Info, Warning and Error
 * all funnel into Log::Write, where the echo switch and level hold back stderr alone. The file and
 * the capture list are shared state of the whole program; SetFile opens the file, and LogFile
 * starts a fresh one when the limit is reached.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {
// A static inside the function is built on first use, so logging works even while other globals
// are still being initialised.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;

// Indexed by the number of the LogLevel, so the order must match the enum.
constexpr const char* kPrefix[] = {"", "warning: ", "error: "};

struct LogFile {
    std::filesystem::path path;
    std::FILE* file = nullptr;
    uintmax_t size = 0;
    uintmax_t limit = 0;

    void Close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
    // The one there is set aside, a fresh one begun.
    std::string Begin() {
        Close();
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            std::filesystem::path aside = path;
            aside += ".1";
            std::filesystem::rename(path, aside, ec);
        }
        // If this fails, file stays null and later writes to it are skipped.
        file = std::fopen(path.c_str(), "w");
        size = 0;
        if (!file) return "cannot write the log file " + path.string() + ": " + std::strerror(errno);
        return {};
    }
    void Write(LogLevel level, std::string_view text) {
        if (!file) return;
        const char* prefix = kPrefix[static_cast<int>(level)];
        // The length is passed explicitly because a string_view need not end in a zero.
        std::fprintf(file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        // A kill loses no line already written.
        std::fflush(file);
        // Counts what was printed: a warning "low" adds 9 + 3 + 1 = 13 bytes, newline included.
        size += std::strlen(prefix) + text.size() + 1;
        // Checked after the write, so the line that crosses the limit stays whole in the old file.
        if (size >= limit) Begin();
    }
};

LogFile& File() {
    static LogFile f;
    return f;
}
}  // namespace

LogCapture::LogCapture() {
    // The list holds this object's address until the destructor takes it out, which is why a
    // capture cannot be copied.
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    std::erase(Captures(), this);
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice counts once.
size_t LogCapture::Count(std::string_view text) const {
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (g_echo && level >= g_echoLevel) {
        std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    }
    File().Write(level, text);
    for (LogCapture* c : Captures()) c->m_lines.push_back({level, std::string(text)});
}

std::string Log::SetFile(const std::filesystem::path& path, uintmax_t limitBytes) {
    LogFile& f = File();
    // Closed before the path changes; with an empty path it then stays closed.
    f.Close();
    f.path = path;
    f.limit = limitBytes;
    if (path.empty()) return {};
    return f.Begin();
}

void Log::SetEchoToStderr(bool on) {
    g_echo = on;
}
bool Log::EchoToStderr() {
    return g_echo;
}
void Log::SetEchoLevel(LogLevel lowest) {
    g_echoLevel = lowest;
}
LogLevel Log::EchoLevel() {
    return g_echoLevel;
}

}  // namespace engine
