/*
 * Turns the raw bytes of EEPROM records into display text and works out the order in which an
 * area's slots are listed. The functions keep no state: each wraps the bytes it is given in a
 * record reader and passes the fields through shared text helpers. slotsNewestFirst yields slot
 * numbers, not records, so the bytes of a listed slot have to be supplied separately to the row
 * function for its area, along with a row number.
 */
#include "maintenance/eeprom_records.h"

#include "maintenance/data_form_text.h"
#include "maintenance/parameter_text.h"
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

}  // namespace

std::vector<int> slotsNewestFirst(std::span<const std::uint8_t> systemRecord,
                                  const RecordArea& area) {
  const EepromSystemRecord system(systemRecord);
  // Without the cap, a count of 200 in the 20-slot bias area would list every slot ten times.
  const int held = std::min<int>((system.*area.held)(), area.slotCount);
  const int latest = (system.*area.latest)();
  const int lastSlot = area.firstSlot + area.slotCount - 1;
  std::vector<int> slots;
  // Both bounds belong to the area: slots 8 to 27 for bias records, 28 to 127 for power-up
  // records. A count of zero also ends in an empty list, as the loop then never runs.
  if (latest < area.firstSlot || latest > lastSlot) return slots;
  int slot = latest;
  for (int i = 0; i < held; ++i) {
    slots.push_back(slot);
    // In the bias area with slot 9 the latest and 4 held, this gives 9, 8, 27, 26.
    slot = slot == area.firstSlot ? lastSlot : slot - 1;
  }
  return slots;
}

std::string biasRecordRow(std::span<const std::uint8_t> record, int rowNumber) {
  const BiasRecord r(record);
  return std::to_string(rowNumber) + "|" + durationText(r.timeStamp()) + "|" +
         biasSettingText(r.measuredBias()) + " |" + durationText(r.durationMinutes()) + "|" +
         latitudeSettingText(r.latitude()) + "|" + measurementStatusText(r.status());
}

// The slaving rate is held in tenths, so 25 reads 2.5.
std::string powerUpRecordRow(std::span<const std::uint8_t> record, int rowNumber) {
  const PowerUpRecord r(record);
  return std::to_string(rowNumber) + "|" + durationText(r.timeStamp()) + "|" +
         biasSettingText(r.bias()) + " |" + correctionName(r.biasCorrection()) + " + " +
         (r.earthRateCorrection() ? "Earth-Rate" : "No Earth-Rate") + "|" +
         latitudeSettingText(r.latitude()) + "|" + maskFixedPoint(r.slavingRate(), 1, 1, 1) +
         "\u00B0/hr|" + firmwareVersionText(r.firmware());
}

// Position alone ties a text to its label, so a value added in the middle shifts all those after
// it.
std::vector<std::string> systemRecordTexts(std::span<const std::uint8_t> frame) {
  const EepromSystemRecord f(frame);
  return {
      f.serialNumber() == -1 ? std::string("Not Set") : std::to_string(f.serialNumber()),
      "v" + firmwareVersionText(f.firmware()),
      std::to_string(f.specialMode()),
      correctionName(f.biasCorrection()) + " Correction + " +
          (f.earthRateCorrection() ? "Earth-Rate Correction" : "No Earth-Rate Correction"),
      durationText(f.runMinutes()),
      std::to_string(f.powerUpCycles()),
      std::to_string(f.biasMeasurements()),
      biasSettingText(f.factoryBias()),
      biasSettingText(f.userBias()),
      latitudeSettingText(f.latitude()),
      slavingRateSettingText(f.slavingRate()),
      signedOffsetText(f.uhmHeadingOffset()),
      signedOffsetText(f.nsgHeadingOffset()),
      signedOffsetText(f.pitchOffset()),
      signedOffsetText(f.rollOffset()),
  };
}

}  // namespace uhm
