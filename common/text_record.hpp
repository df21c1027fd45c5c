#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace common {

// One field of a record: a text (written quoted) or a number (written in its printed form).
using Field = std::variant<std::string, float>;

// One record: the fields separated by single commas, ended by CR LF.
std::string EncodeRecord(const std::vector<Field>& fields);

// Takes a file's bytes apart field by field. Byte 26 ends the file wherever it stands.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes);

  // No byte left (or only what follows a byte 26).
  bool AtEnd() const { return pos_ >= data_.size(); }

  // Both return false when the file was at its end before the field began; the field is then
  // empty text or 0.
  bool ReadTextField(std::string& out);
  bool ReadNumberField(float& out);

 private:
  bool IsSeparator(std::size_t i) const;
  void ConsumeSeparator();

  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace common
