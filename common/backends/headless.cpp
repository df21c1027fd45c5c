/*
 * Replays a parsed key script against a virtual clock and writes what happens as text lines.
 * PollKey and WaitKey both draw on the script through KeyReady, which works off the waits and
 * snapshots that stand before the next key. Time is only the number in now_, pushed forward by
 * empty polls, waits, tones, beeps and sleeps. Once the script is used up, a blocking read ends
 * the program at once and polling ends it after a set number of empty polls, both by throwing
 * ProgramExit.
 */
#include "common/backends/headless.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/console.hpp"
#include "common/cp437.hpp"
#include "common/number.hpp"
#include "common/program_exit.hpp"

namespace common {
namespace {

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

constexpr NamedKey kNamedKeys[] = {
    {"UP", KeyEvent::Scan(72)},    {"DOWN", KeyEvent::Scan(80)},  {"LEFT", KeyEvent::Scan(75)},
    {"RIGHT", KeyEvent::Scan(77)}, {"ENTER", KeyEvent::Char(13)}, {"ESC", KeyEvent::Char(27)},
    {"BS", KeyEvent::Char(8)},     {"TAB", KeyEvent::Char(9)},    {"F1", KeyEvent::Scan(kScanF1)},
};

// Takes digits alone, without sign or blank. The limit of 12 digits keeps the value below 10^12,
// so neither this sum nor KeyReady's factor of 1000 can overflow 64 bits. After a failure out may
// hold a partial value.
bool ParseWhole(std::string_view digits, std::int64_t& out) {
  if (digits.empty() || digits.size() > 12) return false;
  out = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// One character for each value that Frame's mask leaves: 15 prints as f, 31 as v, and the blinking
// colours start at 16 with g.
const char kColourDigits[] = "0123456789abcdefghijklmnopqrstuv";

}  // namespace

std::optional<std::vector<ScriptItem>> ParseKeyScript(std::string_view text, std::string* error) {
  std::vector<ScriptItem> items;
  std::size_t i = 0;
  auto fail = [&](std::string message) -> std::optional<std::vector<ScriptItem>> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // A comment starts only where a token could: in UP# the sign belongs to the token, which is
    // then unknown.
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '"') {
      // There is no escape for a quote inside the text; that key has to be written as KEY:34.
      const auto close = text.find('"', i + 1);
      if (close == std::string_view::npos) return fail("unterminated text in key script");
      const auto glyphs = Utf8ToCp437(text.substr(i + 1, close - i - 1));
      if (!glyphs) return fail("text in key script has a glyph outside code page 437");
      for (char g : *glyphs) {
        items.push_back({ScriptItem::Kind::kKey, KeyEvent::Char(static_cast<std::uint8_t>(g)), 0});
      }
      i = close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(i, end - i);
    i = end;
    bool named = false;
    for (const auto& k : kNamedKeys) {
      if (token == k.name) {
        items.push_back({ScriptItem::Kind::kKey, k.key, 0});
        named = true;
      }
    }
    if (named) continue;
    // A number that is out of range falls through to the error: KEY:256 matches no branch.
    std::int64_t n = 0;
    if (token == "SNAP") {
      items.push_back({ScriptItem::Kind::kSnap, {}, 0});
    } else if (token.starts_with("KEY:") && ParseWhole(token.substr(4), n) && n <= 255) {
      items.push_back({ScriptItem::Kind::kKey, KeyEvent::Char(static_cast<std::uint8_t>(n)), 0});
    } else if (token.starts_with("WAIT:") && ParseWhole(token.substr(5), n)) {
      items.push_back({ScriptItem::Kind::kWait, {}, n});
    } else {
      return fail("unknown key script token: " + std::string(token));
    }
  }
  return items;
}

std::optional<std::int64_t> ParseClockTime(std::string_view text) {
  std::int64_t h = 0, m = 0, s = 0;
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  if (!ParseWhole(text.substr(0, 2), h) || !ParseWhole(text.substr(3, 2), m) ||
      !ParseWhole(text.substr(6, 2), s) || h > 23 || m > 59 || s > 59) {
    return std::nullopt;
  }
  // 01:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, so 3,723,000,000 microseconds.
  return ((h * 60 + m) * 60 + s) * 1'000'000;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, Options options, std::ostream& out)
    : script_(std::move(script)), options_(options), out_(out), now_(options.start_micros) {}

void HeadlessBackend::Event(std::string_view line) {
  out_ << line << '\n';
}

void HeadlessBackend::Frame() {
  // The stamp takes now_ without NowMicros's wrap at midnight, so a frame one hour into the next
  // day reads 25:00:00.000.
  const std::int64_t ms = now_ / 1000;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "screen %02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(ms / 3'600'000 % 100),
                static_cast<long long>(ms / 60'000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  out_ << stamp << '\n';
  CharacterScreen blank;
  // The pointer kept by Present is read here, so the frame shows what that screen holds now, and
  // the screen must still exist.
  const CharacterScreen& screen = screen_ ? *screen_ : blank;
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    for (int c = 1; c <= kColumns; ++c) {
      const auto ch = screen.At(r, c).ch;
      AppendUtf8(row, ch == 0 ? U' ' : Cp437ToUnicode(ch));
    }
    out_ << row << '\n';
  }
  out_ << "colours\n";
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    for (int c = 1; c <= kColumns; ++c) row.push_back(kColourDigits[screen.At(r, c).fg & 31]);
    out_ << row << '\n';
  }
}

