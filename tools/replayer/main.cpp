// replay PROGRAM --folder DIR [--keys FILE|-] [--time HH:MM:SS] [--idle-ms N] [--chain]
//        [--out FILE]
// Runs one of the programs on the headless backend and writes its events and screens.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "common/backends/headless_run.hpp"
#include "tools/replayer/programs.hpp"

namespace {

// Returns the exit code 2, so that callers can report and leave main in one statement.
int Usage(const std::string& message) {
  std::cerr << "replay: " << message << "\n"
            << "usage: replay PROGRAM --folder DIR [--keys FILE|-] [--time HH:MM:SS] "
               "[--idle-ms N] [--chain] [--out FILE]\n"
            << "PROGRAM: kestro-window, kestro-text, merivalt, zarpelo\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program, folder, keys_file, out_file;
  common::HeadlessRunOptions options;
  // Kept apart from the string so that a missing option is told from one given with an empty
  // value.
  bool have_folder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves `i` past it, so the loop does not
    // read it again. It returns false when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--folder") {
      if (!value(folder)) return Usage("--folder needs a folder");
      have_folder = true;
    } else if (arg == "--keys") {
      if (!value(keys_file)) return Usage("--keys needs a file or -");
    } else if (arg == "--out") {
      if (!value(out_file)) return Usage("--out needs a file");
    } else if (arg == "--time") {
      if (!value(v)) return Usage("--time needs HH:MM:SS");
      const auto t = common::ParseClockTime(v);
      if (!t) return Usage("bad --time: " + v);
      options.start_micros = *t;
    } else if (arg == "--idle-ms") {
      if (!value(v)) return Usage("--idle-ms needs a number");
      try {
        // stoll stops at the first character that is no digit, so the count of characters used is
        // compared with the length: "100x" uses 3 of 4 and is refused. The throw joins the handler
        // that also catches text without a number and values out of range.
        std::size_t used = 0;
        options.idle_ms = std::stoll(v, &used);
        if (used != v.size() || options.idle_ms < 0) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        return Usage("bad --idle-ms: " + v);
      }
    } else if (arg == "--chain") {
      options.chain = true;
    } else if (!arg.empty() && arg[0] != '-' && program.empty()) {
      // Only the first bare word names the program; a second one falls through to the
      // unknown-argument error.
      program = arg;
    } else {
      return Usage("unknown argument: " + arg);
    }
  }
  if (program.empty()) return Usage("no program named");
  if (!have_folder) return Usage("--folder is required");
  options.folder = folder;

  // Two flags, because a listed program may have no entry function; that case gets its own message
  // instead of "unknown program".
  bool known = false, built = false;
  for (const auto& p : replay::Programs()) {
    if (p.name == program) {
      known = true;
      built = static_cast<bool>(p.main);
    }
  }
  if (!known) return Usage("unknown program: " + program);
  if (!built) {
    std::cerr << "replay: " << program << " is not built yet\n";
    return 2;
  }

  // Without --keys the text stays empty and is still parsed, so the run goes ahead with whatever
  // script that yields.
  std::string script_text;
  if (keys_file == "-") {
    script_text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (!keys_file.empty()) {
    std::ifstream in(keys_file, std::ios::binary);
    if (!in) return Usage("cannot read key script: " + keys_file);
    script_text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string error;
  auto script = common::ParseKeyScript(script_text, &error);
  if (!script) return Usage(error);

  std::ofstream out_stream;
  // Opening truncates an existing file, so it waits until the arguments and the key script have
  // been accepted.
  if (!out_file.empty()) {
    out_stream.open(out_file, std::ios::binary);
    if (!out_stream) return Usage("cannot write " + out_file);
  }
  std::ostream& out = out_file.empty() ? std::cout : out_stream;
  common::RunHeadless(replay::Programs(), program, std::move(*script), options, out);
  // Flushing before the test brings out write errors still held back by the buffer; the exit code
  // depends on the state of this stream.
  out.flush();
  return out ? 0 : 1;
}
