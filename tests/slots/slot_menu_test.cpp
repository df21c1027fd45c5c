// The slot menu: start-up, the frame, the bar, the messages, the hand-over and quitting.
#include <gtest/gtest.h>

#include "tests/slots/merivalt_harness.hpp"
#include "tests/slots/screens.hpp"

namespace slots_test {
namespace {

// Sounded once for each draw of the bar, so counting these events counts the draws.
const std::string kTone = "tone 1000 1";

TEST(SlotMenu, DrawsTheFrameNamesAndOptions) {
  SlotFolder folder("ALICE", "", "CAROL");
  const RunResult run = folder.Run("");
  // With an empty script the bar is drawn once before the input runs out.
  EXPECT_EQ(run.events, (std::vector<std::string>{kTone, "input exhausted"}));
  EXPECT_EQ(run.last().rows, kMenuScreen);
  EXPECT_EQ(run.last().colours, kMenuColours);
}

TEST(SlotMenu, ProgramFileMissingOrEmptyEndsAtOnce) {
  struct Case {
    const char* what;
    // No value leaves the file missing; an empty string creates it with no bytes.
    std::optional<std::string> program_file;
  };
  const Case cases[] = {{"missing", std::nullopt},
                        {"empty", ""},
                        {"end-of-text first",
                         "\x1A"
                         "MV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlotFolder folder;
    folder.Remove("MERIVALT.TRF");
    folder.Remove("GAMEA.SVN");  // never read
    if (c.program_file) folder.Write("MERIVALT.TRF", *c.program_file);
    const RunResult run = folder.Run("ENTER");
    // No tone comes before the end, so the bar was never drawn. Had the name files been read, the
    // missing GAMEA.SVN would have given an error event instead.
    EXPECT_EQ(run.events, std::vector<std::string>{"end"});
    // This tests that the file is absent, since an empty file would still yield a value. In the
    // last two cases the run itself must therefore have deleted it.
    EXPECT_FALSE(folder.Read("MERIVALT.TRF"));
    EXPECT_EQ(run.last().At(1, 1, 80), std::string(80, ' '));
  }
}

TEST(SlotMenu, NameFileMissingOrHoldingNoFieldIsARunTimeError) {
  struct Case {
    const char* file;
    std::optional<std::string> bytes;
    const char* error;
  };
  // A missing file is reported by name. A file with no bytes, or with byte 1A ahead of its text,
  // opens but yields no field, so the error is a different one.
  const Case cases[] = {
      {"GAMEA.SVN", std::nullopt, "error File not found: GAMEA.SVN"},
      {"GAMEB.SVN", std::nullopt, "error File not found: GAMEB.SVN"},
      {"GAMEC.SVN", "", "error Input past end of file"},
      {"GAMEB.SVN", "\x1A\"BOB\"\r\n", "error Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SlotFolder folder("ALICE", "BOB", "CAROL");
    folder.Remove(c.file);
    if (c.bytes) folder.Write(c.file, *c.bytes);
    const RunResult run = folder.Run("ENTER");
    // The error is the sole event: the names are read before the bar is first drawn, so no tone
    // precedes it.
    EXPECT_EQ(run.events, std::vector<std::string>{c.error});
    EXPECT_FALSE(folder.Read("AKTIV.GME"));
  }
}

TEST(SlotMenu, BarCyclesBothWaysAndTonesAtEachDraw) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<int> rows;  // the bar after each key
  };
  // The bar has six stops, rows 5, 10, 15, 18, 19 and 20, and starts at 5. Six keys in one
  // direction come full circle, and the last case turns back across the wrap.
  const Case cases[] = {
      {{"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN"}, {10, 15, 18, 19, 20, 5}},
      {{"UP", "UP", "UP", "UP", "UP", "UP"}, {20, 19, 18, 15, 10, 5}},
      {{"UP", "DOWN", "DOWN", "UP"}, {20, 5, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    SlotFolder folder("ALICE", "", "CAROL");
    const RunResult run = folder.Run(SnapAfterEach(c.keys));
    // The extra frame is the final screen that follows the last SNAP.
    ASSERT_EQ(run.frames.size(), c.rows.size() + 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(run.frames[i].BarRows(), std::vector<int>{c.rows[i]}) << "after key " << i + 1;
    }
    // The one added is the draw at start-up, before any key.
    EXPECT_EQ(run.CountEvent(kTone), static_cast<int>(c.rows.size()) + 1);
  }
}

TEST(SlotMenu, OtherKeysDoNothingAndAMessageStaysUntilTheNextMenuKey) {
  SlotFolder folder;  // every slot free
  const RunResult run =
      folder.Run("ENTER SNAP \"82xQ \" ESC F1 LEFT RIGHT TAB BS KEY:0 KEY:200 SNAP DOWN SNAP");
  // In order: after the refused ENTER, after the ignored keys, after DOWN, and the final screen.
  ASSERT_EQ(run.frames.size(), 4u);
  // Both frames must pass the same checks, which shows that the ignored keys left message and bar
  // alone.
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const Frame& f = run.frames[static_cast<std::size_t>(i)];
    // The message takes 22 columns, 20 to 41, and 12 blanks fill the rest of the 34.
    EXPECT_EQ(f.At(21, 20, 34), "THERE IS NO GAME SAVED            ");
    for (int column = 20; column < 42; ++column) EXPECT_EQ(f.ColourAt(21, column), kMessageColour);
    EXPECT_EQ(f.BarRows(), std::vector<int>{5});
  }
  // The message was shown once, with one redraw of the bar; the ignored keys sounded nothing.
  EXPECT_EQ(run.events, (std::vector<std::string>{kTone, kTone, kTone, "input exhausted"}));
  EXPECT_EQ(run.frames[2].At(21, 20, 34), std::string(34, ' '));
  EXPECT_EQ(run.frames[2].BarRows(), std::vector<int>{10});
  EXPECT_EQ(run.frames[2].rows[0], kMenuScreen[0]);  // the frame is never touched
}

TEST(SlotMenu, RefusalMessages) {
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    const char* keys;
    int bar;
    const char* message;
  };
  // A free slot cannot be played, elimination is refused while no slot is taken, and registering
  // is refused when all three are. Four UPs from row 5 pass 20, 19 and 18 to reach slot C in row
  // 15.
  const Case cases[] = {
      {"", "", "", "ENTER", 5, "THERE IS NO GAME SAVED"},
      {"ALICE", "", "CAROL", "DOWN ENTER", 10, "THERE IS NO GAME SAVED"},
      {"", "", "", "UP UP UP UP ENTER", 15, "THERE IS NO GAME SAVED"},
      {"", "", "", "UP UP ENTER", 19, "YOU DON'T NEED ELIMINATION MODE"},
      {"ALICE", "BOB", "CAROL", "DOWN DOWN DOWN ENTER", 18, "YOU CAN'T SAVE MORE GAMES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SlotFolder folder(c.a, c.b, c.c);
    const auto before = folder.Snapshot();
    const RunResult run = folder.Run(c.keys);
    const std::string message = c.message;
    // One column more than the message is compared, so a longer text left behind it would be
    // noticed.
    EXPECT_EQ(run.last().At(21, 20, static_cast<int>(message.size()) + 1), message + " ");
    EXPECT_EQ(run.last().ColourAt(21, 20), kMessageColour);
    EXPECT_EQ(run.last().BarRows(), std::vector<int>{c.bar});
    EXPECT_EQ(run.events.back(), "input exhausted");
    // The last event is the input running out, so the redraw's tone has to be the one before it.
    EXPECT_EQ(run.events[run.events.size() - 2], kTone);  // the bar drawn again
    EXPECT_EQ(folder.Snapshot(), before);
  }
}

TEST(SlotMenu, ChoosingASlotWritesTheActiveSlotAndStartsTheGame) {
  struct Case {
    const char* keys;
    const char* active;
  };
  const Case cases[] = {
      {"ENTER", "GAMEA"}, {"DOWN ENTER", "GAMEB"}, {"UP UP UP UP ENTER", "GAMEC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    SlotFolder folder("ALICE", "BOB", "CAROL");
    // The old content is longer than the new record, so a write that failed to truncate would
    // leave a tail behind.
    folder.Write("AKTIV.GME", "\"GAMEA\"\r\nleft over from an older run\r\n");
    folder.Write("GAMEC.SAV", "\"\x05\"\r\n1,2,3\r\n");
    const RunResult run = folder.Run(c.keys);
    EXPECT_EQ(run.events.back(), "run KESTRO.TRF");
    EXPECT_EQ(folder.Read("AKTIV.GME"), TextRecordOf(c.active));
    // Two quotation marks, five letters, a carriage return and a line feed make 9 bytes.
    EXPECT_EQ(folder.Read("AKTIV.GME")->size(), 9u);
    EXPECT_EQ(folder.Read("GAMEC.SAV"), "\"\x05\"\r\n1,2,3\r\n");
  }
}

TEST(SlotMenu, GameProgramMissingIsARunTimeErrorAfterTheActiveSlotIsWritten) {
  SlotFolder folder("ALICE", "BOB", "CAROL");
  folder.Remove("KESTRO.TRF");
  const RunResult run = folder.Run("DOWN ENTER");
  // The tones are those of start-up and DOWN; choosing the slot sounds none before the hand-over
  // fails.
  EXPECT_EQ(run.events,
            (std::vector<std::string>{kTone, kTone, "error File not found: KESTRO.TRF"}));
  // The record is already written when the error comes, so it stays in the folder.
  EXPECT_EQ(folder.Read("AKTIV.GME"), TextRecordOf("GAMEB"));
}

TEST(SlotMenu, QuitClearsTheScreenAndEnds) {
  SlotFolder folder("ALICE", "", "CAROL");
  const auto before = folder.Snapshot();
  // One UP from slot A wraps round to row 20, the quit option.
  const RunResult run = folder.Run("UP ENTER");
  EXPECT_EQ(run.events, (std::vector<std::string>{kTone, kTone, "end"}));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.last().At(row, 1, 80), std::string(80, ' ')) << row;
    // The cleared cells must carry the menu's colour 10 across all 80 columns, not just be blank.
    EXPECT_EQ(run.last().colours[static_cast<std::size_t>(row - 1)], std::string(80, kMenuColour));
  }
  EXPECT_EQ(folder.Snapshot(), before);
}

}  // namespace
}  // namespace slots_test
