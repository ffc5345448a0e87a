#pragma once
// Shared by the fuzz targets: a quiet, repeatable process (an in-memory preference store, a fixed
// wall clock and seed, the desktop device), a scratch folder of the process's own for readers that
// take a file, and the check that turns a broken property into a crash that libFuzzer keeps.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

namespace fuzz {

// Prints what was violated and aborts, so the input is saved as a crash.
[[noreturn]] void Fail(std::string_view what);
inline void Require(bool ok, std::string_view what) {
    if (!ok) Fail(what);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process, before anything else: log echo off, store, clock, seed and device set.
void QuietProcess();
// The memory store the process's PlayerPrefs use; Clear empties it.
engine::PrefsStore& Prefs();
void ClearPrefs();

// A world kept for the whole run, for readers that live in one.
engine::World& SharedWorld();

// A folder only this process writes, removed at exit.
const std::filesystem::path& ScratchDir();
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// Writes the bytes as the asset file at `relative` under a scratch assets folder, which the
// resource root points at from the first call on.
void WriteAsset(const std::filesystem::path& relative, std::string_view bytes);
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace fuzz
