// The headless runner over a small program of the test suite: draws, echoes keys, hands over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/backends/headless_run.hpp"

namespace common {
namespace {

// Checks the headless runner from end to end: a key script goes in, and the lines that come out,
// from frames and tones to the way the run stopped, are compared by index. RunScript runs one
// entry of Programs() in a temporary folder and returns the output, which Lines splits. Echo polls
// for keys and Next blocks for one, so both ways of reading input are covered.
void Echo(Console& c) {
  c.SetColour(20, 0);
  c.Locate(1, 1);
  c.PrintText("ECHO \x05", true);
  c.SetColour(7, 0);
  for (;;) {
    std::string k = c.PollKey();
    if (k.empty()) continue;
    // EndProgram and RunProgram leave by exception, so ESC and R are not echoed, while T goes on
    // to show its code, 84, after the tone.
    if (k == "\x1b") c.EndProgram();
    if (k == "R") c.RunProgram("NEXT.TRF");
    if (k == "T") c.PlayTone(440, 9.1f);
    c.Locate(2, 1);
    // A two-byte key prints as minus its second byte, UP as -72; the casts keep one-byte codes
    // above 127 positive.
    c.PrintNumber(
        k.size() == 2 ? -static_cast<unsigned char>(k[1]) : static_cast<unsigned char>(k[0]),
        false);
  }
}

void Next(Console& c) {
  c.Locate(3, 1);
  c.PrintText("NEXT", false);
  c.WaitKey();
  c.EndProgram();
}

std::vector<HeadlessProgram> Programs() {
  return {{"echo", "ECHO.TRF", Echo, false},
          {"next", "NEXT.TRF", Next, false},
          {"echo-window", "ECHO.TRF", Echo, true}};
}

std::string RunScript(const std::string& program, const std::string& keys, bool chain = false,
                      std::int64_t idle_ms = 1000) {
  std::ostringstream out;
  HeadlessRunOptions options;
  char folder[] = "/tmp/kestro-replay-XXXXXX";
  options.folder = ::mkdtemp(folder);
  std::ofstream(options.folder / "NEXT.TRF") << "program";
  options.chain = chain;
  options.idle_ms = idle_ms;
  std::string error;
  auto script = ParseKeyScript(keys, &error);
  EXPECT_TRUE(script) << error;
  EXPECT_TRUE(RunHeadless(Programs(), program, *script, options, out));
  std::filesystem::remove_all(options.folder);
  return out.str();
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Replay, FrameLayoutSnapAndEnd) {
  const auto lines = Lines(RunScript("echo", "UP SNAP \"Ä\" # a comment\n \"T\" ESC"));
  EXPECT_EQ(lines[2].substr(0, 5), "-72  ");
  // SNAP, then the tone, the end, and the closing frame.
  ASSERT_EQ(lines.size(), 2u * (1 + 25 + 1 + 25) + 2);
  EXPECT_EQ(lines[0], "screen 12:00:00.000");
  EXPECT_EQ(lines[1].substr(0, 10), "ECHO \u2663  ");
  EXPECT_EQ(lines[26], "colours");
  // One sign per cell: the six cells of the heading have colour 20, written as k when a stands for
  // 10.
  EXPECT_EQ(lines[27].substr(0, 8), "kkkkkk77");
  EXPECT_EQ(lines[52], "tone 440 9.1");
  EXPECT_EQ(lines[53], "end");
  // 9.1 ticks at 18.2 a second move the clock by half a second.
  EXPECT_EQ(lines[54], "screen 12:00:00.500");
  EXPECT_EQ(lines[56].substr(0, 5), " 84  ");  // the last key echoed: "T"
}

TEST(Replay, VirtualClockCountsPollsWaitsAndTones) {
  // Two polls find the keys at once; WAIT:1000 then passes in empty polls of 1 ms each.
  const auto lines = Lines(RunScript("echo", "\"a\" WAIT:1000 SNAP \"T\" ESC"));
  EXPECT_EQ(lines[0], "screen 12:00:01.000");
  const auto end = Lines(RunScript("echo", "\"TT\" ESC"));
  EXPECT_EQ(end[3], "screen 12:00:01.000");
}

TEST(Replay, EndsWhenTheScriptRunsOut) {
  // After the last key, 250 empty polls of 1 ms use up idle_ms; the blocking wait below stops at
  // once, with the clock still at zero.
  const auto polled = Lines(RunScript("echo", "\"a\"", false, 250));
  EXPECT_EQ(polled[0], "input exhausted");
  EXPECT_EQ(polled[1], "screen 12:00:00.250");
  const auto waited = Lines(RunScript("next", ""));
  EXPECT_EQ(waited[0], "input exhausted");
  EXPECT_EQ(waited[1], "screen 12:00:00.000");
}

TEST(Replay, HandOverEndsOrChains) {
  EXPECT_EQ(Lines(RunScript("echo", "\"R\""))[0], "run NEXT.TRF");
  // R hands over, and x is left in the script for the WaitKey of Next.
  const auto chained = Lines(RunScript("echo", "\"Rx\"", true));
  EXPECT_EQ(chained[0], "run NEXT.TRF");
  EXPECT_EQ(chained[1], "end");
  EXPECT_EQ(chained[5].substr(0, 4), "NEXT");  // same console: the screen stays
}

TEST(Replay, WindowedRuntimeShowsItsEndPrompt) {
  const auto lines = Lines(RunScript("echo-window", "ESC \"k\""));
  EXPECT_EQ(lines[0], "end");
  EXPECT_EQ(lines[26].substr(0, 25), "Press any key to continue");
}

TEST(Replay, KeyScriptErrors) {
  std::string error;
  EXPECT_FALSE(ParseKeyScript("UP JUMP", &error));
  EXPECT_EQ(error, "unknown key script token: JUMP");
  EXPECT_FALSE(ParseKeyScript("\"open", &error));
  EXPECT_FALSE(ParseKeyScript("KEY:256", &error));
  EXPECT_FALSE(ParseKeyScript("\"\u20ac\"", &error));
  auto ok = ParseKeyScript("KEY:0 KEY:255 WAIT:5 SNAP TAB BS ENTER F1 LEFT DOWN", &error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 10u);
}

}  // namespace
}  // namespace common
