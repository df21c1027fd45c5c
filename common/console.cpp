/*
 * Turns a program's screen, keyboard, sound, clock and file requests into work on a character
 * screen, a program folder and a Backend. Printing changes the screen in memory; it goes to the
 * backend when its version differs from the one last presented, before waits, tones, errors and
 * endings. Keys come back through function-key bindings, whose remaining text is queued and read
 * before the backend is asked again. One file can be open at a time, and what is written to it
 * stays in memory until it is closed. Programs end by a thrown ProgramExit, and a run-time error
 * returns to its caller only if the player chose to continue.
 */
#include "common/console.hpp"

#include <cmath>

#include "common/number.hpp"
#include "common/program_exit.hpp"

namespace common {
namespace {

constexpr char kIllegalFunctionCall[] = "Illegal function call";
constexpr char kBadFileNumber[] = "Bad file number";
constexpr char kInputPastEnd[] = "Input past end of file";
constexpr char kOutOfStringSpace[] = "Out of string space";

// Unsigned, so that a code page 437 character such as 130 isn't taken for a negative number and
// dropped as a control code.
std::uint8_t FirstByte(const std::string& s) {
  return static_cast<std::uint8_t>(s[0]);
}

}  // namespace

// folder_ reads options_, not the parameter, which has been moved from by then; options_ must
// therefore stay declared before folder_.
Console::Console(Backend& backend, Options options)
    : backend_(backend), options_(std::move(options)), folder_(options_.folder) {}

// What the last program left on the screen stays; colours, cursor, bindings and the random
// sequence start afresh. Records still held for an open file are dropped, not written.
void Console::ResetForNextProgram(bool windowed_runtime) {
  options_.windowed_runtime = windowed_runtime;
  random_state_ = 0x50000;
  file_.reset();
  bindings_.clear();
  typed_ahead_.clear();
  screen_.SetColours(7, 0);
  screen_.MoveCursor(1, 1);
}

// ---- screen ----

void Console::ClearScreen() {
  screen_.Clear();
}

bool Console::CheckCell(int row, int column) {
  if (row >= 1 && row <= kRows && column >= 1 && column <= kColumns) return true;
  RuntimeError(kIllegalFunctionCall);
  return false;
}

void Console::Locate(int row, int column) {
  if (CheckCell(row, column)) screen_.MoveCursor(row, column);
}

void Console::SetColour(int fg, int bg) {
  // Foregrounds 16 to 31 are the blinking forms of 0 to 15: 20 is a blinking 4.
  if (fg < 0 || fg > 31 || bg < 0 || bg > 7) {
    RuntimeError(kIllegalFunctionCall);
    return;
  }
  screen_.SetColours(fg, bg);
}

void Console::PrintText(std::string_view bytes, bool line_end) {
  screen_.Print(bytes, line_end);
}

void Console::PrintNumber(float value, bool line_end) {
  screen_.Print(PrintedNumber(value), line_end);
}

int Console::ScreenCharAt(int row, int column) {
  if (!CheckCell(row, column)) return 0;
  return screen_.At(row, column).ch;
}

// ---- keyboard ----

void Console::PresentIfChanged() {
  if (screen_.version() != presented_version_) {
    backend_.Present(screen_);
    presented_version_ = screen_.version();
  }
}

// A key bound to "AB" returns A at once and queues B for the next read. A key bound to empty text
// is swallowed, and an unbound one passes unchanged.
std::optional<KeyEvent> Console::ExpandKey(std::optional<KeyEvent> key) {
  if (key && !key->has_char && key->code >= kScanF1 && key->code < kScanF1 + 10) {
    const auto it = bindings_.find(key->code - kScanF1 + 1);
    if (it != bindings_.end()) {
      if (it->second.empty()) return std::nullopt;
      for (std::size_t i = 1; i < it->second.size(); ++i) {
        typed_ahead_.push_back(static_cast<std::uint8_t>(it->second[i]));
      }
      return KeyEvent::Char(static_cast<std::uint8_t>(it->second[0]));
    }
  }
  return key;
}

// A character key gives one byte; another gives a zero and its scan code, so cursor up is 0, 72.
std::string Console::KeyText(const KeyEvent& key) {
  if (key.has_char) return std::string(1, static_cast<char>(key.code));
  return std::string{'\0', static_cast<char>(key.code)};
}

std::string Console::PollKey() {
  if (!typed_ahead_.empty()) {
    const auto c = typed_ahead_.front();
    typed_ahead_.pop_front();
    return std::string(1, static_cast<char>(c));
  }
  PresentIfChanged();
  // Nothing the program can see changes before the next clock step unless a key arrives, so
  // a poll that follows a quiet poll may wait for one of the two.
  const bool quiet = screen_.version() == polled_version_ && !sounded_since_poll_;
  // Updated after the comparison above, or every poll would look quiet and might idle.
  polled_version_ = screen_.version();
  sounded_since_poll_ = false;
  const auto key = ExpandKey(backend_.PollKey(quiet));
  return key ? KeyText(*key) : std::string();
}

std::string Console::WaitKey() {
  if (!typed_ahead_.empty()) {
    const auto c = typed_ahead_.front();
    typed_ahead_.pop_front();
    return std::string(1, static_cast<char>(c));
  }
  for (;;) {
    PresentIfChanged();
    const auto key = ExpandKey(backend_.WaitKey());
    // Keys without a character become a single zero here, so the result is never empty and
    // ReadLine() can ignore them.
    if (key) return key->has_char ? KeyText(*key) : std::string(1, '\0');
  }
}

std::string Console::ReadLine(std::string_view prompt) {
  screen_.Print(prompt, false);
  screen_.Print("? ", false);
  std::string line;
  for (;;) {
    const std::string key = WaitKey();
    const auto c = FirstByte(key);
    if (c == 13) break;
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        // After a character in the last column the cursor hasn't moved past it, so that column
        // itself is erased; otherwise it is the one to the left. The blank moves the cursor on,
        // hence the second move back.
        const int column = screen_.wrap_pending() ? kColumns : screen_.cursor_column() - 1;
        screen_.MoveCursor(screen_.cursor_row(), column);
        screen_.Print(" ", false);
        screen_.MoveCursor(screen_.cursor_row(), column);
      }
      continue;
    }
    if (c < 32 || c == 127) continue;
    // The echo stops at the screen's edge: no wrap, no scroll.
    if (screen_.wrap_pending()) continue;
    line.push_back(static_cast<char>(c));
    screen_.Print(key.substr(0, 1), false);
  }
  screen_.Print("", true);
  return line;
}

