// The record areas a uRT / uMK keeps in its EEPROM: a ring of 20 bias measurements (slots
// 8-27) and a ring of 100 power-ups (slots 28-127), with the counters the system record
// reports. Written by the device as it works, cleared by the factory commands.
#pragma once

#include <array>
#include <cstdint>

namespace uhm::sim {

struct BiasRecord {
  std::uint32_t timestamp = 0;  // minutes of run time
  std::int16_t duration = 0;    // minutes
  std::int16_t latitude = 0;    // tenths
  std::uint8_t status = 0;      // 3 stopped by the user, 4 stopped by movement
  std::int16_t bias = 0;        // hundredths of °/hr
};

struct PowerUpRecord {
  std::uint32_t timestamp = 0;
  std::int16_t bias = 0;
  std::int16_t slavingRate = 0;
  std::int16_t latitude = 0;
  std::int16_t firmware = 0;
  std::uint8_t biasSelection = 0;
  std::uint8_t flags = 0;
};

template <typename Record, int FirstSlot, int Slots>
class RecordRing {
 public:
  static constexpr int kFirstSlot = FirstSlot;
  static constexpr int kSlots = Slots;

  void add(const Record& record) {
    latest_ = held_ == 0 ? 0 : (latest_ + 1) % Slots;
    records_[static_cast<std::size_t>(latest_)] = record;
    if (held_ < Slots) ++held_;
  }
  void clear() {
    held_ = 0;
    latest_ = 0;
    records_ = {};
  }
  int held() const { return held_; }
  int latestSlot() const { return FirstSlot + latest_; }
  // The record of slot FirstSlot + index.
  const Record& at(int index) const { return records_[static_cast<std::size_t>(index)]; }

 private:
  std::array<Record, static_cast<std::size_t>(Slots)> records_{};
  int held_ = 0;
  int latest_ = 0;
};

using BiasRecords = RecordRing<BiasRecord, 8, 20>;
using PowerUpRecords = RecordRing<PowerUpRecord, 28, 100>;

}  // namespace uhm::sim
