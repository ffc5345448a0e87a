/*
 * Sends each log line to stderr, if the echo is on and the level is high enough, and then to each
 * LogCapture alive at that moment. A capture adds itself to a shared list in its constructor and
 * leaves it in its destructor, so it sees only lines written during its own lifetime. Info,
 * Warning and Error are shorthands for Write.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// A function-local static is built on first use, so a capture constructed during static
// initialisation still finds the list ready.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool g_echo = true;
LogLevel g_echoLevel = LogLevel::Info;
}  // namespace

LogCapture::LogCapture() {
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
        // Indexed by the level's number, so the order must match LogLevel.
        static const char* const kPrefix[] = {"", "warning: ", "error: "};
        // The length is passed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(text.size()),
                     text.data());
    }
    for (LogCapture* c : Captures()) c->m_lines.push_back({level, std::string(text)});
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