float Console::ReadLineNumber(std::string_view prompt) {
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  for (;;) {
    const std::string line = ReadLine(prompt);
    std::string_view text = line;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const ParsedNumber number = ParseNumberPrefix(text);
    // An empty answer is accepted. "12" uses both its characters and passes; "12a" uses two of
    // three and is asked again.
    if (text.empty() || (number.digits && number.used == text.size())) return number.value;
    // Ask again in the same place, over the refused answer.
    screen_.MoveCursor(row, column);
    // The 2 is for the "? ". Prompt "Age" with answer "12a" blanks 8 cells; from column 75 of 80
    // it would be at most 6, so that the blanks don't wrap.
    const std::size_t used = prompt.size() + 2 + line.size();
    screen_.Print(std::string(std::min<std::size_t>(used, kColumns - column + 1), ' '), false);
    screen_.MoveCursor(row, column);
  }
}

void Console::BindFunctionKey(int key, std::string text) {
  if (key < 1 || key > 10) {
    RuntimeError(kIllegalFunctionCall);
    return;
  }
  bindings_[key] = std::move(text);
}

// ---- sound and time ----

void Console::PlayTone(float hz, float ticks) {
  // Written as negated ranges so that NaN, which fails every comparison, is refused too.
  if (!(hz >= 37 && hz <= 32767) || !(ticks >= 0 && ticks <= 65535)) {
    RuntimeError(kIllegalFunctionCall);
    return;
  }
  // Set even for a tone of zero ticks, so the next poll doesn't idle.
  sounded_since_poll_ = true;
  if (ticks == 0) return;
  PresentIfChanged();
  backend_.Tone(hz, ticks);
}

void Console::Beep() {
  sounded_since_poll_ = true;
  PresentIfChanged();
  backend_.Beep();
}

void Console::Pause(int milliseconds) {
  PresentIfChanged();
  // Widened before multiplying: over 2,147,483 milliseconds the product no longer fits 32 bits.
  backend_.Sleep(std::int64_t{milliseconds} * 1000);
}

float Console::TimeOfDay() {
  // 18.2 ticks a second in whole numbers: 1,000,000 microseconds make 18 ticks, the fraction
  // dropped.
  const std::int64_t ticks = backend_.NowMicros() * 182 / 10'000'000;
  return static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond);
}

std::int16_t Console::TickCount() {
  const std::int64_t ticks = backend_.NowMicros() * 182 / 10'000'000;
  // Keeps the low 16 bits as a signed number: an hour is 65520 ticks, returned as -16.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(ticks & 0xFFFF));
}

