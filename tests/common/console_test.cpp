/*
 * Drives Console through its public calls on a headless backend and checks what comes out: screen
 * cells, returned keys and numbers, the backend's log text, and the bytes and names left in a
 * folder. A typical test makes a TempFolder, then a Rig over it with a key script, calls the
 * console and compares. The EXIST tests do the same for the check of program files. The later file
 * tests fork child processes that write, read or get killed, so that saving is tested against
 * other processes; these rely on the folder as the shared state and on the parent reaping its
 * children.
 */
#include "common/console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "common/backends/headless.hpp"
#include "common/backends/headless_run.hpp"
#include "common/exist.hpp"
#include "common/program_exit.hpp"

namespace common {
namespace {

// Owns one scratch folder for the length of a test. A copy would delete the same folder when it is
// destroyed, so pass it by reference. Declare it before the Rig, so that the console is gone
// before its folder is.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp overwrites the six X in place with a unique ending, so this has to be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/kestro-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  // Removes whatever a test left inside as well. Links are removed as links; what they point to
  // outside the folder is not touched.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  // Replaces old content. The temporary stream closes at the end of the statement, so the bytes
  // can be read by the console or another process once this returns.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    // A file that can't be opened reads as an empty string, the same as an empty file; use Has
    // where the difference matters.
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// The console under test with its backend and log. The key script is dereferenced without a check,
// so it must be one that ParseKeyScript accepts. With windowed left false, a run-time error ends
// in a ProgramExit exception.
struct Rig {
  explicit Rig(const std::filesystem::path& folder, std::string keys = "", bool windowed = false)
      : backend(*ParseKeyScript(keys, nullptr), {}, log), console(backend, {folder, windowed}) {}
  // Members are built in the order declared: the backend is given the log and the console is given
  // the backend, so this order must stay.
  std::ostringstream log;
  HeadlessBackend backend;
  Console console;
};

// The text of one screen row, counted from 1, with blanks cut from the right end only. Column n is
// therefore at index n - 1, and a blank row gives an empty string.
std::string Row(const Console& c, int row) {
  std::string s;
  for (int col = 1; col <= kColumns; ++col)
    s.push_back(static_cast<char>(c.screen().At(row, col).ch));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(CharacterScreen, PrintWrapsAndEndsLines) {
  TempFolder dir;
  Rig rig(dir.path());
  Console& c = rig.console;
  // Columns 78 to 80 take "abc" and "de" goes on in row 4; ending the line then puts the cursor in
  // row 5.
  c.Locate(3, 78);
  c.PrintText("abcde", true);  // wraps after column 80
  EXPECT_EQ(Row(c, 3).substr(77), "abc");
  EXPECT_EQ(Row(c, 4), "de");
  EXPECT_EQ(c.screen().cursor_row(), 5);
  // Ten characters from column 71 fill the row exactly. Wrapping at once and then ending the line
  // would move down twice and put "next" in row 8.
  c.Locate(6, 71);
  c.PrintText("0123456789", true);  // ends in column 80: no empty row
  c.PrintText("next", false);
  EXPECT_EQ(Row(c, 7), "next");
  c.SetColour(20, 0);
  c.Locate(25, 1);
  c.PrintText("bottom", true);  // never scrolls
  EXPECT_EQ(Row(c, 25), "bottom");
  EXPECT_EQ(c.screen().At(25, 1).fg, 20);
  EXPECT_EQ(c.ScreenCharAt(25, 2), 'o');
  // The cursor is back at the start of row 25. The number prints as five characters, a blank for
  // the sign, 218 and a blank after it, so of "bottom" just the last letter stays.
  c.PrintNumber(218, false);
  EXPECT_EQ(Row(c, 25), " 218 m");
  // Codes 1 to 6 print as glyphs and read back as their codes.
  c.Locate(1, 1);
  c.PrintText("\x05\x01\x0f", false);
  EXPECT_EQ(c.ScreenCharAt(1, 1), 5);
  EXPECT_EQ(c.ScreenCharAt(1, 3), 15);
}

TEST(CharacterScreen, ClearUsesCurrentColoursAndHomesCursor) {
  TempFolder dir;
  Rig rig(dir.path());
  rig.console.SetColour(14, 1);
  rig.console.ClearScreen();
  EXPECT_EQ(rig.console.screen().At(12, 40), (Cell{' ', 14, 1}));
  EXPECT_EQ(rig.console.screen().cursor_row(), 1);
}

// The values lie just outside what is accepted, such as row 26 or a tone of 36 Hz, where other
// tests play 37 Hz. A new Rig for each case keeps the log to that case's single report.
TEST(Console, BadCellColourAndToneGoToTheErrorReport) {
  TempFolder dir;
  struct Case {
    const char* what;
    std::function<void(Console&)> call;
  };
  const Case cases[] = {
      {"locate row 26", [](Console& c) { c.Locate(26, 1); }},
      {"locate column 0", [](Console& c) { c.Locate(1, 0); }},
      {"read back column 81", [](Console& c) { c.ScreenCharAt(1, 81); }},
      {"colour 32", [](Console& c) { c.SetColour(32, 0); }},
      {"background 8", [](Console& c) { c.SetColour(7, 8); }},
      {"tone 36 Hz", [](Console& c) { c.PlayTone(36, 1); }},
      {"tone 32768 Hz", [](Console& c) { c.PlayTone(32768, 1); }},
      {"negative ticks", [](Console& c) { c.PlayTone(100, -1); }},
  };
  for (const auto& k : cases) {
    Rig rig(dir.path());
    // Caught by hand rather than with EXPECT_THROW, because the kind and status of the exit are
    // checked too.
    try {
      k.call(rig.console);
      ADD_FAILURE() << k.what << ": no error";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.kind, ProgramExit::Kind::kError) << k.what;
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(rig.log.str(), "error Illegal function call\n") << k.what;
  }
}

TEST(Console, KeysPollWaitAndFunctionKeyBinding) {
  TempFolder dir;
  Rig rig(dir.path(), "UP \"a\" F1 F1 RIGHT ESC");
  Console& c = rig.console;
  // The length is given because the literal starts with a zero byte; without it the expected
  // string would be empty.
  EXPECT_EQ(c.PollKey(), std::string("\0H", 2));
  EXPECT_EQ(c.PollKey(), "a");
  EXPECT_EQ(c.PollKey(), std::string("\0;", 2));  // unbound F1: its scan code
  // The second F1 is already waiting in the script, so this also shows that a binding is applied
  // when a key is read, not when it is queued.
  c.BindFunctionKey(1, "\xe2");
  EXPECT_EQ(c.PollKey(), "\xe2");
  EXPECT_EQ(c.WaitKey(), std::string(1, '\0'));  // a key without a character: the zero byte only
  EXPECT_EQ(c.WaitKey(), "\x1b");
  // With the script used up, a poll returns an empty string instead of waiting.
  EXPECT_EQ(c.PollKey(), "");
}

// A real backend may only idle on a poll when nothing changed since the one before: the screen
// (a redrawn cell that looks the same is no change) and the sound.
TEST(Console, PollMayIdleOnlyAfterAQuietPoll) {
  // Notes the may_idle flag the console passes on each poll, then lets the headless backend answer
  // as usual.
  struct Recorder : HeadlessBackend {
    using HeadlessBackend::HeadlessBackend;
    std::optional<KeyEvent> PollKey(bool may_idle) override {
      idles.push_back(may_idle);
      return HeadlessBackend::PollKey(may_idle);
    }
    std::vector<bool> idles;
  };
  std::ostringstream log;
  Recorder backend({}, {}, log);
  Console c(backend, {"/tmp", false});
  auto draw = [&](const char* figure) {
    c.Locate(13, 13);
    c.SetColour(14, 0);
    c.PrintText(figure, false);
  };
  draw("\x05");
  c.PollKey();  // first poll: never quiet
  draw("\x05");
  c.PollKey();  // the same figure redrawn: quiet
  draw(" ");
  c.PollKey();  // the figure moved away
  c.PollKey();
  c.PlayTone(37, 0.5f);
  c.PollKey();  // after a tone
  c.PollKey();
  // One flag for each of the six polls: the first, the identical redraw, the erased figure, no
  // change, the tone, no change. A change holds back idling for one poll.
  EXPECT_EQ(backend.idles, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST(Console, ToneTimeAndClock) {
  TempFolder dir;
  Rig rig(dir.path());
  Console& c = rig.console;
  const float before = c.TimeOfDay();
  // Noon is 43200 seconds, and 43200 times 18.2 ticks is 786240.
  EXPECT_FLOAT_EQ(before, static_cast<float>(786240 / 18.2));  // 12:00:00 in whole ticks
  c.PlayTone(500, 18.2f);                                      // one second
  c.PlayTone(37, 0.5f);
  c.PlayTone(1000, 0);  // plays nothing
  c.Beep();
  // The tone of zero length leaves no line, and one half is written without a leading zero.
  EXPECT_EQ(rig.log.str(), "tone 500 18.2\ntone 37 .5\nbeep\n");
  // The clock moves on by the sounds' own length: one second, half a tick (about 0.03 s) and half
  // a second for the beep. The tolerance is a little over one tick, 1 / 18.2 or about 0.055 s, as
  // the clock counts in whole ticks.
  EXPECT_NEAR(c.TimeOfDay() - before, 1.0 + 0.5 / 18.2 + 0.5, 0.06);
}

TEST(Console, TickCountIsTheSignedLowWord) {
  struct Case {
    const char* time;
    std::int16_t ticks;
  };
  // One hour is 65520 ticks, which as a signed 16-bit number is 65520 - 65536 = -16. Half an hour,
  // 32760, still fits below 32767. Noon's low word is 65344, so -192.
  const Case cases[] = {{"00:00:00", 0},
                        {"00:30:00", 32760},
                        {"01:00:00", -16},
                        {"12:00:00", static_cast<std::int16_t>(786240 & 0xFFFF)}};
  for (const auto& k : cases) {
    std::ostringstream log;
    HeadlessBackend backend({}, {*ParseClockTime(k.time), 1000}, log);
    Console c(backend, {"/tmp", false});
    EXPECT_EQ(c.TickCount(), k.ticks) << k.time;
  }
}

TEST(Console, RandomSequenceIsFixed) {
  TempFolder dir;
  // The two consoles draw in turn, so a generator shared between them would hand out different
  // numbers and fail the comparison.
  Rig a(dir.path()), b(dir.path());
  for (int i = 0; i < 100; ++i) {
    const float x = a.console.RandomNumber();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);
    EXPECT_EQ(x, b.console.RandomNumber());
  }
}

TEST(Console, ReadLineEditsAndReasksForNumbers) {
  TempFolder dir;
  // The backspace takes back the B, giving "AC". "x1" is not a number, so the prompt is asked
  // again and the next line, "12", is taken.
  Rig rig(dir.path(), "\"AB\" BS \"C\" ENTER \"x1\" ENTER \"12\" ENTER");
  Console& c = rig.console;
  c.Locate(22, 32);
  EXPECT_EQ(c.ReadLine("ENTER NAME"), "AC");
  EXPECT_EQ(Row(c, 22).substr(31), "ENTER NAME? AC");
  EXPECT_EQ(c.screen().cursor_row(), 23);
  c.Locate(10, 5);
  EXPECT_EQ(c.ReadLineNumber("POWER"), 12);
  // The second asking stands in the same row, with nothing left of the refused "x1".
  EXPECT_EQ(Row(c, 10), "    POWER? 12");
}

TEST(Console, ReadLineEchoStopsAtTheEdge) {
  TempFolder dir;
  Rig rig(dir.path(), "\"abcdefgh\" ENTER");
  // "Q? " takes columns 74 to 76, which leaves 77 to 80 for typing: four letters are kept, and the
  // other four are dropped from the result as well as from the screen.
  rig.console.Locate(5, 74);
  EXPECT_EQ(rig.console.ReadLine("Q"), "abcd");
  EXPECT_EQ(Row(rig.console, 5).substr(73), "Q? abcd");
  EXPECT_EQ(Row(rig.console, 6), "");
}

TEST(Files, WriteReadAppendDeleteAndErrors) {
  TempFolder dir;
  {
    Rig rig(dir.path());
    Console& c = rig.console;
    c.OpenFile("GAMEA.SAV", Console::FileMode::kOutput);
    c.WriteRecord({std::string("\x05")});
    c.WriteRecord({1.0f, 0.5f});
    EXPECT_FALSE(dir.Has("GAMEA.SAV")) << "written at close, in one step";
    c.CloseFile();
    EXPECT_EQ(dir.Read("GAMEA.SAV"), "\"\x05\"\r\n1,.5\r\n");
    c.OpenFile("GAMEA.SAV", Console::FileMode::kInput);
    EXPECT_EQ(c.ReadTextField(), "\x05");
    EXPECT_EQ(c.ReadNumberField(), 1);
    EXPECT_EQ(c.ReadNumberField(), 0.5f);
    EXPECT_TRUE(c.FileAtEnd());
    c.CloseFile();
    c.DeleteFile("GAMEA.SAV");
    EXPECT_FALSE(dir.Has("GAMEA.SAV"));
    // After the delete the folder must be empty, which also shows that the write left no temporary
    // file.
    for (const auto& name : std::filesystem::directory_iterator(dir.path())) {
      ADD_FAILURE() << "left behind: " << name.path();
    }
  }
  struct Case {
    const char* error;
    std::function<void(Console&)> call;
  };
  const Case cases[] = {
      {"error File not found: VRIMDAT.TRF\n",
       [](Console& c) { c.OpenFile("VRIMDAT.TRF", Console::FileMode::kInput); }},
      {"error Bad file number\n", [](Console& c) { c.ReadTextField(); }},
      {"error Input past end of file\n",
       [&](Console& c) {
         // An empty file opens without an error; it is the first read that goes past the end.
         dir.Write("E.TXT", "");
         c.OpenFile("E.TXT", Console::FileMode::kInput);
         c.ReadNumberField();
       }},
      {"error File not found: NONE.TRF\n", [](Console& c) { c.RunProgram("NONE.TRF"); }},
  };
  for (const auto& k : cases) {
    Rig rig(dir.path());
    EXPECT_THROW(k.call(rig.console), ProgramExit);
    EXPECT_EQ(rig.log.str(), k.error);
  }
}

TEST(Files, WindowedRuntimeGoesOnWithNeutralValues) {
  // The headless report never offers to go on; a backend that does gives the neutral value.
  struct GoOn : HeadlessBackend {
    using HeadlessBackend::HeadlessBackend;
    bool ReportError(const std::string&, bool offer) override { return offer; }
  };
  TempFolder dir;
  std::ostringstream log;
  GoOn backend({}, {}, log);
  Console c(backend, {dir.path(), true});
  EXPECT_EQ(c.ReadTextField(), "");
  EXPECT_EQ(c.ReadNumberField(), 0);
  // There is no value to compare here or for RunProgram below: the check is that the call returns
  // instead of throwing.
  c.Locate(0, 0);
  EXPECT_EQ(c.ScreenCharAt(99, 1), 0);
  // A program file that can't be started: the caller goes on with its next step.
  c.RunProgram("NONE.TRF");
}

TEST(Exist, FourCases) {
  TempFolder dir;
  struct Case {
    const char* what;
    // nullopt means that no file is made, while an empty string makes a file of zero bytes.
    std::optional<std::string> content;
    float result;
    bool remains;
  };
  // The literals are split after the hex escapes, since a following letter such as E or a would be
  // read as one more hex digit. The last case has byte 26 at its end to show that only the first
  // byte decides, and its length of 6 keeps the zero byte inside.
  const Case cases[] = {
      {"missing", std::nullopt, 0, false},
      {"zero bytes", std::string(), 0, false},
      {"first byte 26",
       std::string("\x1a"
                   "abc"),
       0, false},
      {"content",
       std::string("\x7f"
                   "ELF\0\x1a",
                   6),
       1, true},
  };
  for (const auto& k : cases) {
    if (k.content) dir.Write("KESTRO.TRF", *k.content);
    Rig rig(dir.path());
    // Starts at a value that is neither result, so a 0 shows that EXIST really set it.
    float EXISTERGBNS = -1;
    EXIST(rig.console, "KESTRO.TRF", EXISTERGBNS);
    EXPECT_EQ(EXISTERGBNS, k.result) << k.what;
    EXPECT_EQ(dir.Has("KESTRO.TRF"), k.remains) << k.what;
    if (k.remains) {
      EXPECT_EQ(dir.Read("KESTRO.TRF"), *k.content) << k.what;
    }
    EXPECT_EQ(rig.log.str(), "") << k.what;
    std::filesystem::remove(dir.path() / "KESTRO.TRF");
  }
}

TEST(Exist, KeepsTheProgramFilesPermissions) {
  TempFolder dir;
  dir.Write("MERIVALT.TRF", "x");
  std::filesystem::permissions(dir.path() / "MERIVALT.TRF", std::filesystem::perms::owner_all);
  Rig rig(dir.path());
  float EXISTERGBNS = 0;
  EXIST(rig.console, "MERIVALT.TRF", EXISTERGBNS);
  EXPECT_EQ(std::filesystem::status(dir.path() / "MERIVALT.TRF").permissions(),
            std::filesystem::perms::owner_all);
}

// Bytes this process has read so far, by every read call; nullopt without the kernel's count.
std::optional<long long> BytesReadSoFar() {
  // The kernel gives lines of a name and a number, such as "rchar: 1234", so reading word by word
  // yields them in pairs.
  std::ifstream in("/proc/self/io");
  for (std::string key; in >> key;) {
    long long value = 0;
    in >> value;
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

TEST(Exist, ReadsAtMostTheFirstByteOfTheProgramFile) {
  TempFolder dir;
  // One byte that counts as content and then 1 MiB of zeros: reading the whole file would go far
  // past the 4096 bytes allowed below.
  const std::string program = "x" + std::string(1 << 20, '\0');
  dir.Write("KESTRO.TRF", program);
  Rig rig(dir.path());
  const auto before = BytesReadSoFar();
  if (!before) GTEST_SKIP() << "no count of bytes read";
  float EXISTERGBNS = 0;
  EXIST(rig.console, "KESTRO.TRF", EXISTERGBNS);
  // The count also takes in its own reading, well under a page.
  EXPECT_LT(*BytesReadSoFar() - *before, 4096);
  EXPECT_EQ(EXISTERGBNS, 1);
  EXPECT_EQ(dir.Read("KESTRO.TRF"), program);
}

TEST(Exist, ProgramFileThatIsRunningIsNeverOpenedForWriting) {
  // Opening a running program's file for writing fails (text file busy).
  TempFolder dir;
  // A real executable is needed, because the system refuses writing with ETXTBSY only while the
  // file is being run.
  std::filesystem::copy_file("/bin/sleep", dir.path() / "KESTRO.TRF");
  std::filesystem::permissions(dir.path() / "KESTRO.TRF", std::filesystem::perms::owner_all);
  const std::string program = (dir.path() / "KESTRO.TRF").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(program.c_str(), "KESTRO.TRF", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto exe = "/proc/" + std::to_string(pid) + "/exe";
  // Until the exec happens the child still runs the test program, and the file could be opened for
  // writing. This waits for the switch, up to 200 times 10 ms, or two seconds.
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    if (std::filesystem::read_symlink(exe, ec) == program) break;
    ::usleep(10'000);
  }
  // Proves the setup first: if the file were not busy, the EXIST check below would show nothing.
  const int busy = ::open(program.c_str(), O_WRONLY);
  EXPECT_EQ(busy, -1);
  EXPECT_EQ(errno, ETXTBSY);
  {
    Rig rig(dir.path());
    float EXISTERGBNS = 0;
    EXIST(rig.console, "KESTRO.TRF", EXISTERGBNS);
    EXPECT_EQ(EXISTERGBNS, 1);
    EXPECT_EQ(rig.log.str(), "");
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Every entry of a folder tree, links with their targets.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = std::filesystem::relative(entry.path(), folder).string();
    // The target is part of the entry, so a link that was replaced by a plain file shows up as a
    // difference. Links to folders are listed but not entered.
    if (entry.is_symlink()) name += " -> " + std::filesystem::read_symlink(entry.path()).string();
    out.push_back(name);
  }
  // Folder order is not defined, so the list is sorted to be compared directly.
  std::sort(out.begin(), out.end());
  return out;
}

// Leaves the file holding the text in double quotes followed by CR LF. The file is replaced at
// CloseFile, not at WriteRecord.
void WriteOneText(Console& c, const std::string& name, const std::string& text) {
  c.OpenFile(name, Console::FileMode::kOutput);
  c.WriteRecord({text});
  c.CloseFile();
}

TEST(Files, WritingALinkReplacesTheFileItNames) {
  TempFolder dir;
  const std::filesystem::path other = dir.path() / "other";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, its target as written
    std::string target;                                      // the file the links lead to
  };
  const Case cases[] = {
      {"relative link in the folder", {{"GAMEA.SAV", "real.sav"}}, "real.sav"},
      {"absolute link to another folder",
       {{"GAMEA.SAV", (other / "GAMEA.SAV").string()}},
       "other/GAMEA.SAV"},
      {"chain of relative links",
       {{"GAMEA.SAV", "sub/one"}, {"sub/one", "../other/two"}, {"other/two", "target.sav"}},
       "other/target.sav"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::filesystem::create_directories(dir.path() / "sub");
    std::filesystem::create_directories(other);
    dir.Write(k.target, "old");
    // A mode unlike the usual 0644, so that a new file made with default permissions would be
    // noticed.
    std::filesystem::permissions(dir.path() / k.target, std::filesystem::perms(0640));
    // A relative target counts from the link's own folder: GAMEA.SAV leads to sub/one, that to
    // other/two, and that to other/target.sav.
    for (const auto& [link, target] : k.links) {
      std::filesystem::create_symlink(target, dir.path() / link);
    }
    const auto before = Entries(dir.path());
    {
      Rig rig(dir.path());
      WriteOneText(rig.console, "GAMEA.SAV", "new");
      EXPECT_EQ(rig.log.str(), "");
    }
    // The same entries as before mean that the links still stand and that no temporary file is
    // left in either folder.
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(dir.Read(k.target), "\"new\"\r\n");
    EXPECT_EQ(std::filesystem::status(dir.path() / k.target).permissions(),
              std::filesystem::perms(0640));
    // The next case makes links of the same names, and create_symlink fails on a name that exists.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::filesystem::remove_all(entry.path());
    }
  }
}

// The temporary name a writer of process `pid` gives GAMEA.SAV first.
std::string TempOf(pid_t pid) {
  return ".GAMEA.SAV." + std::to_string(pid) + ".tmp";
}

TEST(Files, TemporaryFilesOfKilledWritesGoWithTheNextWrite) {
  TempFolder dir;
  dir.Write("GAMEA.SAV", "\"old\"\r\n");
  // Left by a process that has ended, and by the single temporary name of earlier versions.
  const pid_t ended = ::fork();
  // The child is reaped before its number is used below; until then an ended process still holds
  // its number and could pass for a running one.
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  dir.Write(TempOf(ended), "\"ha");
  dir.Write(".GAMEA.SAV.tmp", "\"ha");
  // A writer that is still at work keeps its file.
  const pid_t writing = ::fork();
  if (writing == 0) {
    ::pause();
    ::_exit(0);
  }
  dir.Write(TempOf(writing), "\"half");
  Rig rig(dir.path());
  WriteOneText(rig.console, "GAMEA.SAV", "new");
  // A dot sorts before G, so the running writer's file comes first. The two others must be gone.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{TempOf(writing), "GAMEA.SAV"}));
  EXPECT_EQ(dir.Read("GAMEA.SAV"), "\"new\"\r\n");
  ::kill(writing, SIGKILL);
  ::waitpid(writing, nullptr, 0);
}

TEST(Files, WhatStandsAtATemporaryNameNeitherBlocksNorRedirectsAWrite) {
  TempFolder dir;
  const std::filesystem::path elsewhere = dir.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere / "folder");
  dir.Write("elsewhere/file", "keep");
  dir.Write("GAMEA.SAV", "\"old\"\r\n");
  // The write happens in this process, so its own number gives the names that it will try.
  const std::string self = ".GAMEA.SAV." + std::to_string(::getpid());
  std::filesystem::create_directory(dir.path() / ".GAMEA.SAV.tmp");
  std::filesystem::create_directory(dir.path() / (self + ".tmp"));
  // Numbers 1 and 3 link to a file and 2 to a folder. A write that followed a link would change
  // "keep" or leave something in the folder; one that stopped at a taken name would fail.
  for (int n = 1; n < 4; ++n) {
    std::filesystem::create_symlink(n % 2 ? elsewhere / "file" : elsewhere / "folder",
                                    dir.path() / (self + "-" + std::to_string(n) + ".tmp"));
  }
  const auto before = Entries(dir.path());
  Rig rig(dir.path());
  WriteOneText(rig.console, "GAMEA.SAV", "new");
  EXPECT_EQ(rig.log.str(), "");
  EXPECT_EQ(dir.Read("GAMEA.SAV"), "\"new\"\r\n");
  EXPECT_EQ(Entries(dir.path()), before);
  EXPECT_EQ(dir.Read("elsewhere/file"), "keep");
}

TEST(Files, KillsWhileSavingLeaveTheOldOrTheNewFileAndNoPile) {
  TempFolder dir;
  // Long texts make it likely that a kill lands in the middle of a write, and differing letters
  // and lengths show up any mixture or cut.
  const std::string texts[] = {std::string(200'000, 'a'), std::string(300'000, 'b')};
  {
    Rig rig(dir.path());
    WriteOneText(rig.console, "GAMEA.SAV", texts[0]);
  }
  const std::set<std::string> contents = {"\"" + texts[0] + "\"\r\n", "\"" + texts[1] + "\"\r\n"};
  const std::vector<std::string> settled = {"GAMEA.SAV"};
  // The fixed seed repeats the same delays, 0 to just under 15 ms, on each run; where the kill
  // lands still depends on the machine.
  std::minstd_rand random(7);
  int temp_left = 0;
  for (int kill = 0; kill < 100; ++kill) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Rig rig(dir.path());
      // Has no end condition: the child leaves this loop by the parent's SIGKILL, so it never runs
      // on into the rest of the test.
      for (int i = 0;; ++i) WriteOneText(rig.console, "GAMEA.SAV", texts[i % 2]);
    }
    ::usleep(static_cast<useconds_t>(random() % 15'000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_EQ(contents.count(dir.Read("GAMEA.SAV")), 1u) << "after kill " << kill;
    // At most one temporary file: the killed writer's own, or the one before it when it was
    // killed before its first write; those before went with the later writes.
    const auto entries = Entries(dir.path());
    // The temporary name starts with a dot and so sorts first; the pattern takes one process
    // number and no "-1" style ending.
    const bool one_temp = entries.size() == 2 && entries[1] == "GAMEA.SAV" &&
                          std::regex_match(entries[0], std::regex(R"(\.GAMEA\.SAV\.[0-9]+\.tmp)"));
    ASSERT_TRUE(entries == settled || one_temp) << "after kill " << kill;
    temp_left += one_temp;
  }
  Rig rig(dir.path());
  WriteOneText(rig.console, "GAMEA.SAV", "new");
  EXPECT_EQ(Entries(dir.path()), settled) << temp_left << " kills left a temporary file";
}

// Runs `body` in a child process; the child's exit status is what it returns.
pid_t InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // _exit skips destructors and exit handlers. An ordinary exit path through the test would delete
  // the parent's TempFolder from the child's copy of it.
  if (pid == 0) ::_exit(body());
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by a signal becomes 128 plus its number, for example 137 for SIGKILL, so a crashed child
  // can't pass for a 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Files, WritersOfOneFileAtOnceLeaveOneWholeFileAndNoError) {
  TempFolder dir;
  constexpr int kWriters = 4;
  constexpr int kWrites = 150;
  std::vector<std::string> records;
  for (int w = 0; w < kWriters; ++w) {
    // The exact file bytes of each writer, 20000 letters a up to 35000 letters d, so a file made
    // of two writers' parts matches none of them.
    records.push_back(EncodeRecord({std::string(20'000 + 5'000 * w, static_cast<char>('a' + w))}));
  }
  dir.Write("GAMEA.SAV", records[0]);
  // Reads as the game reads: any read that finds no file, or no whole one, fails the reader.
  std::atomic<bool>* stop = static_cast<std::atomic<bool>*>(
      ::mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
             -1, 0));
  // The flag lies in a shared mapping because fork copies ordinary memory, and the reader would
  // never see the parent's store.
  new (stop) std::atomic<bool>(false);
  const pid_t reader = InChild([&] {
    int reads = 0;
    // The second condition makes the reader look at least once, even if it starts after the
    // writers are done.
    while (!stop->load() || reads == 0) {
      const std::string bytes = dir.Read("GAMEA.SAV");
      if (std::find(records.begin(), records.end(), bytes) == records.end()) return 1;
      ++reads;
    }
    return 0;
  });
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(InChild([&, w] {
      Rig rig(dir.path());
      for (int i = 0; i < kWrites; ++i) {
        rig.console.OpenFile("GAMEA.SAV", Console::FileMode::kOutput);
        rig.console.WriteRecord({std::string(20'000 + 5'000 * w, static_cast<char>('a' + w))});
        rig.console.CloseFile();
      }
      return rig.log.str().empty() ? 0 : 1;
    }));
  }
  // All writers are waited for before the reader is told to stop, so it keeps reading for as long
  // as they write.
  for (pid_t w : writers) EXPECT_EQ(ExitStatus(w), 0) << "a writer was refused";
  stop->store(true);
  EXPECT_EQ(ExitStatus(reader), 0) << "a read found no whole file";
  EXPECT_EQ(std::count(records.begin(), records.end(), dir.Read("GAMEA.SAV")), 1);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"GAMEA.SAV"});
  ::munmap(stop, sizeof(std::atomic<bool>));
}

