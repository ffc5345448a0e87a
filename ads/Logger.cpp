#include "ads/Logger.h"

#include <string>

#include "ads/ToastMessage.h"
#include "engine/core/Log.h"

namespace {
void Write(engine::LogLevel level, std::string_view message) {
    if (Logger::Enable) engine::Log::Write(level, "[ads]" + std::string(message));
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
