/*
 * Runs a named program on a headless backend and, if asked, the programs it hands over to. A
 * program ends by returning or by throwing ProgramExit, whose kind decides the event line and
 * whether another follows. The script position and the virtual clock live in the one backend, so
 * they carry over to the next program, while the console is reset in between.
 */
#include "common/backends/headless_run.hpp"

#include "common/program_exit.hpp"

namespace common {
namespace {

// The program that a hand-over to `file` starts: of those with that file, the one of the same
// runtime as the caller (the windowed game's build stays windowed).
const HeadlessProgram* FindByFile(const std::vector<HeadlessProgram>& programs,
                                  const std::string& file, bool windowed) {
  const HeadlessProgram* first = nullptr;
  for (const auto& p : programs) {
    if (p.file != file || !p.main) continue;
    if (p.windowed_runtime == windowed) return &p;
    // Only a fallback: a later entry with the caller's own runtime still wins.
    if (!first) first = &p;
  }
  return first;
}

}  // namespace

const HeadlessProgram* FindHeadlessProgram(const std::vector<HeadlessProgram>& programs,
                                           const std::string& name) {
  for (const auto& p : programs) {
    if (p.name == name && p.main) return &p;
  }
  return nullptr;
}

bool RunHeadless(const std::vector<HeadlessProgram>& programs, const std::string& name,
                 std::vector<ScriptItem> script, const HeadlessRunOptions& options,
                 std::ostream& out) {
  const HeadlessProgram* program = FindHeadlessProgram(programs, name);
  if (!program) return false;
  HeadlessBackend backend(std::move(script), {options.start_micros, options.idle_ms}, out);
  Console console(backend, {options.folder, program->windowed_runtime});
  while (program) {
    const HeadlessProgram* next = nullptr;
    try {
      program->main(console);
      backend.Event("end");
    } catch (const ProgramExit& exit) {
      switch (exit.kind) {
        case ProgramExit::Kind::kEnd:
          backend.Event("end");
          break;
        case ProgramExit::Kind::kRun:
          backend.Event("run " + exit.program);
          // With chaining off, or no program of that file, next stays null and the loop ends.
          if (options.chain) next = FindByFile(programs, exit.program, program->windowed_runtime);
          break;
        case ProgramExit::Kind::kError:
        case ProgramExit::Kind::kInputExhausted:
          break;
      }
    }
    program = next;
    if (program) {
      console.ResetForNextProgram(program->windowed_runtime);
    }
  }
  // Written once, after the last program; an exception other than ProgramExit leaves without it.
  backend.Frame();
  return true;
}

}  // namespace common
