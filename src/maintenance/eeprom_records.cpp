#include "maintenance/eeprom_records.h"

#include "maintenance/data_form_text.h"
#include "maintenance/parameter_text.h"
#include "protocol/byte_order.h"
#include "text/digit_mask.h"

namespace uhm {
namespace {

// "Bias Correction" or "Bias" after the name of the correction in use.
std::string correctionName(std::uint8_t selection) {
  switch (selection) {
    case 0:
      return " No Bias";
    case 1:
      return " Factory Bias";
    case 2:
      return " User Bias";
    default:
      return " Bias " + std::to_string(selection);  // not a selection the device defines
  }
}

bool earthRateOn(std::uint8_t flags) {
  return (flags & 0x01) != 0;
}

}  // namespace

std::vector<int> slotsNewestFirst(std::span<const std::uint8_t> systemRecord,
                                  const RecordArea& area) {
  const int held = std::min<int>(systemRecord[area.heldOffset], area.slotCount);
  const int latest = systemRecord[area.latestOffset];
  const int lastSlot = area.firstSlot + area.slotCount - 1;
  std::vector<int> slots;
  if (latest < area.firstSlot || latest > lastSlot) return slots;
  int slot = latest;
  for (int i = 0; i < held; ++i) {
    slots.push_back(slot);
    slot = slot == area.firstSlot ? lastSlot : slot - 1;
  }
  return slots;
}

std::string biasRecordRow(std::span<const std::uint8_t> r, int rowNumber) {
  return std::to_string(rowNumber) + "|" + durationText(u32le(r, 0)) + "|" +
         biasSettingText(i16le(r, 9)) + " |" + durationText(i16le(r, 4)) + "|" +
         latitudeSettingText(i16le(r, 6)) + "|" + measurementStatusText(r[8]);
}

std::string powerUpRecordRow(std::span<const std::uint8_t> r, int rowNumber) {
  return std::to_string(rowNumber) + "|" + durationText(u32le(r, 0)) + "|" +
         biasSettingText(i16le(r, 4)) + " |" + correctionName(r[12]) + " + " +
         (earthRateOn(r[13]) ? "Earth-Rate" : "No Earth-Rate") + "|" +
         latitudeSettingText(i16le(r, 8)) + "|" + maskFixedPoint(i16le(r, 6), 1, 1, 1) +
         "\u00B0/hr|" + firmwareVersionText(i16le(r, 10));
}

std::vector<std::string> systemRecordTexts(std::span<const std::uint8_t> f) {
  const std::int16_t serial = i16le(f, 3);
  return {
      serial == -1 ? std::string("Not Set") : std::to_string(serial),
      "v" + firmwareVersionText(i16le(f, 79)),
      std::to_string(i16le(f, 5)),
      correctionName(f[11]) + " Correction + " +
          (earthRateOn(f[14]) ? "Earth-Rate Correction" : "No Earth-Rate Correction"),
      durationText(u32le(f, 67)),
      std::to_string(u16le(f, 71)),
      std::to_string(u16le(f, 73)),
      biasSettingText(i16le(f, 7)),
      biasSettingText(i16le(f, 9)),
      latitudeSettingText(i16le(f, 12)),
      slavingRateSettingText(i16le(f, 35)),
      signedOffsetText(i16le(f, 39)),
      signedOffsetText(i16le(f, 37)),
      signedOffsetText(i16le(f, 41)),
      signedOffsetText(i16le(f, 43)),
  };
}

}  // namespace uhm
