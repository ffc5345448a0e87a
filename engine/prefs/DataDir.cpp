#include "engine/prefs/DataDir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services started without a login environment still have a passwd entry.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

fs::path DataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        fs::path p(xdg);
        if (p.is_absolute()) return p;
    }
    fs::path home = HomeDir();
    if (home.empty()) {
        std::error_code ec;
        home = fs::current_path(ec);
    }
    return home / ".local" / "share";
}

std::string Errno(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string Folder(const fs::path& dir) {
    return "data folder " + dir.string();
}

// The holder writes its process id into the file; informative only, so it may be missing or stale.
std::string HolderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string text(buf, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return " (process " + text + ")";
}

}  // namespace

fs::path DefaultDataDir() {
    return DataHome() / "posewall";
}

std::variant<DataDirLock, std::string> DataDirLock::Acquire(const fs::path& dir) {
    if (dir.empty()) return std::string("the data folder is an empty path");
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status)) return Folder(dir) + " is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(dir, ec);
        if (ec) return Folder(dir) + " cannot be created: " + ec.message();
    }
    // The system's own answer, which also knows read-only file systems and access lists.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return Folder(dir) + " cannot be written: " + Errno(errno);

    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Folder(dir) + " cannot be locked: " + Errno(errno);
    const fs::path file = dir / FileName;
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        std::string holder;
        if (const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0) {
            holder = HolderOf(fd);
            ::close(fd);
        }
        ::close(folder);
        return error == EWOULDBLOCK ? Folder(dir) + " is in use by another running copy of the game" +
                                          holder + "; only one may use it at a time"
                                    : Folder(dir) + " cannot be locked: " + Errno(error);
    }
    // The holder's id, for a second copy's message only: should it fail, that message lacks the id.
    // The file is locked as well, which is all that copies of the game before the folder lock knew.
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const std::string holder = HolderOf(fd);
            ::close(fd);
            ::close(folder);
            return Folder(dir) + " is in use by another running copy of the game" + holder +
                   "; only one may use it at a time";
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Written over the last holder's id and then cut to length: emptying the file first frees its
        // block, which on a file system mounted with discard waits for the disk (tens of ms at start).
        if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
            (void)::ftruncate(fd, static_cast<off_t>(pid.size()));
        } else if (!existed) {
            // No room for even the id (a full disk): an empty file would only mislead.
            ::unlink(file.c_str());
        }
    }
    return DataDirLock(dir, folder, fd);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : m_dir(std::move(other.m_dir)),
      m_folderFd(std::exchange(other.m_folderFd, -1)),
      m_fileFd(std::exchange(other.m_fileFd, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_dir = std::move(other.m_dir);
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_fileFd = std::exchange(other.m_fileFd, -1);
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    // Closing drops the locks; the file stays, with the last holder's id.
    if (m_fileFd >= 0) ::close(m_fileFd);
    if (m_folderFd >= 0) ::close(m_folderFd);
    m_fileFd = m_folderFd = -1;
}

}  // namespace engine
