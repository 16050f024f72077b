// The 748-byte record of a correction table: what the link carries in both directions and
// what a .LUT file holds. Little-endian, closed by the link CRC-16.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/frame_types.h"
#include "protocol/lut_table.h"
#include "text/date_time.h"

namespace uhm {

using LutFrame = std::array<std::uint8_t, static_cast<std::size_t>(kLookUpTableLength)>;

// The kind byte: a table for the uHM's RAM (sent), the uHM's flash or RAM table (received).
enum class LutKind : std::uint8_t { ToUhm = 0, UhmFlash = 1, UhmRam = 2 };

inline constexpr std::size_t kLutKindOffset = 3;
inline constexpr std::size_t kLutEntriesOffset = 4;
inline constexpr std::size_t kLutValidOffset = 724;
inline constexpr std::size_t kLutDescriptionOffset = 725;
inline constexpr std::size_t kLutCrcOffset = 746;

// The record of a table, its valid flag 1 and its CRC computed.
LutFrame encodeLutFrame(const LutTable& table, LutKind kind);
// True when the record's CRC matches its first 746 bytes.
bool lutFrameCrcMatches(const LutFrame& frame);
// The entries and description a record carries, marked valid; the flag byte is not read.
LutTable lutTableFromFrame(const LutFrame& frame);

// A table's description for a date and time: "dd-Mon-yy hh:mm:ss", blank-padded to 21.
std::array<char, kLutDescriptionLength> lutDescription(const LocalDateTime& when);

}  // namespace uhm
