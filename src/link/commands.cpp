#include "link/commands.h"

#include <array>

#include "link/byte_order.h"
#include "link/link_crc.h"

namespace uhm {
namespace {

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

struct CommandEntry {
  int number;
  Carries carries;
  Source source;
};

constexpr CommandEntry plain(int number) {
  return {number, Carries::Nothing, Source::None};
}

// Command 48's byte (1 start, 0 stop) is written into the template by the calibration itself.
constexpr std::array kCommands = {
    plain(0),
    plain(1),
    plain(2),
    plain(3),
    CommandEntry{4, Carries::Byte, Source::CommandRate},
    plain(5),
    plain(6),
    CommandEntry{7, Carries::Byte, Source::PrecessCw},
    CommandEntry{8, Carries::Byte, Source::PrecessCcw},
    plain(9),
    plain(10),
    plain(11),
    plain(12),
    plain(13),
    plain(14),
    plain(15),
    plain(16),
    plain(17),
    plain(18),
    CommandEntry{19, Carries::Word, Source::NsgOffset},
    CommandEntry{20, Carries::Word, Source::UhmOffset},
    plain(21),
    plain(22),
    plain(23),
    plain(24),
    plain(25),
    CommandEntry{26, Carries::Word, Source::Latitude},
    CommandEntry{27, Carries::Word, Source::FactoryBias},
    CommandEntry{28, Carries::Word, Source::UserBias},
    plain(29),
    plain(30),
    CommandEntry{31, Carries::Word, Source::BiasSelection},
    CommandEntry{32, Carries::Word, Source::UrtSerial},
    CommandEntry{33, Carries::Word, Source::SlavingRate},
    plain(48),
    plain(49),
    plain(50),
    plain(51),
    plain(52),
    plain(53),
    CommandEntry{96, Carries::Word, Source::UbxSerial},
    plain(97),
    plain(98),
    plain(99),
    plain(128),
    plain(129),
    plain(130),
    plain(131),
    plain(132),
    plain(133),
    plain(134),
    plain(135),
};

const CommandEntry* findCommand(int number) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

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
void lookUpTableSideEffects(App& app, int number) {
  NavState& s = app.state;
  switch (number) {
    case 49:
      app.kit.trace(" Requesting RAM LUT");
      emptyTable(s.ramLut);
      s.pendingCommand = 50;
      break;
    case 50:
      app.kit.trace(" Requesting Flash LUT");
      emptyTable(s.flashLut);
      break;
    case 51:
      emptyTable(s.flashLut);
      break;
    case 52:
      emptyTable(s.flashLut);
      s.pendingCommand = 53;
      break;
    case 53:
      emptyTable(s.ramLut);
      break;
    default:
      break;
  }
}

}  // namespace

bool isKnownCommand(int number) {
  return findCommand(number) != nullptr;
}

void sendCommand(App& app, int number) {
  const CommandEntry* entry = findCommand(number);
  if (entry == nullptr) return;
  lookUpTableSideEffects(app, number);

  auto& frame = app.state.commandFrame;
  frame[3] = static_cast<std::uint8_t>(number);
  // Values wider than their field keep their low bits.
  const auto value = static_cast<std::uint32_t>(sourceValue(app.state, entry->source));
  if (entry->carries == Carries::Byte) frame[4] = static_cast<std::uint8_t>(value & 0xFF);
  if (entry->carries == Carries::Word) putU16le(frame, 10, static_cast<std::uint16_t>(value));
  putU16le(frame, 12, linkCrc16(0, frame.data(), 12));
  app.ports.writeBytes(PortSlot::Sensor, frame);
}

}  // namespace uhm
