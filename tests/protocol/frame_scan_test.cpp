// Listening for frames on a line: whole frames that pass their CRC are counted wherever they
// fall in the reads, and the data frames name their sender.
#include "protocol/frame_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "protocol/byte_order.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(std::uint8_t type, std::uint8_t sourceFlags = 0) {
  Bytes f(static_cast<std::size_t>(receivedFrameLength(type)), 0x11);
  f[0] = kSync1;
  f[1] = kSync2;
  f[2] = type;
  if (f.size() > sensor_frame::kSourceFlags + 2) f[sensor_frame::kSourceFlags] = sourceFlags;
  putU16le(f, f.size() - 2, linkCrc16(0, f.data(), f.size() - 2));
  return f;
}

TEST(FrameScanTest, FramesAreCountedAcrossReadsAndNameTheirSender) {
  const struct {
    std::uint8_t type;
    std::uint8_t flags;
    SensorDevice device;
  } cases[] = {
      {kUhmStandardData, 0, SensorDevice::Uhm}, {kUhmExtendedData, 0, SensorDevice::Uhm},
      {kSensorData, 0x00, SensorDevice::Urt},   {kSensorData, 0x10, SensorDevice::Umk},
      {kSensorData, 0x20, SensorDevice::Ubx},   {kShortSensorData, 0x40, SensorDevice::Ubx},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Bytes line = {0x00, kSync1, 0x42, kSync1};  // noise, and a false start
    for (int i = 0; i < 2; ++i) {
      const Bytes f = frame(c.type, c.flags);
      line.insert(line.end(), f.begin(), f.end());
    }
    FrameScanner scanner;
    // A byte at a time: every frame is split.
    for (const std::uint8_t byte : line)
      scanner.feed(std::span(&byte, 1));
    EXPECT_EQ(scanner.goodFrames(), 2);
    EXPECT_EQ(scanner.device(), c.device);
    EXPECT_EQ(scanner.bytesSeen(), line.size());
    EXPECT_FALSE(scanner.hopeless());
  }
}

TEST(FrameScanTest, DamagedFramesAndNoiseFindNothing) {
  FrameScanner scanner;
  Bytes damaged = frame(kUhmStandardData);
  damaged[7] ^= 0x01;
  scanner.feed(damaged);
  EXPECT_EQ(scanner.goodFrames(), 0);
  // A page of the gyro counts as a frame but says nothing of who sent it.
  scanner.feed(frame(kFrameD0));
  EXPECT_EQ(scanner.goodFrames(), 1);
  EXPECT_EQ(scanner.device(), SensorDevice::Unknown);

  FrameScanner noise;
  Bytes bytes;
  std::uint32_t seed = 7;
  while (bytes.size() < kHopelessBytes) {
    seed = seed * 1103515245U + 12345U;
    bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  noise.feed(std::span(bytes).first(kHopelessBytes - 1));
  EXPECT_FALSE(noise.hopeless());
  noise.feed(std::span(bytes).last(1));
  EXPECT_TRUE(noise.hopeless());
  EXPECT_EQ(sensorDeviceName(SensorDevice::Umk), "uMK");
}

}  // namespace
}  // namespace uhm
