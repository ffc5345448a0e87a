/*
 * Mirrors the top level of one folder into an item store and back. Restore writes the stored texts
 * out as files and notes each one's size and write time; Save compares the folder with those notes
 * and stores only what differs. Each text lives under its own key, and one index entry lists the
 * names, which is how Restore finds them. Restore belongs before the first Save, since it fills
 * the notes and the index set that Save builds on.
 */
#include "engine/prefs/StoredFolder.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Decides which oversized files may be cut to their tail: these are treated as lines, so the
// newest ones stand on their own. The match is case-sensitive.
bool IsLog(const std::string& name) {
    auto ends = [&](std::string_view tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends(".jsonl") || ends(".log");
}

// Ends every name with a newline, so {"a", "b"} gives "a\nb\n", the form Restore splits.
std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + '\n';
    return out;
}

}  // namespace

StoredFolder::StoredFolder(std::shared_ptr<ItemStore> store, std::string prefix, std::filesystem::path dir,
                           size_t maxFileBytes, size_t maxTotalBytes)
    : m_store(std::move(store)),
      m_prefix(std::move(prefix)),
      m_dir(std::move(dir)),
      m_maxFileBytes(maxFileBytes),
      m_maxTotalBytes(maxTotalBytes) {}

// Returns an empty string on success, else the reason. It stops at the first failure, leaving
// files already written in place.
std::string StoredFolder::Restore() {
    std::optional<std::string> index;
    std::string error;
    if (!m_store->Get(m_prefix + ".files", index, error))
        return "cannot read the kept files in " + m_store->Name() + ": " + error;
    std::error_code ec;
    // The error is not checked here: without the folder, the first file write below fails and is
    // reported.
    std::filesystem::create_directories(m_dir, ec);
    for (size_t at = 0; index && at < index->size();) {
        size_t end = index->find('\n', at);
        if (end == std::string::npos) end = index->size();
        const std::string name = index->substr(at, end - at);
        at = end + 1;
        // Only plain names of this folder: an edited index names no other place.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos)
            continue;
        std::optional<std::string> text;
        if (!m_store->Get(m_prefix + ".file." + name, text, error))
            return "cannot read the kept file " + name + " in " + m_store->Name() + ": " + error;
        // A name without a stored text is passed over and stays out of m_index.
        if (!text) continue;
        const std::filesystem::path file = m_dir / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << *text;
        if (!out.flush()) return "cannot write " + file.string();
        out.close();
        m_index.insert(name);
        // Noted after the write, so the next Save finds the file unchanged and does not store it
        // again.
        m_seen[name] = {std::filesystem::file_size(file, ec), std::filesystem::last_write_time(file, ec),
                        text->size()};
    }
    return {};
}

void StoredFolder::Save() {
    std::error_code ec;
    std::vector<std::pair<std::string, std::filesystem::path>> changed;
    size_t unchangedBytes = 0;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        // A newline would split the name in two in the index.
        if (name.find('\n') != std::string::npos) continue;
        const uintmax_t size = entry.file_size(ec);
        const auto when = entry.last_write_time(ec);
        auto it = m_seen.find(name);
        if (it != m_seen.end() && it->second.size == size && it->second.changed == when) {
            // Counts the stored length, not the file's: a cut log takes less room than its size on
            // disk.
            unchangedBytes += it->second.stored;
            continue;
        }
        changed.emplace_back(name, entry.path());
    }
    if (changed.empty()) return;
    // With a total of 100 and 70 unchanged, 30 remain for the changed files, handed out in listing
    // order. The test keeps the unsigned subtraction from wrapping.
    size_t room = m_maxTotalBytes > unchangedBytes ? m_maxTotalBytes - unchangedBytes : 0;
    std::string error;
    bool failed = false;
    for (const auto& [name, path] : changed) {
        // Size and time are taken before reading, so a write that comes later shows up as a
        // difference at the next Save.
        const uintmax_t size = std::filesystem::file_size(path, ec);
        const auto when = std::filesystem::last_write_time(path, ec);
        const size_t share = std::min(m_maxFileBytes, room);
        std::ifstream in(path, std::ios::binary);
        std::string text;
        if (size > share) {
            if (!IsLog(name)) {
                if (m_warned.insert(name).second)
                    Log::Warning("the page keeps no copy of " + name + ": larger than the " +
                                 std::to_string(share) + " bytes it may take");
                continue;
            }
            // The newest whole lines that fit: read from one byte before, so that a line that
            // starts exactly at the cut is seen whole.
            in.seekg(static_cast<std::streamoff>(size - share - 1));
            // With size 15 and share 10, this reads bytes 4 to 14; a newline at byte 4 keeps all
            // 10 after it.
            text.resize(share + 1);
            in.read(text.data(), static_cast<std::streamsize>(share + 1));
            text.resize(static_cast<size_t>(in.gcount()));
            const size_t nl = text.find('\n');
            text = nl == std::string::npos ? std::string() : text.substr(nl + 1);
        } else {
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        if (!m_store->Set(m_prefix + ".file." + name, text, error)) {
            failed = true;
            continue;
        }
        room -= std::min(room, text.size());
        m_seen[name] = {size, when, text.size()};
        // The index is rewritten only for a new name, and after its text is stored.
        if (m_index.insert(name).second && !m_store->Set(m_prefix + ".files", Join(m_index), error)) {
            m_index.erase(name);
            failed = true;
        }
    }
    // Logs only when the state changes, not on every failing Save.
    if (failed && !m_failing)
        Log::Error("the page cannot keep its records in " + m_store->Name() + ": " + error);
    if (!failed && m_failing) Log::Info("the page keeps its records again");
    m_failing = failed;
}

}  // namespace engine
