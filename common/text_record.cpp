#include "common/text_record.hpp"

#include <algorithm>

#include "common/number.hpp"

namespace common {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;
constexpr char kEndOfText = '\x1a';

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

}  // namespace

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

RecordReader::RecordReader(Source source) : source_(std::move(source)) {}

RecordReader::RecordReader(std::string_view bytes) : data_(bytes), ended_(true) {
  const auto eof = data_.find(kEndOfText);
  if (eof != std::string_view::npos) data_ = data_.substr(0, eof);
}

int RecordReader::Peek() {
  while (pos_ >= data_.size()) {
    if (ended_) return -1;
    buffer_.resize(kBlockSize);
    const std::size_t n = source_(buffer_.data(), buffer_.size());
    data_ = std::string_view(buffer_.data(), std::min(n, buffer_.size()));
    pos_ = 0;
    const auto eof = data_.find(kEndOfText);
    if (eof != std::string_view::npos) data_ = data_.substr(0, eof);
    ended_ = n == 0 || eof != std::string_view::npos;
  }
  return static_cast<unsigned char>(data_[pos_]);
}

bool RecordReader::AtEnd() {
  SkipRestOfTooLongText();
  return Peek() < 0;
}

void RecordReader::ConsumeSeparator() {
  const int c = Peek();
  if (c < 0) return;
  Take();
  const int next = Peek();
  if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) Take();
}

// The rest of a text too long to keep is passed over only when the next field is asked for, so
// that the error is reported as soon as the limit is reached.
void RecordReader::SkipRestOfTooLongText() {
  if (skip_ == Skip::kNone) return;
  if (skip_ == Skip::kQuoted) {
    for (int c; (c = Peek()) >= 0;) {
      Take();
      if (c == '"') break;
    }
  }
  skip_ = Skip::kNone;
  while (!IsSeparator(Peek())) Take();
  ConsumeSeparator();
}

bool RecordReader::ReadTextField(std::string& out) {
  out.clear();
  if (AtEnd()) return false;
  while (IsBlank(Peek())) Take();
  if (Peek() == '"') {
    Take();
    for (int c; (c = Peek()) >= 0;) {
      Take();
      if (c == '"') break;
      if (out.size() == kMaxText) {
        out.clear();
        skip_ = Skip::kQuoted;
        return true;
      }
      out.push_back(static_cast<char>(c));
    }
    while (!IsSeparator(Peek())) Take();
  } else {
    // Blanks count only once something follows them: those at the end are not the text's.
    std::string blanks;
    for (int c; !IsSeparator(c = Peek());) {
      Take();
      if (IsBlank(c)) {
        if (blanks.size() <= kMaxText) blanks.push_back(static_cast<char>(c));
        continue;
      }
      if (out.size() + blanks.size() >= kMaxText) {
        out.clear();
        skip_ = Skip::kUnquoted;
        return true;
      }
      out += blanks;
      blanks.clear();
      out.push_back(static_cast<char>(c));
    }
  }
  ConsumeSeparator();
  return true;
}

bool RecordReader::ReadNumberField(float& out) {
  out = 0;
  if (AtEnd()) return false;
  while (Peek() == ' ') Take();
  struct Input final : NumberInput {
    explicit Input(RecordReader& r) : reader(r) {}
    int Peek() override { return reader.Peek(); }
    void Take() override { reader.Take(); }
    RecordReader& reader;
  } input(*this);
  out = ParseNumber(input).value;
  // Move on to the separator. Blanks before a separator belong to it; blanks before anything
  // else end the field, and the next field starts after them.
  for (int c; !IsSeparator(c = Peek());) {
    if (c == ' ') {
      while (Peek() == ' ') Take();
      if (IsSeparator(Peek())) break;
      return true;
    }
    Take();
  }
  ConsumeSeparator();
  return true;
}

}  // namespace common