float Console::RandomNumber() {
  // A fixed linear congruential sequence over 24 bits, never seeded.
  random_state_ = (random_state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  // Dividing by 2^24 keeps the result from 0 to below 1. From the reset state 0x50000 the first is
  // 11837123 / 16777216, about 0.70555.
  return static_cast<float>(random_state_) / 16777216.0f;
}

// ---- files ----

void Console::OpenFile(const std::string& name, FileMode mode) {
  if (file_) {
    RuntimeError("File already open");
    return;
  }
  std::optional<ProgramFolder::InputFile> input;
  if (mode == FileMode::kInput) {
    auto opened = folder_.OpenForReading(name);
    if (!opened.file) {
      RuntimeError(opened.error);
      return;
    }
    input = std::move(opened.file);
  } else {
    // Refused here as an open for writing would be, though the file is written only at close.
    if (!CanWrite(name)) return;
    // Created now, because an append that writes nothing never reaches the write in CloseFile().
    if (mode == FileMode::kAppend) {
      if (auto err = folder_.CreateIfMissing(name)) {
        RuntimeError(*err);
        return;
      }
    }
  }
  file_.emplace(OpenFileState{name, mode, std::string(), false, std::move(input), 0, nullptr});
}

bool Console::CanWrite(const std::string& name) {
  if (auto err = folder_.CheckWritable(name)) {
    RuntimeError(*err);
    return false;
  }
  return true;
}

RecordReader* Console::Reader() {
  if (!file_ || !file_->input) return nullptr;
  if (!file_->reader) {
    OpenFileState& file = *file_;
    // The reader refers to the state inside file_, so it mustn't be read from once that state has
    // been moved out.
    file.reader = std::make_unique<RecordReader>([&file](char* buffer, std::size_t size) {
      const std::size_t n = file.input->ReadAt(file.offset, buffer, size);
      file.offset += n;
      return n;
    });
  }
  return file_->reader.get();
}

bool Console::FileAtEnd() {
  if (!file_ || !file_->input) {
    RuntimeError(kBadFileNumber);
    // True, so that a loop reading until the end stops if the player continues.
    return true;
  }
  // Before the first field only the first byte counts: none, or the end-of-text mark 26.
  if (!file_->reader) {
    const auto first = file_->input->FirstByte();
    return !first || *first == 26;
  }
  return file_->reader->AtEnd();
}

std::string Console::ReadTextField() {
  std::string out;
  RecordReader* reader = Reader();
  if (!reader) {
    RuntimeError(kBadFileNumber);
    return out;
  }
  if (!reader->ReadTextField(out)) {
    RuntimeError(kInputPastEnd);
  } else if (reader->text_too_long()) {
    RuntimeError(kOutOfStringSpace);
  }
  return out;
}

float Console::ReadNumberField() {
  float out = 0;
  RecordReader* reader = Reader();
  if (!reader) {
    RuntimeError(kBadFileNumber);
    return 0;
  }
  if (!reader->ReadNumberField(out)) RuntimeError(kInputPastEnd);
  return out;
}

void Console::WriteRecord(const std::vector<Field>& fields) {
  if (!file_ || file_->mode == FileMode::kInput) {
    RuntimeError(kBadFileNumber);
    return;
  }
  // Memory only; an error that ends the program loses these bytes.
  file_->bytes += EncodeRecord(fields);
  file_->written = true;
}

void Console::CloseFile() {
  if (!file_) return;
  // Taken out first, so the file counts as closed even when the write fails and RuntimeError()
  // throws.
  OpenFileState state = std::move(*file_);
  file_.reset();
  // An append that wrote nothing leaves the file alone; an output file is always written.
  if (state.mode == FileMode::kInput || (state.mode == FileMode::kAppend && !state.written)) return;
  // The file is written whole at its close, replacing the old one in one step; what an append
  // adds follows what the file held.
  if (auto err = folder_.Replace(state.name, state.bytes, state.mode == FileMode::kAppend)) {
    RuntimeError(*err);
  }
}

void Console::DeleteFile(const std::string& name) {
  if (auto err = folder_.Delete(name)) RuntimeError(*err);
}

// ---- ending ----

void Console::RunProgram(const std::string& name) {
  // Runs before the name is checked, so a refused name doesn't undo it.
  CloseAllFiles();
  if (auto err = folder_.CheckProgram(name)) {
    RuntimeError(*err);
    return;
  }
  PresentIfChanged();
  throw ProgramExit{ProgramExit::Kind::kRun, name, 0};
}

void Console::EndProgram() {
  CloseAllFiles();
  if (options_.windowed_runtime) {
    screen_.MoveCursor(kRows, 1);
    screen_.Print("Press any key to continue", false);
    PresentIfChanged();
    backend_.DropPendingKeys();
    // WaitKey() takes queued binding text first, which would otherwise answer the prompt unseen.
    typed_ahead_.clear();
    WaitKey();
  }
  PresentIfChanged();
  throw ProgramExit{ProgramExit::Kind::kEnd, "", 0};
}

// Returns only when the player continues, so callers must go on to a harmless result. Otherwise
// the open file's unwritten records are discarded and the program ends with code 1.
void Console::RuntimeError(const std::string& text) {
  PresentIfChanged();
  if (backend_.ReportError(text, options_.windowed_runtime)) return;
  file_.reset();
  throw ProgramExit{ProgramExit::Kind::kError, "", 1};
}

}  // namespace common
