// libFuzzer target: the Signal K configuration file, its command-line targets and the delta
// builder over any bytes. The file only ever yields values inside their bounds; any reading,
// NaN and infinities and text of any bytes among it, makes deltas that are JSON a reader
// takes: checked here by a small parser of its own, which knows no NaN or Infinity.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "formats/signalk_config.h"
#include "protocol/signalk_deltas.h"

namespace {

// Strict JSON: one value and nothing after it. Strings are checked for raw control
// characters and escapes; numbers for the JSON grammar, which has no NaN or Infinity.
class JsonCheck {
 public:
  explicit JsonCheck(std::string_view text) : text_(text) {}
  bool valid() { return value() && at_ == text_.size(); }

 private:
  bool value() {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return object();
    if (c == '[') return array();
    if (c == '"') return string();
    if (literal("null") || literal("true") || literal("false")) return true;
    return number();
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool object() {
    ++at_;
    if (take('}')) return true;
    do {
      if (!string() || !take(':') || !value()) return false;
    } while (take(','));
    return take('}');
  }
  bool array() {
    ++at_;
    if (take(']')) return true;
    do {
      if (!value()) return false;
    } while (take(','));
    return take(']');
  }
  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        const char e = text_[at_++];
        if (e == 'u') {
          if (at_ + 4 > text_.size()) return false;
          for (int i = 0; i < 4; ++i) {
            if (std::strchr("0123456789abcdefABCDEF", text_[at_++]) == nullptr) return false;
          }
        } else if (std::strchr("\"\\/bfnrt", e) == nullptr) {
          return false;
        }
      }
    }
    return false;
  }
  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
      ++at_;
    return at_ > start;
  }
  bool number() {
    take('-');
    if (!digits()) return false;
    if (take('.') && !digits()) return false;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Takes bytes off the front of the input as the reading's fields.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::optional<double> number() {
    if (size_ < 1 + sizeof(double)) return std::nullopt;
    const bool present = (data_[0] & 1) != 0;
    double value = 0;
    std::memcpy(&value, data_ + 1, sizeof value);
    data_ += 1 + sizeof(double);
    size_ -= 1 + sizeof(double);
    return present ? std::optional<double>(value) : std::nullopt;
  }
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  std::string_view text() {
    const std::size_t length = std::min<std::size_t>(byte(), size_);
    const std::string_view out(reinterpret_cast<const char*>(data_), length);
    data_ += length;
    size_ -= length;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

void checkJson(const std::string& json) {
  if (json.empty()) return;
  if (!JsonCheck(json).valid()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const uhm::SignalKFile file = uhm::parseSignalKFile(text);
  const uhm::SignalKConfig& config = file.config;
  for (const int rate : {config.attitudeRate, config.slowRate}) {
    if (rate < 1 || rate > uhm::kMostSignalKRate) __builtin_trap();
  }
  if (config.network.tcpClients < 1 || config.network.tcpClients > uhm::kMostTcpClients) {
    __builtin_trap();
  }
  uhm::NetworkConfig targets;
  if (uhm::addSignalKTarget(text, targets) && targets.empty()) __builtin_trap();

  Bytes bytes(data, size);
  uhm::SignalKReading reading;
  reading.utcMilliseconds = static_cast<std::int64_t>(bytes.byte()) * 1'000'000'007;
  const std::string source = uhm::signalKSource(bytes.text(), bytes.byte());
  reading.source = source;
  reading.heading = bytes.number();
  reading.reference = static_cast<uhm::SignalKReference>(bytes.byte() % 4);
  reading.headingState = bytes.text();
  reading.compassHeading = bytes.number();
  reading.pitch = bytes.number();
  reading.roll = bytes.number();
  reading.rateOfTurn = bytes.number();
  reading.heave = bytes.number();
  reading.temperature = bytes.number();
  const uhm::SignalKPaths before = bytes.byte();
  for (const auto group : {uhm::SignalKGroup::Attitude, uhm::SignalKGroup::Slow}) {
    const uhm::SignalKDelta delta = uhm::signalKValuesDelta(reading, group, before);
    checkJson(delta.json);
  }
  const uhm::SignalKNotification alarm{
      bytes.text(), static_cast<uhm::SignalKAlarmState>(bytes.byte() % 3), bytes.text()};
  checkJson(uhm::signalKNotificationsDelta(reading.utcMilliseconds, source, {&alarm, 1}));
  return 0;
}
