#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Messages at or above the threshold go to stderr as one line "kivo: <level>: <text>". Default: Info.
void setLogLevel(LogLevel level);
LogLevel logLevel();
void logMessage(LogLevel level, std::string_view text);

// Each argument is streamed in turn: logError("cannot open ", path, ": ", reason).
template <class... Args>
void log(LogLevel level, const Args&... args) {
    if (level < logLevel()) return;
    std::ostringstream out;
    (out << ... << args);
    logMessage(level, out.str());
}
template <class... Args>
void logDebug(const Args&... args) {
    log(LogLevel::Debug, args...);
}
template <class... Args>
void logInfo(const Args&... args) {
    log(LogLevel::Info, args...);
}
template <class... Args>
void logWarning(const Args&... args) {
    log(LogLevel::Warning, args...);
}
template <class... Args>
void logError(const Args&... args) {
    log(LogLevel::Error, args...);
}

}  // namespace engine
