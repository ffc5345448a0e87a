#pragma once
// Where the user's own data (the preference store and the services' records) lives on desktop
// systems, and the lock that keeps one process at a time in it.
#include <filesystem>
#include <string>
#include <variant>

namespace engine {

// $XDG_DATA_HOME/posewall, else $HOME/.local/share/posewall. A relative XDG_DATA_HOME is ignored,
// as the XDG rules say. Only the path: DataDirLock::Acquire makes and checks the folder.
std::filesystem::path DefaultDataDir();

// Two processes writing one data folder would overwrite each other's progress, so a process that
// means to write there holds this lock for as long as it runs. It is an advisory lock on the folder
// itself, which a second copy must open to reach the store and which cannot be removed while the
// store is in it (a lock on a file in it would let a copy in once someone deleted that file), and
// it is dropped by the system when the process ends however it ends, so a crash never leaves the
// folder locked. The file posewall.lock in it only tells a second copy who holds the lock.
class DataDirLock {
public:
    static constexpr const char* FileName = "posewall.lock";

    // Creates the folder if missing, checks that it is a folder this process can write, and takes
    // the lock without waiting. Otherwise the error names the folder and says why: not a folder,
    // cannot be created or written, or in use by another process (with its id when known).
    static std::variant<DataDirLock, std::string> Acquire(const std::filesystem::path& dir);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

    const std::filesystem::path& Dir() const { return m_dir; }

private:
    DataDirLock(std::filesystem::path dir, int folderFd, int fileFd)
        : m_dir(std::move(dir)), m_folderFd(folderFd), m_fileFd(fileFd) {}
    void Release();

    std::filesystem::path m_dir;
    int m_folderFd = -1;
    int m_fileFd = -1;
};

}  // namespace engine
