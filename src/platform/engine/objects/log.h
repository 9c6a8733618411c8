#pragma once
// The diagnostic and error log. Every line goes to stderr and to an in-memory sink that tests read.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // What was logged since the last Clear, oldest first.
    static std::vector<LogLine> Lines();
    static std::vector<std::string> Texts(LogLevel level);
    static bool Contains(std::string_view fragment);
    static void Clear();
    // Quiet keeps the sink but stops the copy to stderr (benchmarks, noisy tests).
    static void SetEchoToStderr(bool echo);
};

}  // namespace engine
