// roomc -o <output file> <source file>...
// Compiles the room map sources into the room data file "VRIMDAT.TRF".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/roomc/room_compiler.hpp"

namespace {

int Usage() {
  std::cerr << "usage: roomc -o <output file> <source file>...\n";
  return 2;
}

}  // namespace

// Runs in three stages: read all sources, compile them together, then write. Exit code 2 means bad
// usage and 1 a failed stage; the output is not touched before compiling has succeeded.
int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-o") {
      // An -o with nothing after it is a usage error; if it is repeated, the last one counts.
      if (++i >= argc) return Usage();
      output = argv[i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) return Usage();

  std::vector<roomc::SourceFile> sources;
  for (const std::string& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "roomc: cannot read " << path << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only the file name is passed on, without its folder, just as the tests name their sources.
    sources.push_back({std::filesystem::path(path).filename().string(), text.str()});
  }

  roomc::CompileResult result = roomc::Compile(sources);
  // All compile errors are printed before giving up, whereas reading stops at the first file that
  // fails.
  if (!result.errors.empty()) {
    for (const std::string& e : result.errors) std::cerr << "roomc: " << e << "\n";
    std::cerr << "roomc: " << result.errors.size() << " error(s), " << output << " not written\n";
    return 1;
  }

  // Write beside the target and rename, so that a failed write leaves no half file.
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    if (!out) {
      std::cerr << "roomc: cannot write " << temp << "\n";
      return 1;
    }
  }
  std::error_code ec;
  // The inner block has closed the stream by now. The error_code form reports a failure here
  // instead of throwing.
  std::filesystem::rename(temp, output, ec);
  if (ec) {
    std::cerr << "roomc: cannot replace " << output << ": " << ec.message() << "\n";
    return 1;
  }
  return 0;
}
