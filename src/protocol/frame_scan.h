// Listening to a line that may carry a sensor: how many whole frames passed their CRC in the
// bytes seen, and which device sent them. Used to find the sensor's port, rate and line
// format without disturbing the line (nothing is decoded into the program's state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace uhm {

enum class SensorDevice { Unknown, Uhm, Urt, Umk, Ubx };

// "uHM", "uRT", "uMK", "uBX"; "unknown device" for Unknown.
std::string_view sensorDeviceName(SensorDevice device);

// Bytes after which a line that has passed no frame is not carrying frames at this rate and
// format: more than five of the longest data frame a device sends unasked, and a fifth of a
// second of a busy 19200 baud line.
inline constexpr std::size_t kHopelessBytes = 240;

class FrameScanner {
 public:
  void feed(std::span<const std::uint8_t> bytes);

  int goodFrames() const { return goodFrames_; }
  std::size_t bytesSeen() const { return bytesSeen_; }
  // The device of the last good data frame; Unknown before one.
  SensorDevice device() const { return device_; }
  bool hopeless() const { return goodFrames_ == 0 && bytesSeen_ >= kHopelessBytes; }

 private:
  void takeFrames();

  std::vector<std::uint8_t> pending_;
  std::size_t bytesSeen_ = 0;
  int goodFrames_ = 0;
  SensorDevice device_ = SensorDevice::Unknown;
};

}  // namespace uhm
