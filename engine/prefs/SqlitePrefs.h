#pragma once
// The persistent preference store: one SQLite file in WAL mode, one small transaction per change.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace engine {

// How far a change has reached when its Set returns.
enum class PrefsSync {
    // Committed to the log and handed to the OS: survives a crash or a kill of the program; a power
    // cut loses only what the OS had not yet written, and never corrupts the file. The default: it
    // keeps a change to tens of microseconds, but for the one in 32 that merges the log into the
    // file (two device flushes). Groups committed PowerSafe are flushed all the same.
    Normal,
    // Also flushed to the device on every change (one device flush each, ~0.1-0.2 ms on a typical
    // disk). For builds that prefer that to speed.
    Full,
};

struct PrefsOptions {
    PrefsSync sync = PrefsSync::Normal;
    // How long a change may wait for another program's write lock before it is left to wait in
    // memory: a change is made inside a frame, and must leave most of the frame's 16 ms to it.
    std::chrono::milliseconds changeWait{4};
    // How long opening, and the last try of waiting changes at closing, may wait for it: no frame
    // is drawn then.
    std::chrono::milliseconds openCloseWait{2000};
    // How often Poll checks the file and tries waiting changes again; after a failed try, how long
    // changes wait before the next.
    std::chrono::milliseconds pollEvery{1000};
};

// Opens (or creates) the store at `file`, creating its folder if missing, and loads every entry
// so that gets never touch the disk. A file that SQLite finds is not a database or is malformed,
// that has a foreign schema, or that is empty, is moved aside as "<file>.damaged-YYYYMMDD-HHMMSS[-N]"
// (with its -wal, -shm and -journal companions), one error line names the new path, and a fresh
// store is made. A new store is built under another name and linked into place whole, so an empty
// file is never a start that was cut short. A log ("-wal") found without its file is moved aside as
// "<file>-wal.orphan-YYYYMMDD-HHMMSS[-N]", which one error line names, before the fresh start. Any
// other failure (the file cannot be opened or written, it is locked, the folder is missing, no
// space is left) gives no store and the reason, and leaves the file as it is: it may well be
// healthy. Several processes may open one new file at once; each finds the store the first one
// made. Main thread only.
PrefsOpenResult OpenSqlitePrefs(const std::filesystem::path& file, const PrefsOptions& options);
PrefsOpenResult OpenSqlitePrefs(const std::filesystem::path& file, PrefsSync sync = PrefsSync::Normal);

}  // namespace engine
