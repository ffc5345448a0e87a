/*
 * Runs test code or whole programs in child processes and brings back their text or exit status. A
 * forked child can first give up root and leaves through _exit once its body is done. The text
 * path adds a pipe to that fork, reads it until end of file or the deadline, and then hands the
 * pid to the shared wait, which polls, kills a child that overstays and reaps it.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

// The traditional "nobody"; looked up by number, since a name service may be missing in a sandbox.
constexpr uid_t kNobody = 65534;
constexpr int kCannotDropRoot = 125;

bool DropRoot() {
    if (::geteuid() != 0) return true;
    // Groups go first: once setuid has given up root, the process may no longer change them.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace

pid_t ForkChild(const std::function<int()>& body, bool unprivileged) {
    const pid_t pid = ::fork();
    // The parent leaves here, with -1 if the fork failed; what follows runs in the child.
    if (pid != 0) return pid;
    if (unprivileged && !DropRoot()) ::_exit(kCannotDropRoot);
    // _exit: the test framework's exit handlers belong to the parent.
    ::_exit(body() & 0xff);
}

std::optional<std::string> TextFromChild(const std::function<std::string()>& body, bool unprivileged,
                                         std::chrono::milliseconds timeout) {
    int fds[2];
    // O_CLOEXEC keeps the pipe out of programs started by exec; a write end left open there would
    // hold back the end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const int writeFd = fds[1];
    const pid_t pid = ForkChild(
        [&]() {
            ::close(fds[0]);
            const std::string text = body();
            size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(writeFd, text.data() + done, text.size() - done);
                if (n <= 0) return 1;
                done += static_cast<size_t>(n);
            }
            return 0;
        },
        unprivileged);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    char buf[4096];
    // End of file can come because the parent has closed its own write end above. When time runs
    // out first, a child still running is killed by the wait below and the partial text is
    // dropped.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (WaitForChild(pid, std::max(left, std::chrono::milliseconds(0))) != 0) return std::nullopt;
    return text;
}

pid_t SpawnProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& output) {
    std::vector<std::string> all;
    all.push_back(program.string());
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once all strings are in place, since a growing vector would move
    // them.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // After the open, so that 2 becomes a copy of the file's descriptor and both streams share one
    // write position.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the child runs. Asking before the deadline test lets a timeout of
        // 0 still collect a child that has already ended.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) from elsewhere gives 137; one killed above for its timeout
    // gives -1.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool GiveToUnprivilegedChild(const std::filesystem::path& path) {
    return ::geteuid() != 0 || ::chown(path.c_str(), kNobody, kNobody) == 0;
}

}  // namespace testing_support
