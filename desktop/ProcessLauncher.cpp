/*
 * Finds programs and starts them directly with posix_spawn, without a shell, so arguments reach
 * them exactly as given. captureOutput() waits for its program and returns what it printed;
 * startDetached() returns at once and keeps the process id. Those ids stay in m_children until
 * reapFinished() collects the programs that have ended, so it has to be called now and then to
 * clear finished children.
 */
#include "desktop/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

namespace desktop {
namespace {

bool isExecutableFile(const std::string& path) {
    // Directories usually carry the execute bit as well, hence the test for a regular file.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The result only borrows the strings of argv, which must stay alive and unchanged until the spawn
// call is done. The closing null marks the end of the list.
std::vector<char*> toArgv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

std::string ProcessLauncher::findExecutable(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The bound is inclusive so that an empty last entry is seen: for "/a:" the second round
    // starts at 3, equal to the size, and yields an empty dir.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // By Unix custom an empty PATH entry means the current directory.
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

std::optional<std::string> ProcessLauncher::captureOutput(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::nullopt;
    const std::string program = findExecutable(argv[0]);
    if (program.empty()) return std::nullopt;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes as
    // its stdout does not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args = toArgv(argv);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    // The parent's write end has to be closed before the read loop, or read() would never report
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        engine::logDebug("cannot start ", program, ": ", std::strerror(rc));
        return std::nullopt;
    }
    // The output is drained before waitpid(), since a program that fills the pipe blocks until
    // someone reads and would never exit.
    std::string output;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output from a program that failed or was killed by a signal is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

bool ProcessLauncher::startDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    const std::string program = findExecutable(argv[0]);
    if (program.empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its messages go to stderr: stdout may be carrying the script protocol.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::vector<char*> args = toArgv(argv);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::logError("cannot start ", program, ": ", std::strerror(rc));
        return false;
    }
    m_children.push_back(pid);
    return true;
}

void ProcessLauncher::reapFinished() {
    std::erase_if(m_children, [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and keeps the id. The id itself means the child has
        // ended and been collected, and -1 that there is nothing to wait for; both remove it.
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

// This does not wait, so programs that are still running carry on after the launcher is gone.
ProcessLauncher::~ProcessLauncher() { reapFinished(); }

}  // namespace desktop
