/*
 * Funnels three severities into one write, where two independent flags choose engine log, toast,
 * both or neither.
 */
#include "ads/Logger.h"

#include <charconv>
#include <string>

#include "ads/ToastMessage.h"
#include "engine/core/CharConv.h"
#include "engine/core/Log.h"

namespace {
// Instantiated per type so a float is not widened first: 0.1f as a double would read
// 0.10000000149011612. If the conversion reports an error, std::to_string supplies the text.
template <class T>
std::string Shortest(T value) {
    char buf[32];
    auto [end, ec] = engine::FloatToChars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

void Write(engine::LogLevel level, std::string_view message) {
    if (Logger::Enable) engine::Log::Write(level, "[ads]" + std::string(message));
    // The toast carries neither the prefix nor the level.
    if (Logger::DEBUG) ToastMessage::Instance().showToastOnUiThread(std::string(message));
}
}  // namespace

void Logger::Log(std::string_view message) {
    Write(engine::LogLevel::Info, message);
}
void Logger::LogWarning(std::string_view message) {
    Write(engine::LogLevel::Warning, message);
}
void Logger::LogError(std::string_view message) {
    Write(engine::LogLevel::Error, message);
}

std::string Logger::Number(double value) {
    return Shortest(value);
}
std::string Logger::Number(float value) {
    return Shortest(value);
}
