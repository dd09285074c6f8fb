/*
 * Holds one process-wide threshold and writes each accepted message to stderr as a single prefixed
 * line.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace engine {
namespace {
// Atomic, because one thread may change the threshold while others log.
std::atomic<LogLevel> g_level{LogLevel::Info};

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Off: break;
    }
    return "";
}
}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel logLevel() { return g_level; }

void logMessage(LogLevel level, std::string_view text) {
    // A threshold of Off drops everything, since the other levels are all lower; a message sent at
    // level Off is dropped too.
    if (level < g_level || level == LogLevel::Off) return;
    // One write per line so that lines from several threads never interleave.
    std::string line = "kivo: ";
    line += levelName(level);
    line += ": ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace engine
