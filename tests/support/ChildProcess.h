#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace kivo::test {

// A program started with pipes on its stdin, stdout and stderr, for driving the built binary from
// tests and from the soak.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
    }
    ~ChildProcess() {
        closeInput();
        if (m_pid > 0 && !m_waited) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_out >= 0) ::close(m_out);
        if (m_err >= 0) ::close(m_err);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (m_in >= 0) (void)!::write(m_in, text.data(), text.size());
    }
    void closeInput() {
        if (m_in >= 0) ::close(m_in);
        m_in = -1;
    }

    // The next line on stdout, or "" (with timedOut set) when none comes within the time, or (with
    // ended set) when stdout closed first. Meanwhile stderr is collected, so a child that writes a lot
    // there never blocks on a full pipe.
    std::string readLine(int timeoutMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const size_t nl = m_buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return line;
            }
            if (m_out < 0) {
                ended = true;
                return {};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                return {};
            }
            pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
            if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
            readSome(fds[1], m_err, m_errors);
            readSome(fds[0], m_out, m_buffer);
        }
    }

    // Ends the child at once with `signal` (SIGKILL by default) and waits for it.
    void kill(int signal = SIGKILL) {
        if (m_pid <= 0 || m_waited) return;
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_waited = true;
    }

    // Closes stdin, reads everything left and waits for the exit; returns the exit status (-1 when killed,
    // with the signal in `exitSignal`). A child still running after `timeoutMs` is killed (timedOut set).
    int finish(std::string* stdoutRest = nullptr, std::string* stderrText = nullptr, int timeoutMs = 60000) {
        closeInput();
        std::string rest = m_buffer;
        std::string errors = m_errors;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Both pipes at once: a child that fills one while we wait on the other would never end.
        while (m_out >= 0 || m_err >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
            if (left.count() <= 0 || ::poll(fds, 2, static_cast<int>(left.count())) <= 0) {
                timedOut = true;
                ::kill(m_pid, SIGKILL);
                break;
            }
            readSome(fds[0], m_out, rest);
            readSome(fds[1], m_err, errors);
        }
        int status = 0;
        if (!m_waited) ::waitpid(m_pid, &status, 0);
        m_waited = true;
        if (stdoutRest) *stdoutRest = rest;
        if (stderrText) *stderrText = errors;
        if (WIFSIGNALED(status)) exitSignal = WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool timedOut = false;
    bool ended = false;
    int exitSignal = 0;

private:
    static void readSome(const pollfd& polled, int& fd, std::string& into) {
        if (fd < 0 || !(polled.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, static_cast<size_t>(n));
        } else {
            ::close(fd);
            fd = -1;
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_waited = false;
    std::string m_buffer;
    std::string m_errors;
};

}  // namespace kivo::test
