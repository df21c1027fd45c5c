#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/backends/headless.hpp"
#include "common/console.hpp"

namespace common {

// A program as the headless runner knows it.
struct HeadlessProgram {
  std::string name;  // "kestro-text", "merivalt", ...
  std::string file;  // its program file, "KESTRO.TRF"
  std::function<void(Console&)> main;
  bool windowed_runtime = false;
};

struct HeadlessRunOptions {
  std::filesystem::path folder = ".";
  std::int64_t start_micros = 12LL * 3600 * 1'000'000;
  std::int64_t idle_ms = 1000;
  // Go on with the program that RunProgram names, in the same console.
  bool chain = false;
};

// The program of that name, or nullptr.
const HeadlessProgram* FindHeadlessProgram(const std::vector<HeadlessProgram>& programs,
                                           const std::string& name);

// Runs `name` in-process with a script of keys; writes the event lines and the final frame to
// `out`. Returns false (and writes nothing) when no program of that name exists.
bool RunHeadless(const std::vector<HeadlessProgram>& programs, const std::string& name,
                 std::vector<ScriptItem> script, const HeadlessRunOptions& options,
                 std::ostream& out);

}  // namespace common