// Leaves next_ on the key it finds; the caller takes that item and steps past it.
bool HeadlessBackend::KeyReady(bool waiting) {
  while (next_ < script_.size()) {
    ScriptItem& item = script_[next_];
    if (item.kind == ScriptItem::Kind::kSnap) {
      Frame();
      ++next_;
    } else if (item.kind == ScriptItem::Kind::kWait) {
      // The time is set when the wait first reaches the head and kept between polls. With WAIT:5
      // and nothing else moving the clock, five polls come back empty and the sixth goes past it.
      if (!wait_until_) wait_until_ = now_ + item.wait_ms * 1000;
      if (waiting && now_ < *wait_until_) now_ = *wait_until_;
      if (now_ < *wait_until_) return false;
      wait_until_.reset();
      ++next_;
    } else {
      return true;
    }
  }
  return false;
}

void HeadlessBackend::Exhausted() {
  Event("input exhausted");
  throw ProgramExit{ProgramExit::Kind::kInputExhausted, "", 0};
}

std::optional<KeyEvent> HeadlessBackend::PollKey(bool /*may_idle*/) {
  if (KeyReady(false)) return script_[next_++].key;
  // Without this step a program that only polls would never see a WAIT run out.
  now_ += 1000;
  if (script_done()) {
    // Counts empty polls, not time: tones and sleeps add nothing, and with idle_ms at 1000 the
    // thousandth poll ends the run.
    idle_since_exhausted_ += 1;
    if (idle_since_exhausted_ >= options_.idle_ms) Exhausted();
  }
  return std::nullopt;
}

KeyEvent HeadlessBackend::WaitKey() {
  if (KeyReady(true)) return script_[next_++].key;
  Exhausted();
}

void HeadlessBackend::Tone(double hz, double ticks) {
  Event("tone " + NumberDigits(static_cast<float>(hz)) + " " +
        NumberDigits(static_cast<float>(ticks)));
  now_ += std::llround(ticks * 1'000'000 / kTicksPerSecond);
}

void HeadlessBackend::Beep() {
  Event("beep");
  now_ += 500'000;
}

// Takes no key from the script and declines to go on, even where that is offered.
bool HeadlessBackend::ReportError(const std::string& text, bool /*offer_continue*/) {
  Event("error " + text);
  return false;
}

}  // namespace common
