#include "protocol/telnet.h"

#include <initializer_list>

namespace uhm::telnet {
namespace {

// Com-port commands of the client; the server answers each with the same plus 100.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
// Answers to the four line settings therefore arrive as 101 to 104, and those to SET-CONTROL as
// 105.
constexpr std::uint8_t kServerAnswer = 100;

// SET-CONTROL values.
constexpr std::uint8_t kNoFlowControl = 1;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOff = 12;
constexpr std::uint8_t kNoInboundFlowControl = 14;

// The options this client agrees to, each way; everything else is declined.
bool weWillDo(std::uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}
// The com-port option is absent because this client offers it itself and does not take it from the
// server.
bool serverMayDo(std::uint8_t option) {
  // Not ECHO: a server that echoes would send our commands back into the frame receiver.
  return option == kBinary || option == kSuppressGoAhead;
}

// Byte by byte: GCC 12 takes an inserted initializer list for an overflow when it optimises.
void appendBytes(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes)
    out.push_back(byte);
}

void appendCommand(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option) {
  appendBytes(out, {kIac, verb, option});
}

// The value is escaped because a 0xFF in it would be read as a command: 65280 baud is 00 00 FF 00
// and goes out as 00 00 FF FF 00.
void appendComPort(std::vector<std::uint8_t>& out, std::uint8_t command,
                   std::span<const std::uint8_t> value) {
  appendBytes(out, {kIac, kSb, kComPort, command});
  appendEscaped(value, out);
  appendBytes(out, {kIac, kSe});
}

}  // namespace

// Serves both a command in the data and one that interrupts a subnegotiation. Every branch sets
// the next state, so the caller need not.
void Reader::afterIac(std::uint8_t byte, std::vector<std::uint8_t>& data) {
  switch (byte) {
    case kIac:
      data.push_back(kIac);
      state_ = State::Data;
      break;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      verb_ = byte;
      state_ = State::Verb;
      break;
    case kSb:
      // The buffer is not emptied when a subnegotiation ends or is cut short, so it has to be
      // cleared at the start of the next.
      sub_.clear();
      subTooLong_ = false;
      state_ = State::Sub;
      break;
    default:  // NOP, go-ahead, break and the like carry nothing for the line
      state_ = State::Data;
      break;
  }
}

// The state is kept in members, so a sequence may be cut anywhere: 41 FF in one call and FF 42 in
// the next give the data 41 FF 42. Both outputs are appended to, and the order between data and
// events is not kept.
void Reader::feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data,
                  std::vector<OptionEvent>& events) {
  for (const std::uint8_t byte : bytes) {
    switch (state_) {
      case State::Data:
        if (byte == kIac) {
          state_ = State::Iac;
        } else {
          data.push_back(byte);
        }
        break;
      case State::Iac:
        afterIac(byte, data);
        break;
      case State::Verb:
        events.push_back({verb_, byte, {}});
        state_ = State::Data;
        break;
      case State::Sub:
        if (byte == kIac) {
          state_ = State::SubIac;
        } else if (sub_.size() < kLargestSubnegotiation) {
          sub_.push_back(byte);
        } else {
          // The excess is dropped but reading goes on to the closing IAC SE, so the rest is not
          // mistaken for line data.
          subTooLong_ = true;
        }
        break;
      case State::SubIac:
        if (byte == kIac) {
          if (sub_.size() < kLargestSubnegotiation) {
            sub_.push_back(kIac);
          } else {
            subTooLong_ = true;
          }
          state_ = State::Sub;
        } else if (byte == kSe) {
          // An empty subnegotiation has no option byte to report, and one over the limit would be
          // incomplete, so both are dropped. Otherwise the first byte is the option and the rest
          // its payload.
          if (!sub_.empty() && !subTooLong_) {
            events.push_back({kSb, sub_.front(), {sub_.begin() + 1, sub_.end()}});
          }
          state_ = State::Data;
        } else {
          // A subnegotiation cut short by another command: it is dropped, the command read.
          afterIac(byte, data);
        }
        break;
    }
  }
}

void appendEscaped(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
  for (const std::uint8_t byte : data) {
    out.push_back(byte);
    if (byte == kIac) out.push_back(kIac);
  }
}

// The flags are set as the offers are made, so a server's DO or WILL that agrees to them changes
// nothing and gets no reply.
std::vector<std::uint8_t> ComPortClient::greeting(bool comPortControl) {
  std::vector<std::uint8_t> out;
  appendCommand(out, kWill, kBinary);
  appendCommand(out, kDo, kBinary);
  weWill_[kBinary] = true;
  weDo_[kBinary] = true;
  if (comPortControl) {
    appendCommand(out, kWill, kComPort);
    weWill_[kComPort] = true;
  }
  return out;
}

