// Building link frames for tests: sync bytes, type, payload padded to the type's length, CRC.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace uhm::test {

// A whole frame of a receivable type; `payload` fills bytes 3 onwards, the rest stays zero.
std::vector<std::uint8_t> makeFrame(std::uint8_t type,
                                    std::initializer_list<std::uint8_t> payload = {});
std::vector<std::uint8_t> makeFrame(std::uint8_t type, const std::vector<std::uint8_t>& payload);

// The fields of a sensor data packet 0xC8, in device units.
struct SensorPacket {
  std::uint16_t magnetic = 0;  // hundredths of a degree
  std::int16_t heave = 0;
  std::int16_t pitch = 0;  // tenths
  std::int16_t roll = 0;
  std::int16_t accelX = 0;
  std::int16_t accelY = 0;
  std::uint16_t gyro = 0;
  std::uint16_t nsg = 0;
  std::uint8_t status = 0;
  std::uint8_t flags = 0;
  std::uint8_t page = 4;  // a page that carries nothing
  std::uint8_t byteA = 0;
  std::uint8_t byteB = 0;
  std::uint32_t doubleWord = 0;
  std::array<std::int16_t, 4> words{};

  std::vector<std::uint8_t> frame() const;
};

// Appends b to a.
void append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace uhm::test
