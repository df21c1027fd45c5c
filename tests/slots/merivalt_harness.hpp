#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slots_test {

// One screen as the headless runner wrote it.
struct Frame {
  std::string stamp;
  std::vector<std::string> rows;     // 25 rows, UTF-8 as written
  std::vector<std::string> colours;  // 25 rows of foreground digits
  // `length` code page 437 bytes from (row, column), counted from 1.
  std::string At(int row, int column, int length) const;
  char ColourAt(int row, int column) const;
  // The rows whose columns 10 and 11 hold the bar.
  std::vector<int> BarRows() const;
};

struct RunResult {
  std::vector<std::string> events;  // every line that is not part of a frame
  std::vector<Frame> frames;        // each SNAP, then the final frame
  const Frame& last() const { return frames.back(); }
  int CountEvent(std::string_view line) const;
};

// A program folder holding the manager's file and three name files.
class SlotFolder {
 public:
  SlotFolder(std::string_view a = "", std::string_view b = "", std::string_view c = "");
  ~SlotFolder();
  SlotFolder(const SlotFolder&) = delete;
  SlotFolder& operator=(const SlotFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, std::string_view bytes) const;
  void Remove(const std::string& name) const;
  std::optional<std::string> Read(const std::string& name) const;
  // Every file of the folder with its bytes, to show what a run left alone.
  std::vector<std::pair<std::string, std::string>> Snapshot() const;

  // Runs the manager with a key script.
  RunResult Run(std::string_view keys) const;

 private:
  std::filesystem::path path_;
};

// The keys with a SNAP after each one.
std::string SnapAfterEach(const std::vector<std::string>& keys);

// A file holding one record of one text field.
std::string TextRecordOf(std::string_view text);

inline constexpr std::string_view kBar = "\xDB\xDB";
inline constexpr char kMenuColour = 'a';     // 10
inline constexpr char kFrameColour = 'e';    // 14
inline constexpr char kMessageColour = 'u';  // 30, blinking 14

}  // namespace slots_test
