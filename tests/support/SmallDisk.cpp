/*
 * Gives the calling process a small tmpfs of its own and fills it to a chosen level.
 * MountSmallDisk first moves the process into a private mount namespace, then mounts; FillDisk
 * writes to a file in steps, asking FreeSpace after each one how much is left.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace testing_support {
namespace {

bool WriteFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

bool MountSmallDisk(const std::filesystem::path& at, size_t bytes, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(at, ec);
    // Read before unshare: inside a new user namespace the ids show as the overflow id until they
    // are mapped.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            *why = std::string("no mount namespace: ") + std::strerror(errno);
            return false;
        }
    } else {
        // As a user: a user namespace of its own, where this user is root, holds the mount.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            *why = std::string("no user namespace: ") + std::strerror(errno);
            return false;
        }
        // The kernel lets an unprivileged process write gid_map only after setgroups is denied.
        // The maps then read, for user 1000, "0 1000 1": id 0 inside is 1000 outside, for one id.
        WriteFile("/proc/self/setgroups", "deny");
        if (!WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            *why = "the user namespace's ids could not be mapped";
            return false;
        }
    }
    // Mounts made here must not reach the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("mounts could not be made private: ") + std::strerror(errno);
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        *why = std::string("no tmpfs: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// A failed query gives 0, the same as a full disk.
size_t FreeSpace(const std::filesystem::path& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0) return 0;
    return static_cast<size_t>(st.f_bavail) * st.f_frsize;
}

bool FillDisk(const std::filesystem::path& filler, size_t leave) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    const std::filesystem::path dir = filler.parent_path();
    while (FreeSpace(dir) > leave) {
        // With 16384 bytes free and 10000 to leave, on 4096-byte pages, this writes 4096 and then
        // 2288; the second still takes a whole page, so 8192 stay free.
        const size_t want = std::min(block.size(), FreeSpace(dir) - leave);
        if (::write(fd, block.data(), want) <= 0) break;
    }
    ::close(fd);
    return FreeSpace(dir) <= leave;
}

}  // namespace testing_support
