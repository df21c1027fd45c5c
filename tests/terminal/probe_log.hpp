#pragma once

// What the terminal and window tests share: waiting for a condition, and reading the probe
// program's log of what it saw (one line per event, "key ..." for each key).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace probe_test {

using namespace std::chrono_literals;

// Calls `done` every 10 ms until it holds or `limit` has passed; true when it held.
inline bool Poll(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// The probe's log file, read afresh on every call.
class ProbeLog {
 public:
  std::vector<std::string> Log() const {
    std::ifstream in(log_path_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Lines of the log that are `line` or start with it and a blank.
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : Log()) n += l == line || l.rfind(line + " ", 0) == 0;
    return n;
  }
  bool WaitForLog(const std::string& line, int count = 1) const {
    return Poll([&] { return Count(line) >= count; });
  }
  // The next line of the log that starts with "key ", after those already taken.
  std::optional<std::string> NextKey(std::chrono::milliseconds limit = 5000ms) {
    std::optional<std::string> key;
    Poll(
        [&] {
          int seen = 0;
          for (const auto& l : Log()) {
            if (l.rfind("key ", 0) == 0 && seen++ == keys_taken_) {
              key = l;
              return true;
            }
          }
          return false;
        },
        limit);
    if (key) ++keys_taken_;
    return key;
  }

 protected:
  void SetLogPath(std::filesystem::path path) { log_path_ = std::move(path); }

 private:
  std::filesystem::path log_path_;
  int keys_taken_ = 0;
};

}  // namespace probe_test
