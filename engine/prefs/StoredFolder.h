#pragma once
// Keeps the plain files of one folder in a store of items, for a platform whose files do not
// outlive the page (the browser's memory file system): the event logs, the stand-ins' records and
// the remote configuration's cache. Each file is one item, within a size bound: a log (".jsonl",
// ".log") longer than its share keeps its newest whole lines, another kind of file over it is not
// kept (one warning names it). Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/prefs/ItemStore.h"

namespace engine {

class StoredFolder {
public:
    StoredFolder(std::shared_ptr<ItemStore> store, std::string prefix, std::filesystem::path dir,
                 size_t maxFileBytes = 256 * 1024, size_t maxTotalBytes = 1024 * 1024);

    // Writes the kept files into the folder, before anything opens them. Empty on success, else why
    // (the folder is then as it was; what is stored stays stored).
    [[nodiscard]] std::string Restore();
    // Stores the files that changed since the last call (by size and time of change). Cheap when
    // nothing changed: it looks at the folder only. A store that refuses (full) keeps the earlier
    // copy and says so once until it takes a write again.
    void Save();

private:
    std::shared_ptr<ItemStore> m_store;
    std::string m_prefix;
    std::filesystem::path m_dir;
    size_t m_maxFileBytes;
    size_t m_maxTotalBytes;
    // What was stored of each file: its size and time of change then, and the bytes it holds.
    struct Seen {
        uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        size_t stored = 0;
    };
    std::map<std::string, Seen> m_seen;
    std::set<std::string> m_index;
    std::set<std::string> m_warned;
    bool m_failing = false;
};

}  // namespace engine
