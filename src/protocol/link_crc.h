// The link CRC-16 (CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final xor),
// computed a nibble at a time. It protects every frame on the sensor link, the settings file
// and the look-up-table files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace uhm {

inline constexpr std::array<std::uint16_t, 16> kLinkCrcTable = {
    0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
    0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400,
};

constexpr std::uint16_t linkCrc16(std::uint16_t initial, const std::uint8_t* bytes,
                                  std::size_t count) {
  std::uint16_t crc = initial;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    std::uint16_t r = kLinkCrcTable[crc & 0xF];
    crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ r ^ kLinkCrcTable[b & 0xF]);
    r = kLinkCrcTable[crc & 0xF];
    crc = static_cast<std::uint16_t>(((crc >> 4) & 0x0FFF) ^ r ^ kLinkCrcTable[(b >> 4) & 0xF]);
  }
  return crc;
}

constexpr std::uint16_t linkCrc16(std::span<const std::uint8_t> bytes) {
  return linkCrc16(0, bytes.data(), bytes.size());
}

}  // namespace uhm
