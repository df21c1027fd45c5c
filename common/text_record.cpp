/*
 * Writes fields as one comma-separated line and reads such bytes back a field at a time. Both read
 * methods share one position, which they move past the field and usually its separator, so the
 * caller must ask for text or number in file order. Commas and line ends separate alike, so a
 * record's end is not reported.
 */
#include "common/text_record.hpp"

#include "common/number.hpp"

namespace common {

std::string EncodeRecord(const std::vector<Field>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    if (const auto* text = std::get_if<std::string>(&fields[i])) {
      out += '"' + *text + '"';
    } else {
      out += NumberDigits(std::get<float>(fields[i]));
    }
  }
  return out + "\r\n";
}

// The reader keeps only a view, so the bytes must outlive it.
RecordReader::RecordReader(std::string_view bytes) : data_(bytes) {
  const auto eof = data_.find('\x1a');
  if (eof != std::string_view::npos) data_ = data_.substr(0, eof);
}

bool RecordReader::IsSeparator(std::size_t i) const {
  // The end counts as a separator, which lets the skipping loops stop there without a bounds
  // check.
  return i >= data_.size() || data_[i] == ',' || data_[i] == '\r' || data_[i] == '\n';
}

void RecordReader::ConsumeSeparator() {
  if (pos_ >= data_.size()) return;
  const char c = data_[pos_++];
  // CR LF or LF CR is one separator; two equal bytes are two, with an empty field between.
  if (pos_ < data_.size() &&
      ((c == '\r' && data_[pos_] == '\n') || (c == '\n' && data_[pos_] == '\r'))) {
    ++pos_;
  }
}

bool RecordReader::ReadTextField(std::string& out) {
  out.clear();
  if (AtEnd()) return false;
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
  if (pos_ < data_.size() && data_[pos_] == '"') {
    const auto close = data_.find('"', pos_ + 1);
    const auto stop = close == std::string_view::npos ? data_.size() : close;
    out.assign(data_.substr(pos_ + 1, stop - pos_ - 1));
    pos_ = stop == data_.size() ? stop : stop + 1;
    while (!IsSeparator(pos_)) ++pos_;
  } else {
    const auto start = pos_;
    while (!IsSeparator(pos_)) ++pos_;
    out.assign(data_.substr(start, pos_ - start));
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  }
  ConsumeSeparator();
  return true;
}

bool RecordReader::ReadNumberField(float& out) {
  out = 0;
  if (AtEnd()) return false;
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  const ParsedNumber number = ParseNumberPrefix(data_.substr(pos_));
  out = number.value;
  pos_ += number.used;
  // Move on to the separator. Blanks before a separator belong to it; blanks before anything
  // else end the field, and the next field starts after them.
  while (!IsSeparator(pos_)) {
    if (data_[pos_] == ' ') {
      auto k = pos_;
      while (k < data_.size() && data_[k] == ' ') ++k;
      if (IsSeparator(k)) {
        pos_ = k;
        break;
      }
      // The blank itself was the separator: "12 34" gives 12 and leaves the position on the 3 for
      // the next read.
      pos_ = k;
      return true;
    }
    ++pos_;
  }
  ConsumeSeparator();
  return true;
}

}  // namespace common
