// The telnet layer of a serial device server's port with com-port control (RFC 2217, over
// RFC 854/855): the data bytes apart from the server's commands, 0xFF escaped both ways (the
// sensor's binary frames carry it), the options a client needs agreed, and the line settings
// asked of the server and its answers. Pure: the socket is the caller's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uhm::telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;

// A server's option subnegotiation is a few bytes; anything longer is not kept.
inline constexpr std::size_t kLargestSubnegotiation = 64;

struct OptionEvent {
  std::uint8_t verb = 0;  // kWill, kWont, kDo, kDont or kSb
  std::uint8_t option = 0;
  std::vector<std::uint8_t> payload;  // a subnegotiation's bytes after its option, unescaped
};

// Splits a server's bytes into data and option events, across any cut of the stream.
class Reader {
 public:
  void feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data,
            std::vector<OptionEvent>& events);

 private:
  enum class State { Data, Iac, Verb, Sub, SubIac };
  void afterIac(std::uint8_t byte, std::vector<std::uint8_t>& data);
  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  std::vector<std::uint8_t> sub_;
  bool subTooLong_ = false;
};

// Data for the server with each 0xFF doubled.
void appendEscaped(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

enum class Parity : std::uint8_t { None = 1, Odd = 2, Even = 3 };

struct ComPortLine {
  std::uint32_t baud = 19200;
  std::uint8_t dataBits = 8;
  Parity parity = Parity::None;
  std::uint8_t stopBits = 1;
  bool operator==(const ComPortLine&) const = default;
};

enum class LineAnswer { None, Waiting, Accepted, Refused };

// The client side of a com-port controlled connection: what to send at the start and in
// answer to the server, and what the server made of the line settings asked for.
class ComPortClient {
 public:
  // The options offered at the start: binary both ways and, with com-port control, the
  // com-port option.
  std::vector<std::uint8_t> greeting(bool comPortControl);

  // The server's bytes: data into `data`, what must be answered into `reply`.
  void receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& data,
               std::vector<std::uint8_t>& reply);

  // The requests for a line (rate, data bits, parity, stop bits), with flow control, DTR and
  // RTS off as on a local port. The answer is Waiting until the server has answered all of
  // them; answers to an earlier request still under way are passed over.
  std::vector<std::uint8_t> requestLine(const ComPortLine& line);
  LineAnswer lineAnswer() const { return answer_; }
  // What the server answered, as far as it has: the line it holds.
  const ComPortLine& answeredLine() const { return answered_; }
  // The server said it will not do com-port control.
  bool comPortRefused() const { return comPortRefused_; }
  // The server has answered or asked for an option: it speaks telnet at all.
  bool heardOptions() const { return heardOptions_; }

 private:
  void onEvent(const OptionEvent& event, std::vector<std::uint8_t>& reply);
  void onComPortAnswer(std::span<const std::uint8_t> payload);
  Reader reader_;
  std::array<bool, 256> weDo_{};    // options the server does at our request
  std::array<bool, 256> weWill_{};  // options we do at the server's request
  ComPortLine asked_;
  ComPortLine answered_;
  int answersDue_ = 0;
  // Answers still to come to requests made before the last: the server answers in order, so
  // these come first and are not the last request's.
  int staleAnswers_ = 0;
  bool refusedOne_ = false;
  LineAnswer answer_ = LineAnswer::None;
  bool comPortRefused_ = false;
  bool heardOptions_ = false;
};

// " 38400 baud" and the like: what a line is, said for a status line ("38400,8,N,1").
std::string lineText(const ComPortLine& line);

}  // namespace uhm::telnet
