/*
 * Stores log lines in one shared list behind a mutex and copies them to stderr while echo is on.
 * The level-named calls go through Write, which trims, stores and prints under the lock. Searches
 * work on a copy from Lines, so they scan without holding it.
 */
#include "platform/engine/objects/log.h"

#include <cstdio>

namespace engine {
namespace {

struct Sink {
    std::mutex mutex;
    std::vector<LogLine> lines;
    bool echo = true;
};

// Built on first use, so logging from another static's constructor finds it ready.
Sink& sink() {
    static Sink s;
    return s;
}

// Keeps the in-memory sink from growing without bound in a long session.
constexpr size_t MAX_LINES = 10000;

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // At 10000 lines the oldest 5000 go at once, so the shift is paid once per 5000 lines, not at
    // each push.
    if (s.lines.size() >= MAX_LINES) s.lines.erase(s.lines.begin(), s.lines.begin() + MAX_LINES / 2);
    s.lines.push_back({level, std::string(text)});
    if (s.echo) {
        const char* tag = level == LogLevel::Error     ? "error: "
                          : level == LogLevel::Warning ? "warning: "
                                                       : "";
        // A string_view need not end in a zero, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", tag, int(text.size()), text.data());
    }
}

std::vector<LogLine> Log::Lines() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.lines;
}

std::vector<std::string> Log::Texts(LogLevel level) {
    std::vector<std::string> out;
    for (const LogLine& l : Lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool Log::Contains(std::string_view fragment) {
    for (const LogLine& l : Lines())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::SetEchoToStderr(bool echo) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace engine
