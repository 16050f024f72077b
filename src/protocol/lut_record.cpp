/*
 * Converts a correction table to and from its fixed byte record, and makes the dated description a
 * table carries. Encoding computes the CRC last, because it covers every byte before it. Decoding
 * checks nothing, so lutFrameCrcMatches has to come first for a record that may be damaged.
 */
#include "protocol/lut_record.h"

#include <algorithm>

#include "protocol/byte_order.h"
#include "protocol/link_crc.h"

namespace uhm {

LutFrame encodeLutFrame(const LutTable& table, LutKind kind) {
  LutFrame frame{};
  frame[0] = kSync1;
  frame[1] = kSync2;
  frame[2] = kLookUpTable;
  frame[kLutKindOffset] = static_cast<std::uint8_t>(kind);
  for (std::size_t k = 0; k < table.entries.size(); ++k) {
    // Entry 359 fills bytes 722 and 723, just before the flag. The cast keeps a negative
    // correction's bits: -1 is stored as FF FF.
    putU16le(frame, kLutEntriesOffset + 2 * k, static_cast<std::uint16_t>(table.entries[k]));
  }
  // Written as 1 whatever table.valid holds.
  frame[kLutValidOffset] = 1;
  std::copy(table.description.begin(), table.description.end(),
            frame.begin() + static_cast<std::ptrdiff_t>(kLutDescriptionOffset));
  putU16le(frame, kLutCrcOffset, linkCrc16(0, frame.data(), kLutCrcOffset));
  return frame;
}

bool lutFrameCrcMatches(const LutFrame& frame) {
  return linkCrc16(0, frame.data(), kLutCrcOffset) == u16le(frame, kLutCrcOffset);
}

LutTable lutTableFromFrame(const LutFrame& frame) {
  LutTable table;
  table.valid = 1;
  for (std::size_t k = 0; k < table.entries.size(); ++k)
    table.entries[k] = i16le(frame, kLutEntriesOffset + 2 * k);
  std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(kLutDescriptionOffset),
              table.description.size(), table.description.begin());
  return table;
}

std::array<char, kLutDescriptionLength> lutDescription(const LocalDateTime& when) {
  const std::string text = formatLogDate(when.date) + " " + formatTime(when.time);
  std::array<char, kLutDescriptionLength> description{};
  description.fill(' ');
  // Text past 21 characters is cut; the 18 of a usual date and time leave three blanks.
  std::copy_n(text.begin(), std::min(text.size(), description.size()), description.begin());
  return description;
}

}  // namespace uhm
