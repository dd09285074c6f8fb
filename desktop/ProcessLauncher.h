#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop {

// Starts helper programs without a shell (posix_spawn), so no argument is ever interpreted.
class ProcessLauncher {
public:
    // The full path of an executable `name` found in $PATH, or "" (a name with '/' is checked as is).
    static std::string findExecutable(const std::string& name);
    // Runs argv[0] (looked up in $PATH) to the end and returns what it wrote on stdout, or nothing
    // when it could not be started or did not exit with status 0.
    static std::optional<std::string> captureOutput(const std::vector<std::string>& argv);
    // Starts argv[0] (looked up in $PATH) and returns at once; false when it could not be started.
    // The child is reaped by reapFinished(); its stdin is /dev/null and its stdout goes to our stderr.
    bool startDetached(const std::vector<std::string>& argv);
    // Collects children that have ended; call now and then.
    void reapFinished();
    ~ProcessLauncher();

private:
    std::vector<pid_t> m_children;
};

}  // namespace desktop