TEST(Files, NoOneElseCanOpenTheNewFileWhileItIsWritten) {
  // A private old file, written again and again, while another process looks at every name in
  // the folder: none may ever be open to others.
  TempFolder dir;
  dir.Write("GAMEA.SAV", "\"old\"\r\n");
  std::filesystem::permissions(dir.path() / "GAMEA.SAV", std::filesystem::perms(0600));
  // Under this mask, which the child inherits, a file made with default permissions would be 0644,
  // so privacy has to come from the writer itself.
  const mode_t mask = ::umask(022);
  const pid_t writer = InChild([&] {
    Rig rig(dir.path());
    for (int i = 0; i < 2'000; ++i) WriteOneText(rig.console, "GAMEA.SAV", "new");
    return 0;
  });
  int seen = 0;
  bool open_to_others = false;
  // WNOHANG returns 0 while the writer runs; the call that ends the loop also reaps it.
  while (::waitpid(writer, nullptr, WNOHANG) == 0) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      struct stat st {};
      // A temporary name can vanish between the listing and this call, which is normal here and
      // not counted.
      if (::lstat(entry.path().c_str(), &st) != 0) continue;
      ++seen;
      // 077 picks the bits for group and others: 0600 gives 0, while 0644 gives 044 and is caught.
      open_to_others |= (st.st_mode & 077) != 0;
    }
  }
  ::umask(mask);
  // Without at least one file seen, the next check would pass without having tested anything.
  EXPECT_GT(seen, 0);
  EXPECT_FALSE(open_to_others);
  EXPECT_EQ(std::filesystem::status(dir.path() / "GAMEA.SAV").permissions(),
            std::filesystem::perms(0600));
}

}  // namespace
}  // namespace common
