#pragma once
// The persistent preference store: one SQLite file in WAL mode, one small transaction per change.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace engine {

// How far a change has reached when its Set returns.
enum class PrefsSync {
    // Committed to the log and handed to the OS: survives a crash or a kill of the program; a power
    // cut loses only what the OS had not yet written, and never corrupts the file. The default: it
    // keeps a change to tens of microseconds.
    Normal,
    // Also flushed to the device on every change (one device flush each, ~0.1-0.2 ms on a typical
    // disk). For builds that prefer that to speed.
    Full,
};

// Opens (or creates) the store at `file`, creating its folder if missing, and loads every entry
// so that gets never touch the disk. A file that SQLite finds is not a database or is malformed,
// or that has a foreign schema, is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS[-N]" (with its
// -wal, -shm and -journal companions), one error line names the new path, and a fresh store is
// made. Any other failure (the file cannot be opened or written, it is locked, the folder is
// missing) gives no store and the reason, and leaves the file as it is: it may well be healthy.
// Several processes may open one new file at once; each finds the store the first one made.
// Main thread only.
PrefsOpenResult OpenSqlitePrefs(const std::filesystem::path& file, PrefsSync sync = PrefsSync::Normal);

}  // namespace engine
