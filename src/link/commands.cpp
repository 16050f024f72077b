/*
 * Builds each device command in the one frame buffer held in NavState and writes it to the sensor
 * port. A table ties every command number to the width of its value and the NavState field that
 * supplies it. sendCommand looks the number up, applies the look-up-table side effects, fills in
 * the number and value, adds the checksum, writes the frame and records the sending. The field is
 * read at the moment of sending, so a caller has to set it before the call.
 */
#include "link/commands.h"

#include <array>

#include "link/device_parameter_history.h"
#include "protocol/byte_order.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

// The width also decides the place: a Byte goes to frame byte 4, a Word to bytes 10 and 11, and
// Nothing leaves all three untouched.
enum class Carries { Nothing, Byte, Word };

// Which NavState value a command carries.
enum class Source {
  None,
  CommandRate,
  PrecessCw,
  PrecessCcw,
  NsgOffset,
  UhmOffset,
  Latitude,
  FactoryBias,
  UserBias,
  BiasSelection,
  UrtSerial,
  SlavingRate,
  UbxSerial,
};

// One row of the command table. Carries and Source have to agree, because a source paired with
// Nothing is looked up but never written to the frame.
struct CommandEntry {
  Command number;
  Carries carries;
  Source source;
};

constexpr CommandEntry plain(Command number) {
  return {number, Carries::Nothing, Source::None};
}

// Command 48's byte (1 start, 0 stop) is written into the template by the calibration itself.
constexpr std::array kCommands = {
    plain(Command::ResetUhm),
    plain(Command::RequestStandardPackets),
    plain(Command::RequestExtendedPackets),
    plain(Command::CaptureBias),
    CommandEntry{Command::SetOutputRate, Carries::Byte, Source::CommandRate},
    plain(Command::Reserved5),
    plain(Command::Reserved6),
    CommandEntry{Command::PrecessClockwise, Carries::Byte, Source::PrecessCw},
    CommandEntry{Command::PrecessCounterClockwise, Carries::Byte, Source::PrecessCcw},
    plain(Command::Reserved9),
    plain(Command::SlavingOff),
    plain(Command::SlavingOn),
    plain(Command::ResetUrt),
    plain(Command::Reserved13),
    plain(Command::Reserved14),
    plain(Command::UseUhmHeading),
    plain(Command::UseUrtHeading),
    plain(Command::SetUrtHeadingToUhm),
    plain(Command::Reserved18),
    CommandEntry{Command::SetNsgHeadingOffset, Carries::Word, Source::NsgOffset},
    CommandEntry{Command::SetUhmHeadingOffset, Carries::Word, Source::UhmOffset},
    plain(Command::Reserved21),
    plain(Command::Reserved22),
    plain(Command::RequestEepromSystem),
    plain(Command::RequestEepromBias),
    plain(Command::RequestEepromPowerUp),
    CommandEntry{Command::SetLatitude, Carries::Word, Source::Latitude},
    CommandEntry{Command::SetFactoryBias, Carries::Word, Source::FactoryBias},
    CommandEntry{Command::SetUserBias, Carries::Word, Source::UserBias},
    plain(Command::StartBiasMeasurement),
    plain(Command::StopBiasMeasurement),
    CommandEntry{Command::SelectBiasCorrection, Carries::Word, Source::BiasSelection},
    CommandEntry{Command::SetUrtSerialNumber, Carries::Word, Source::UrtSerial},
    CommandEntry{Command::SetSlavingRate, Carries::Word, Source::SlavingRate},
    plain(Command::CalibrationMode),
    plain(Command::ReadRamLut),
    plain(Command::ReadFlashLut),
    plain(Command::CopyRamLutToFlash),
    plain(Command::EraseFlashLut),
    plain(Command::EraseRamLut),
    CommandEntry{Command::SetUbxSerialNumber, Carries::Word, Source::UbxSerial},
    plain(Command::ClearUbxHoursRun),
    plain(Command::ClearUbxOffsets),
    plain(Command::ZeroAutoheadTurns),
    plain(Command::ClearPowerUpRecords),
    plain(Command::ClearBiasRecords),
    plain(Command::ClearUrtOffsets),
    plain(Command::StartMagCalibration),
    plain(Command::StopMagCalibration),
    plain(Command::RequestMagCalTable),
    plain(Command::SaveMagCalTable),
    plain(Command::EraseMagCalTable),
};

