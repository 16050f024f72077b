#include "protocol/frame_scan.h"

#include <algorithm>

#include "protocol/byte_order.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

// Who sent a sensor data frame: bits of its source flags byte.
constexpr std::uint8_t kFromUmk = 1U << 4;
constexpr std::uint8_t kFromUbx = (1U << 5) | (1U << 6);

SensorDevice deviceOf(std::span<const std::uint8_t> frame) {
  switch (frame[2]) {
    case kUhmStandardData:
    case kUhmExtendedData:
      return SensorDevice::Uhm;
    case kShortSensorData:
    case kSensorData: {
      const std::uint8_t flags = frame[sensor_frame::kSourceFlags];
      if ((flags & kFromUbx) != 0) return SensorDevice::Ubx;
      return (flags & kFromUmk) != 0 ? SensorDevice::Umk : SensorDevice::Urt;
    }
    default:
      return SensorDevice::Unknown;  // a page or an answer: says nothing of its sender
  }
}

}  // namespace

std::string_view sensorDeviceName(SensorDevice device) {
  switch (device) {
    case SensorDevice::Uhm:
      return "uHM";
    case SensorDevice::Urt:
      return "uRT";
    case SensorDevice::Umk:
      return "uMK";
    case SensorDevice::Ubx:
      return "uBX";
    case SensorDevice::Unknown:
      break;
  }
  return "unknown device";
}

void FrameScanner::feed(std::span<const std::uint8_t> bytes) {
  bytesSeen_ += bytes.size();
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  takeFrames();
}

void FrameScanner::takeFrames() {
  std::size_t at = 0;
  while (true) {
    // The next "EF FE" with a type byte after it.
    while (at + 1 < pending_.size() && !(pending_[at] == kSync1 && pending_[at + 1] == kSync2))
      ++at;
    if (at + 3 > pending_.size()) break;
    const auto length = static_cast<std::size_t>(receivedFrameLength(pending_[at + 2]));
    if (length == 0) {
      ++at;  // not a frame's start after all
      continue;
    }
    if (at + length > pending_.size()) break;  // the rest is still to come
    const std::span<const std::uint8_t> frame(pending_.data() + at, length);
    if (linkCrc16(frame.first(length - 2)) == u16le(frame, length - 2)) {
      ++goodFrames_;
      if (const SensorDevice device = deviceOf(frame); device != SensorDevice::Unknown) {
        device_ = device;
      }
      at += length;
    } else {
      ++at;
    }
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace uhm
