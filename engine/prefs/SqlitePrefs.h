#pragma once
// The persistent preference store: one SQLite file in WAL mode, one small transaction per change.
#include <filesystem>
#include <memory>

#include "engine/prefs/PrefsStore.h"

namespace engine {

// How far a change has reached when its Set returns.
enum class PrefsSync {
    // Flushed to the device: survives a crash, a kill or a power cut. The shipped setting.
    Full,
    // Handed to the OS only: survives a crash or a kill, not a power cut. For measurement.
    Normal,
};

// Opens (or creates) the store at `file`, creating its folder if missing, and loads every entry
// so that gets never touch the disk. A file that is not a database, fails its check or has a
// foreign schema is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS[-N]" (with its -wal, -shm and
// -journal companions), one error line names the new path, and a fresh store is made. When no
// usable file can be had, the error is logged and a memory store is returned so the program goes
// on; an existing file is then left untouched. Main thread only.
std::unique_ptr<PrefsStore> OpenSqlitePrefs(const std::filesystem::path& file,
                                            PrefsSync sync = PrefsSync::Full);

}  // namespace engine
