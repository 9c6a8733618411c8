#pragma once
// What the tests of the outside services share: a data folder of their own, a clock the test sets,
// and bounded waits for what the services' worker threads do.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/objects/log.h"

namespace hexfill::test {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hexfill-outside-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

  private:
    std::filesystem::path path_;
};

// Wall-clock time as the test says, read by the services from their worker threads.
class TestClock {
  public:
    static constexpr long long START = 1700000000;  // a fixed moment, so event times are known

    std::function<std::chrono::system_clock::time_point()> Function() {
        return
            [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds_.load())); };
    }
    void Advance(std::chrono::seconds by) { seconds_ += by.count(); }
    long long Seconds() const { return seconds_.load(); }

  private:
    std::atomic<long long> seconds_{START};
};

// Polls `condition` until it holds; the bound only keeps a broken test from hanging.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::vector<std::string> LogLinesWith(const std::string& fragment) {
    std::vector<std::string> out;
    for (const engine::LogLine& line : engine::Log::Lines())
        if (line.text.find(fragment) != std::string::npos) out.push_back(line.text);
    return out;
}

}  // namespace hexfill::test
