#pragma once
// Child processes for tests of what happens between processes: folder locks, two copies opening one
// store, exit codes, file permissions as a player (not root) meets them.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Forks; the child runs body and exits with its result, never returning into the test. With
// unprivileged, a child of a test run as root first becomes the user "nobody", so that file
// permissions apply to it as they do to a player. A child that cannot do so exits with 125.
pid_t ForkChild(const std::function<int()>& body, bool unprivileged = false);

// Runs body in a child (as ForkChild) and gives back the text it returned; none when the child did
// not end normally within the timeout.
std::optional<std::string> TextFromChild(const std::function<std::string()>& body, bool unprivileged = false,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Starts a program; its stdout and stderr both go to the file `output`.
pid_t SpawnProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& output);

// The child's exit status, or 128 + the signal that ended it. A child still running when the
// timeout is up is killed, and the result is -1.
int WaitForChild(pid_t pid, std::chrono::milliseconds timeout);

// Makes `path` belong to the user unprivileged children run as (nothing to do when not root), so
// such a child may write there. False when that failed.
[[nodiscard]] bool GiveToUnprivilegedChild(const std::filesystem::path& path);

}  // namespace testing_support
