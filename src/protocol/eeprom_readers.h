// The uRT / uMK's EEPROM record messages by name: the system record (0xD8) from its whole
// frame, and one 16-byte bias (0xD9) or power-up (0xDA) record. Values in the device's units:
// biases in hundredths of °/hr, latitudes, offsets and slaving rates in tenths, times in
// minutes of run time, firmware versions in thousandths.
#pragma once

#include <cstdint>
#include <span>

#include "protocol/byte_order.h"

namespace uhm {

class EepromSystemRecord {
 public:
  explicit EepromSystemRecord(std::span<const std::uint8_t> frame) : f_(frame) {}

  std::int16_t serialNumber() const { return i16le(f_, 3); }  // -1: not set
  std::int16_t specialMode() const { return i16le(f_, 5); }
  std::int16_t factoryBias() const { return i16le(f_, 7); }
  std::int16_t userBias() const { return i16le(f_, 9); }
  std::uint8_t biasCorrection() const { return f_[11]; }  // 0 none, 1 factory, 2 user
  std::int16_t latitude() const { return i16le(f_, 12); }
  bool earthRateCorrection() const { return (f_[14] & 0x01) != 0; }
  std::int16_t slavingRate() const { return i16le(f_, 35); }
  std::int16_t nsgHeadingOffset() const { return i16le(f_, 37); }
  std::int16_t uhmHeadingOffset() const { return i16le(f_, 39); }
  std::int16_t pitchOffset() const { return i16le(f_, 41); }
  std::int16_t rollOffset() const { return i16le(f_, 43); }
  std::uint32_t runMinutes() const { return u32le(f_, 67); }
  std::uint16_t powerUpCycles() const { return u16le(f_, 71); }
  std::uint16_t biasMeasurements() const { return u16le(f_, 73); }
  // How many records each area holds, and the slot written last.
  std::uint8_t powerUpRecordsHeld() const { return f_[75]; }
  std::uint8_t latestPowerUpSlot() const { return f_[76]; }
  std::uint8_t biasRecordsHeld() const { return f_[77]; }
  std::uint8_t latestBiasSlot() const { return f_[78]; }
  std::int16_t firmware() const { return i16le(f_, 79); }

 private:
  std::span<const std::uint8_t> f_;
};

// Both record areas start at byte 3 of their message, 16 bytes a record.
inline constexpr std::size_t kEepromRecordsStart = 3;
inline constexpr std::size_t kEepromRecordSize = 16;

class BiasRecord {
 public:
  explicit BiasRecord(std::span<const std::uint8_t> record) : r_(record) {}

  std::uint32_t timeStamp() const { return u32le(r_, 0); }
  std::int16_t durationMinutes() const { return i16le(r_, 4); }
  std::int16_t latitude() const { return i16le(r_, 6); }
  std::uint8_t status() const { return r_[8]; }  // 0-4
  std::int16_t measuredBias() const { return i16le(r_, 9); }

 private:
  std::span<const std::uint8_t> r_;
};

class PowerUpRecord {
 public:
  explicit PowerUpRecord(std::span<const std::uint8_t> record) : r_(record) {}

  std::uint32_t timeStamp() const { return u32le(r_, 0); }
  std::int16_t bias() const { return i16le(r_, 4); }
  std::int16_t slavingRate() const { return i16le(r_, 6); }
  std::int16_t latitude() const { return i16le(r_, 8); }
  std::int16_t firmware() const { return i16le(r_, 10); }
  std::uint8_t biasCorrection() const { return r_[12]; }
  bool earthRateCorrection() const { return (r_[13] & 0x01) != 0; }

 private:
  std::span<const std::uint8_t> r_;
};

}  // namespace uhm
