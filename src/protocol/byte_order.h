// Little-endian readers and writers over byte spans; the link and the files are little-endian
// whatever the machine is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace uhm {

// The span's operator[] need not check its index, so the caller must make sure that offset + 1
// lies inside. Bytes 34 12 give 0x1234.
constexpr std::uint16_t u16le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The same bits read as two's complement: FF FF gives -1.
constexpr std::int16_t i16le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(u16le(bytes, offset));
}

constexpr std::uint32_t u32le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

constexpr std::int32_t i32le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(u32le(bytes, offset));
}

constexpr void putU16le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void putU32le(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  }
}

}  // namespace uhm
