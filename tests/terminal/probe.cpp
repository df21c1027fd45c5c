// The real backends' probe: a known screen and an echo of every key, watched from tmux or an X
// server by the tests and the benchmark.
//
// Screen: rows 1-8 hold the 256 characters (row r, column c: (r - 1) * 32 + c - 1); rows 10-17
// the colours (row 10 + b, column 1 + f: a lower half block in f on b); row 19 a blinking full
// block (28 on 1) at column 1; a figure (character 5 in 14) at row 22, column 40, which the
// arrows move within rows 20-24 and columns 40-79; row 25 the last other key.
// Keys: "e" raises a run-time error, "n" hands over to this program file, "o" to the program
// file OTHER.TRF beside it, "t" sounds five tones of two ticks each, "q" ends; "S", "B", "F" and
// "I" crash it as a bug would, with SIGSEGV, SIGBUS, SIGFPE and SIGILL.
// Environment (a hand-over passes no arguments): KESTRO_PROBE_LOG names a file that gets a line
// per event: "start sane" or "start raw" (the tty's modes as found), "pid N", "ready NS" (the
// real clock once the first screen is up), "key c N" or "key s N", "went on", "tones MS".
// KESTRO_PROBE_ONCE set ends the probe once its first screen is up.
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/backends/real_main.hpp"

namespace {

void Log(const std::string& line) {
  if (const char* path = std::getenv("KESTRO_PROBE_LOG")) {
    std::ofstream(path, std::ios::app) << line << std::endl;
  }
}

long long RealNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The faults themselves, not raise(): the handler must cope with returning into the instruction
// that faulted.
__attribute__((no_sanitize("integer-divide-by-zero"))) void Crash(char how) {
  switch (how) {
    case 'S': {
      int* volatile unmapped = reinterpret_cast<int*>(std::uintptr_t{16});
      *unmapped = 1;
      break;
    }
    case 'B': {
      // A page of a file that has no byte there.
      char name[] = "/tmp/kestro-probe-bus-XXXXXX";
      const int fd = ::mkstemp(name);
      ::unlink(name);
      const auto* page =
          static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
      if (page != MAP_FAILED) (void)page[0];
      break;
    }
    case 'F': {
      volatile int dividend = 7, zero = 0;
      volatile int quotient = dividend / zero;
      (void)quotient;
      break;
    }
    case 'I':
      __builtin_trap();
  }
}

void DrawKnownScreen(common::Console& c) {
  for (int r = 1; r <= 8; ++r) {
    std::string row;
    for (int i = 0; i < 32; ++i) row.push_back(static_cast<char>((r - 1) * 32 + i));
    c.Locate(r, 1);
    c.PrintText(row, false);
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      c.Locate(10 + bg, 1 + fg);
      c.SetColour(fg, bg);
      c.PrintText("\xDC", false);
    }
  }
  c.Locate(19, 1);
  c.SetColour(28, 1);
  c.PrintText("\xDB", false);
}

void Probe(common::Console& c) {
  DrawKnownScreen(c);
  int row = 22, column = 40;
  bool ready = false;
  for (;;) {
    c.Locate(row, column);
    c.SetColour(14, 0);
    c.PrintText("\x05", false);
    const std::string key = c.PollKey();
    if (!ready) {
      ready = true;
      Log("ready " + std::to_string(RealNanos()));
      if (std::getenv("KESTRO_PROBE_ONCE")) return;
    }
    if (key.empty()) continue;
    const bool scan = key[0] == '\0';
    const int code = static_cast<unsigned char>(scan ? key[1] : key[0]);
    const std::string line = std::string("key ") + (scan ? "s " : "c ") + std::to_string(code);
    Log(line);
    const bool arrow = scan && (code == 72 || code == 80 || code == 75 || code == 77);
    if (!arrow) {
      c.Locate(25, 1);
      c.SetColour(7, 0);
      c.PrintText(line + "    ", false);
    }
    if (arrow) {
      c.Locate(row, column);
      c.PrintText(" ", false);
      if (code == 72 && row > 20) --row;
      if (code == 80 && row < 24) ++row;
      if (code == 75 && column > 40) --column;
      if (code == 77 && column < 79) ++column;
    } else if (!scan && key[0] == 'e') {
      c.RuntimeError("Probe error");
      Log("went on");
    } else if (!scan && key[0] == 'n') {
      c.RunProgram(std::filesystem::read_symlink("/proc/self/exe").filename().string());
    } else if (!scan && key[0] == 'o') {
      c.RunProgram("OTHER.TRF");
    } else if (!scan && std::string("SBFI").find(key[0]) != std::string::npos) {
      Crash(key[0]);
    } else if (!scan && key[0] == 't') {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < 5; ++i) c.PlayTone(440.0f + 110.0f * i, 2);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      Log("tones " + std::to_string(took.count()));
    } else if (!scan && key[0] == 'q') {
      c.EndProgram();
    }
  }
}

}  // namespace

int main() {
  termios modes{};
  const bool sane =
      ::tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
  Log(sane ? "start sane" : "start raw");
  Log("pid " + std::to_string(::getpid()));
#ifdef PROBE_WINDOW
  return common::RunInWindow(Probe, true);
#else
  return common::RunInTerminal(Probe);
#endif
}
