#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace common {

// One field of a record: a text (written quoted) or a number (written in its printed form).
using Field = std::variant<std::string, float>;

// One record: the fields separated by single commas, ended by CR LF.
std::string EncodeRecord(const std::vector<Field>& fields);

// Takes a file's bytes apart field by field, reading them a block at a time as the fields ask
// for them. Byte 26 ends the file wherever it stands.
class RecordReader {
 public:
  // Puts up to `size` of the file's next bytes into `buffer`; gives their count, 0 at the end.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
  explicit RecordReader(Source source);
  explicit RecordReader(std::string_view bytes);

  // The longest text a field may hold, the platform's limit for a string.
  static constexpr std::size_t kMaxText = 32767;

  // No byte left (or only what follows a byte 26).
  bool AtEnd();

  // Both return false when the file was at its end before the field began; the field is then
  // empty text or 0.
  bool ReadTextField(std::string& out);
  bool ReadNumberField(float& out);
  // The text field just read was longer than kMaxText: it reads as empty text, and the next
  // field starts after it.
  bool text_too_long() const { return skip_ != Skip::kNone; }

 private:
  int Peek();
  void Take() { ++pos_; }
  bool IsSeparator(int c) const { return c < 0 || c == ',' || c == '\r' || c == '\n'; }
  void ConsumeSeparator();
  void SkipRestOfTooLongText();

  Source source_;
  std::string buffer_;
  std::string_view data_;  // the bytes at hand
  std::size_t pos_ = 0;
  bool ended_ = false;  // no bytes beyond data_
  // What is left of a text too long to keep.
  enum class Skip { kNone, kQuoted, kUnquoted } skip_ = Skip::kNone;
};

}  // namespace common