// Returns a pointer into the constant table, so it stays valid for the whole run, or nullptr when
// no row has the number.
const CommandEntry* findCommand(Command number) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// Fetches the value as a signed 32-bit number and leaves narrowing to sendCommand. None yields 0,
// which never reaches the frame because the rows without a source carry Nothing.
std::int32_t sourceValue(const NavState& s, Source source) {
  switch (source) {
    case Source::CommandRate:
      return s.commandRate;
    case Source::PrecessCw:
      return s.precessCwCount;
    case Source::PrecessCcw:
      return s.precessCcwCount;
    case Source::NsgOffset:
      return s.urtNsgHeadingOffsetToSend;
    case Source::UhmOffset:
      return s.urtUhmHeadingOffsetToSend;
    case Source::Latitude:
      return s.latitudeToSend;
    case Source::FactoryBias:
      return s.factoryBiasToSend;
    case Source::UserBias:
      return s.userBiasToSend;
    case Source::BiasSelection:
      return s.biasSelectionToSend;
    case Source::UrtSerial:
      return s.urtSerialToSend;
    case Source::SlavingRate:
      return s.slavingRateToSend;
    case Source::UbxSerial:
      return s.ubxSerialToSend;
    case Source::None:
      break;
  }
  return 0;
}

void emptyTable(LutTable& table) {
  table.valid = 0;
  table.entries.fill(0);
}

// The look-up-table commands forget the program's copy of the table they replace or read,
// and queue the second half of the two-step reads and erases for the next slow tick.
void lookUpTableSideEffects(App& app, Command number) {
  NavState& s = app.state;
  switch (number) {
    case Command::ReadRamLut:
      app.kit.trace(" Requesting RAM LUT");
      emptyTable(s.ramLut);
      // There is one pending slot, so this replaces a command still waiting in it. ReadFlashLut
      // queues nothing further, which ends the sequence after two steps.
      s.pendingCommand = Command::ReadFlashLut;
      break;
    case Command::ReadFlashLut:
      app.kit.trace(" Requesting Flash LUT");
      emptyTable(s.flashLut);
      break;
    case Command::CopyRamLutToFlash:
      // The RAM copy is kept, since the device only reads that table here; the flash copy no
      // longer matches what the device will hold.
      emptyTable(s.flashLut);
      break;
    case Command::EraseFlashLut:
      emptyTable(s.flashLut);
      // Only the flash copy is emptied now; the RAM copy follows when EraseRamLut is itself sent.
      s.pendingCommand = Command::EraseRamLut;
      break;
    case Command::EraseRamLut:
      emptyTable(s.ramLut);
      break;
    default:
      break;
  }
}

}  // namespace

// The reserved numbers count as known too, because they have rows in the table.
bool isKnownCommand(int number) {
  return findCommand(static_cast<Command>(number)) != nullptr;
}

void sendCommand(App& app, Command number) {
  const CommandEntry* entry = findCommand(number);
  // Leaving before the side effects means an unknown number changes neither the table copies, the
  // pending command nor the frame.
  if (entry == nullptr) return;
  lookUpTableSideEffects(app, number);

  // A reference, not a copy: bytes not written below keep what the template already holds,
  // including the byte the calibration puts there for its own command.
  auto& frame = app.state.commandFrame;
  frame[3] = static_cast<std::uint8_t>(number);
  // Values wider than their field keep their low bits.
  const auto value = static_cast<std::uint32_t>(sourceValue(app.state, entry->source));
  // A value of 300 (0x12C) would go out as 0x2C, which is 44.
  if (entry->carries == Carries::Byte) frame[4] = static_cast<std::uint8_t>(value & 0xFF);
  // Negative values travel as two's complement, low byte first: -150 becomes 0xFF6A, so byte 10 is
  // 0x6A and byte 11 is 0xFF.
  if (entry->carries == Carries::Word) putU16le(frame, 10, static_cast<std::uint16_t>(value));
  // The checksum covers bytes 0 to 11 and fills 12 and 13, so it has to come after every other
  // change to the frame.
  putU16le(frame, 12, linkCrc16(0, frame.data(), 12));
  app.ports.writeBytes(PortSlot::Sensor, frame);
  recordCommandSent(app, number);
}

}  // namespace uhm
