#pragma once
// A file system of a few hundred KB, for tests of what a full disk does: mounted over a folder in a
// mount namespace of the calling process alone (so call it in a child, see ForkChild), which needs
// no privileges where user namespaces are allowed.
#include <cstddef>
#include <filesystem>
#include <string>

namespace testing_support {

// Mounts a tmpfs of `bytes` over `at` (made if missing) for this process and its children; false
// with the reason when the system allows no such mount.
[[nodiscard]] bool MountSmallDisk(const std::filesystem::path& at, size_t bytes, std::string* why);

// Fills the file system that holds `dir` with a file there until at most `leave` bytes are free;
// false when it could not be filled so. Shrinking the file (see FreeSpace) frees space again.
[[nodiscard]] bool FillDisk(const std::filesystem::path& filler, size_t leave);

// Bytes free for this user on the file system that holds `path`.
size_t FreeSpace(const std::filesystem::path& path);

}  // namespace testing_support
