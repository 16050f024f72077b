// Frame format of the sensor link: EF FE, a type byte, a payload whose length the type fixes,
// and the link CRC-16 of everything before it, low byte first. There is no length field: the
// receiver knows a frame's total length only from its type.
#pragma once

#include <array>
#include <cstdint>

namespace uhm {

inline constexpr std::uint8_t kSync1 = 0xEF;
inline constexpr std::uint8_t kSync2 = 0xFE;

// Message types and their total frame lengths (sync bytes, type and CRC included).
enum FrameType : std::uint8_t {
  kUhmStandardData = 0xA0,
  kUhmExtendedData = 0xA1,
  kCommand = 0xA3,
  kLookUpTable = 0xA7,
  kFrameC0 = 0xC0,
  kShortSensorData = 0xC1,
  kFrameC4 = 0xC4,
  kFrameC5 = 0xC5,
  kSensorData = 0xC8,
  kFrameD0 = 0xD0,
  kFrameD1 = 0xD1,
  kEepromSystem = 0xD8,
  kEepromBias = 0xD9,
  kEepromPowerUp = 0xDA,
  kUmkCalStatus = 0x86,
  kUmkCalTable = 0x87,
};

inline constexpr int kUhmStandardLength = 18;
inline constexpr int kUhmExtendedLength = 27;
inline constexpr int kCommandLength = 14;
inline constexpr int kLookUpTableLength = 748;
inline constexpr int kFrameC0Length = 22;
inline constexpr int kShortSensorLength = 31;
inline constexpr int kFrameC4Length = 35;
inline constexpr int kSensorDataLength = 38;
inline constexpr int kFrameD0Length = 33;
inline constexpr int kFrameD1Length = 42;
inline constexpr int kEepromSystemLength = 133;
inline constexpr int kEepromBiasLength = 325;
inline constexpr int kEepromPowerUpLength = 1605;
inline constexpr int kUmkCalTableLength = 365;
inline constexpr int kUmkCalStatusLength = 10;

// Every frame type the program receives, with its total length (0xC5 is as long as 0xC4).
struct FrameKind {
  std::uint8_t type;
  int length;
};
inline constexpr std::array<FrameKind, 15> kReceivedFrameKinds = {{
    {kUhmStandardData, kUhmStandardLength},
    {kUhmExtendedData, kUhmExtendedLength},
    {kLookUpTable, kLookUpTableLength},
    {kFrameC0, kFrameC0Length},
    {kShortSensorData, kShortSensorLength},
    {kFrameC4, kFrameC4Length},
    {kFrameC5, kFrameC4Length},
    {kSensorData, kSensorDataLength},
    {kFrameD0, kFrameD0Length},
    {kFrameD1, kFrameD1Length},
    {kEepromSystem, kEepromSystemLength},
    {kEepromBias, kEepromBiasLength},
    {kEepromPowerUp, kEepromPowerUpLength},
    {kUmkCalTable, kUmkCalTableLength},
    {kUmkCalStatus, kUmkCalStatusLength},
}};

// The longest frame received, and so the receiver's buffer.
constexpr int longestReceivedFrame() {
  int longest = 0;
  for (const FrameKind& kind : kReceivedFrameKinds)
    longest = kind.length > longest ? kind.length : longest;
  return longest;
}
inline constexpr int kReceiveBufferSize = longestReceivedFrame();
static_assert(kReceiveBufferSize == kEepromPowerUpLength);

// Total length of a frame of the given type, or 0 when the byte is not a receivable type.
constexpr int receivedFrameLength(std::uint8_t type) {
  for (const FrameKind& kind : kReceivedFrameKinds) {
    if (kind.type == type) return kind.length;
  }
  return 0;
}

}  // namespace uhm
