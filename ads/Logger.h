#pragma once
#include "engine/core/PerWorld.h"
// The ad layer's log: lines "[ads]<message>" in the engine log while Enable is on, and the same
// text as an Android toast while DEBUG is on. Both are off in the shipped build.
#include <string>
#include <string_view>

class Logger {
public:
    struct DEBUGFlag;
    static inline engine::WorldValue<bool, DEBUGFlag> DEBUG{false};
    struct EnableFlag;
    static inline engine::WorldValue<bool, EnableFlag> Enable{false};

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // A number as the ad layer's log lines show it: the shortest text that reads back as the
    // value ("1", "0.5", "168"), not six fixed decimals. A float keeps its own shortest form.
    static std::string Number(double value);
    static std::string Number(float value);
};