void ComPortClient::onEvent(const OptionEvent& event, std::vector<std::uint8_t>& reply) {
  const std::uint8_t option = event.option;
  heardOptions_ = true;
  // Each answer only where our state changes, so two sides never answer each other forever.
  switch (event.verb) {
    case kDo:
      if (weWillDo(option) != weWill_[option] || !weWillDo(option)) {
        weWill_[option] = weWillDo(option);
        appendCommand(reply, weWillDo(option) ? kWill : kWont, option);
      }
      break;
    case kDont:
      if (option == kComPort && weWill_[kComPort]) comPortRefused_ = true;
      if (weWill_[option]) {
        weWill_[option] = false;
        appendCommand(reply, kWont, option);
      }
      break;
    case kWill:
      if (serverMayDo(option) != weDo_[option] || !serverMayDo(option)) {
        weDo_[option] = serverMayDo(option);
        appendCommand(reply, serverMayDo(option) ? kDo : kDont, option);
      }
      break;
    case kWont:
      if (weDo_[option]) {
        weDo_[option] = false;
        appendCommand(reply, kDont, option);
      }
      break;
    case kSb:
      if (option == kComPort) onComPortAnswer(event.payload);
      break;
    default:
      break;
  }
}

void ComPortClient::onComPortAnswer(std::span<const std::uint8_t> payload) {
  // Com-port messages that arrive while no request is open are ignored.
  if (payload.empty() || answersDue_ == 0) return;
  const std::uint8_t command = payload[0];
  const std::span<const std::uint8_t> value = payload.subspan(1);
  const bool lineAnswer =
      command >= kServerAnswer + kSetBaudRate && command <= kServerAnswer + kSetStopSize;
  // Stale answers are passed over by number, whatever setting they name, before any is compared
  // with the current request.
  if (lineAnswer && staleAnswers_ > 0) {
    --staleAnswers_;
    return;
  }
  bool counted = true;
  if (command == kServerAnswer + kSetBaudRate && value.size() == 4) {
    // The rate comes with its high byte first: 00 00 4B 00 is 19200. Widening before the shift
    // keeps a high byte from overflowing int.
    answered_.baud = (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
                     (std::uint32_t{value[2]} << 8) | value[3];
    refusedOne_ |= answered_.baud != asked_.baud;
  } else if (command == kServerAnswer + kSetDataSize && value.size() == 1) {
    answered_.dataBits = value[0];
    refusedOne_ |= answered_.dataBits != asked_.dataBits;
  } else if (command == kServerAnswer + kSetParity && value.size() == 1) {
    // Any byte is accepted here, so the value may match no named parity; lineText shows such a
    // value as "?".
    answered_.parity = static_cast<Parity>(value[0]);
    refusedOne_ |= answered_.parity != asked_.parity;
  } else if (command == kServerAnswer + kSetStopSize && value.size() == 1) {
    answered_.stopBits = value[0];
    refusedOne_ |= answered_.stopBits != asked_.stopBits;
  } else {
    counted = false;  // control answers, notifications: nothing the line waits for
  }
  // One differing value marks the whole request as refused, but the verdict waits until all four
  // answers are in.
  if (counted && --answersDue_ == 0) {
    answer_ = refusedOne_ ? LineAnswer::Refused : LineAnswer::Accepted;
  }
}

void ComPortClient::receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data,
                            std::vector<std::uint8_t>& reply) {
  std::vector<OptionEvent> events;
  reader_.feed(bytes, data, events);
  for (const OptionEvent& event : events)
    onEvent(event, reply);
}

std::vector<std::uint8_t> ComPortClient::requestLine(const ComPortLine& line) {
  // Must come before answersDue_ is set again. If two of four answers are still out when a new
  // line is requested, the next two line answers are skipped.
  staleAnswers_ += answersDue_;
  asked_ = line;
  // Settings not yet answered read as the ones asked for.
  answered_ = line;
  answersDue_ = 4;
  refusedOne_ = false;
  answer_ = LineAnswer::Waiting;
  std::vector<std::uint8_t> out;
  const std::uint8_t baud[4] = {
      static_cast<std::uint8_t>(line.baud >> 24), static_cast<std::uint8_t>(line.baud >> 16),
      static_cast<std::uint8_t>(line.baud >> 8), static_cast<std::uint8_t>(line.baud)};
  appendComPort(out, kSetBaudRate, baud);
  appendComPort(out, kSetDataSize, std::span(&line.dataBits, 1));
  const auto parity = static_cast<std::uint8_t>(line.parity);
  appendComPort(out, kSetParity, std::span(&parity, 1));
  appendComPort(out, kSetStopSize, std::span(&line.stopBits, 1));
  // These four requests are not included in answersDue_, so a server that ignores them does not
  // hold up the verdict.
  for (const std::uint8_t control : {kNoFlowControl, kNoInboundFlowControl, kDtrOff, kRtsOff})
    appendComPort(out, kSetControl, std::span(&control, 1));
  return out;
}

std::string lineText(const ComPortLine& line) {
  const char parity = line.parity == Parity::None   ? 'N'
                      : line.parity == Parity::Odd  ? 'O'
                      : line.parity == Parity::Even ? 'E'
                                                    : '?';
  return std::to_string(line.baud) + "," + std::to_string(line.dataBits) + "," + parity + "," +
         std::to_string(line.stopBits);
}

}  // namespace uhm::telnet
