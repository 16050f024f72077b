// The uRT / uMK's EEPROM records as the dump form shows them: the system record's values and
// the rows of the bias and power-up record lists, newest first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/eeprom_readers.h"

namespace uhm {

// One of the two record areas: its slots, and where the system record says how many it holds
// and which slot was written last.
struct RecordArea {
  int firstSlot;
  int slotCount;
  std::uint8_t (EepromSystemRecord::*held)() const;
  std::uint8_t (EepromSystemRecord::*latest)() const;
};
inline constexpr RecordArea kBiasRecords = {8, 20, &EepromSystemRecord::biasRecordsHeld,
                                            &EepromSystemRecord::latestBiasSlot};
inline constexpr RecordArea kPowerUpRecords = {28, 100, &EepromSystemRecord::powerUpRecordsHeld,
                                               &EepromSystemRecord::latestPowerUpSlot};

// The slots of the held records, newest first: from the latest back through the area's first
// slot round to its last. A count above the area's size is taken as the whole area; a latest
// slot outside the area gives no slots (nothing in the record can be trusted then).
std::vector<int> slotsNewestFirst(std::span<const std::uint8_t> systemRecord,
                                  const RecordArea& area);

// A row of a list (cells separated by "|"), numbered from 1 at the top.
std::string biasRecordRow(std::span<const std::uint8_t> record, int rowNumber);
std::string powerUpRecordRow(std::span<const std::uint8_t> record, int rowNumber);

// The system record's values, in the order of the form's value labels: serial number,
// firmware, special mode, corrections used, run time, power-up cycles, bias measurements,
// factory bias, user bias, latitude, slaving rate, uHM offset, NSG offset, pitch offset,
// roll offset.
std::vector<std::string> systemRecordTexts(std::span<const std::uint8_t> systemRecord);

}  // namespace uhm
