#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/backend.hpp"
#include "common/files.hpp"
#include "common/screen.hpp"
#include "common/text_record.hpp"

namespace common {

// The clock's step: ticks of 1/18.2 s, as tone durations are given.
inline constexpr double kTicksPerSecond = 18.2;
// The PC timer's input clock, which quantises tone frequencies.
inline constexpr double kPitClockHz = 1193182.0;

// The console services as the three programs call them. Everything here behaves the same on
// every backend; the backend only shows, reads keys, sounds and tells the time.
class Console {
 public:
  struct Options {
    std::filesystem::path folder = ".";
    // The windowed build's runtime: "Press any key to continue" at the end, and run-time errors
    // offer to go on with the next step.
    bool windowed_runtime = false;
  };

  Console(Backend& backend, Options options);

  // Screen.
  void ClearScreen();
  void Locate(int row, int column);
  void SetColour(int fg, int bg);
  // Code page 437 bytes at the cursor in the current colours.
  void PrintText(std::string_view bytes, bool line_end);
  void PrintNumber(float value, bool line_end);
  int ScreenCharAt(int row, int column);
  const CharacterScreen& screen() const { return screen_; }

  // Keyboard. PollKey gives "" (no key), one character, or the zero byte and a scan code.
  std::string PollKey();
  // Waits for a key and gives its first character (the zero byte for a key without one).
  std::string WaitKey();
  // Prompt, "? ", the echoed line (Backspace edits) up to Enter, then a line end.
  std::string ReadLine(std::string_view prompt);
  // The same for a number; an answer that is no number asks the same question again.
  float ReadLineNumber(std::string_view prompt);
  // Function key n (1 = F1) then delivers text through PollKey and WaitKey.
  void BindFunctionKey(int key, std::string text);

  // Sound and time.
  void PlayTone(float hz, float ticks);
  void Beep();
  void Pause(int milliseconds);
  float TimeOfDay();
  std::int16_t TickCount();
  float RandomNumber();

  // File 1 of the program folder.
  enum class FileMode { kInput, kOutput, kAppend };
  void OpenFile(const std::string& name, FileMode mode);
  // Reports, as an open for output would, when the file can't be written; true when it can.
  bool CanWrite(const std::string& name);
  bool FileAtEnd();
  std::string ReadTextField();
  float ReadNumberField();
  void WriteRecord(const std::vector<Field>& fields);
  void CloseFile();
  void CloseAllFiles() { CloseFile(); }
  void DeleteFile(const std::string& name);
  const ProgramFolder& folder() const { return folder_; }

  // Starts the named program file of the folder and ends this one. Returns only when the file
  // can't be started and the windowed runtime's player chose to go on with the next step.
  void RunProgram(const std::string& name);
  // Closes the files and ends (the windowed runtime first shows its end prompt).
  [[noreturn]] void EndProgram();
  // The platform's run-time error report. Returns only when the windowed runtime's player
  // chose to go on; the caller then carries on with a neutral value.
  void RuntimeError(const std::string& text);

  Backend& backend() { return backend_; }
  bool windowed_runtime() const { return options_.windowed_runtime; }

  // Puts the console back as a freshly started program finds it, with that program's runtime.
  // The screen's content stays: a program started by another sees what was left on it.
  void ResetForNextProgram(bool windowed_runtime);

 private:
  void PresentIfChanged();
  std::optional<KeyEvent> ExpandKey(std::optional<KeyEvent> key);
  std::string KeyText(const KeyEvent& key);
  bool CheckCell(int row, int column);

  Backend& backend_;
  Options options_;
  ProgramFolder folder_;
  CharacterScreen screen_;
  std::uint64_t presented_version_ = ~std::uint64_t{0};
  std::uint64_t polled_version_ = ~std::uint64_t{0};
  bool sounded_since_poll_ = true;
  std::map<int, std::string> bindings_;
  std::deque<std::uint8_t> typed_ahead_;  // the rest of a function key's text
  std::uint32_t random_state_ = 0x50000;

  struct OpenFileState {
    std::string name;
    FileMode mode;
    std::string bytes;  // what will be written
    bool written = false;
    std::optional<ProgramFolder::InputFile> input;
    std::uint64_t offset = 0;  // of the next block the reader takes
    std::unique_ptr<RecordReader> reader;
  };
  RecordReader* Reader();
  std::optional<OpenFileState> file_;
};

}  // namespace common
