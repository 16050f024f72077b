/*
 * Tests linkCrc16 against fixed answers, against a slow bit-by-bit reference on random buffers,
 * and for a CRC carried on from one part of a buffer to the next. The reference uses no table, so
 * a wrong table entry in the tested code shows up as a mismatch.
 */
#include "protocol/link_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

namespace uhm {
namespace {

// Plain bit-at-a-time CRC-16/ARC, the reference the nibble table must agree with.
std::uint16_t bitwiseCrc16Arc(const std::vector<std::uint8_t>& bytes) {
  std::uint16_t crc = 0;
  for (const std::uint8_t b : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ b);
    for (int bit = 0; bit < 8; ++bit) {
      // 0xA001 is the polynomial 0x8005 with its bits reversed, as the register shifts out its low
      // bit first: 0x0001 becomes 0x0000 ^ 0xA001 = 0xA001.
      crc = (crc & 1) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                           : static_cast<std::uint16_t>(crc >> 1);
    }
  }
  return crc;
}

TEST(LinkCrcTest, KnownAnswers) {
  constexpr std::string_view check = "123456789";
  const std::vector<std::uint8_t> checkBytes(check.begin(), check.end());
  EXPECT_EQ(linkCrc16(checkBytes), 0xBB3D);

  const std::vector<std::uint8_t> command1 = {0xEF, 0xFE, 0xA3, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(linkCrc16(command1), 0x1C5A);

  EXPECT_EQ(linkCrc16(std::vector<std::uint8_t>{}), 0x0000);
  // Zero bytes from initial value 0 stay 0: an all-zero record passes a CRC check.
  EXPECT_EQ(linkCrc16(std::vector<std::uint8_t>(238, 0)), 0x0000);
}

TEST(LinkCrcTest, AgreesWithBitwiseCrc16ArcOnRandomData) {
  // The fixed seed repeats the same generator sequence on each run, so a failing round can be
  // reproduced.
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 2000);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length(random)));
    for (auto& b : data)
      b = static_cast<std::uint8_t>(byte(random));
    ASSERT_EQ(linkCrc16(data), bitwiseCrc16Arc(data)) << "round " << round;
  }
}

TEST(LinkCrcTest, ContinuesFromAnInitialValue) {
  const std::vector<std::uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
  // The CRC of the first 3 bytes becomes the initial value for the other 5.
  const std::uint16_t first = linkCrc16(0, data.data(), 3);
  EXPECT_EQ(linkCrc16(first, data.data() + 3, 5), linkCrc16(data));
}

}  // namespace
}  // namespace uhm
