// libFuzzer target: the telnet layer of a device server's port over any bytes a server may
// send. Whatever arrives, the client answers at most one command of three bytes for each
// it reads, and data escaped for the wire comes back out unchanged however it is cut.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace uhm::telnet;
  const std::span<const std::uint8_t> bytes(data, size);

  // As a server's stream, cut where its first byte says, around a line request.
  ComPortClient client;
  static_cast<void>(client.greeting(true));
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  std::vector<std::uint8_t> received;
  std::vector<std::uint8_t> reply;
  client.receive(bytes.first(cut), received, reply);
  static_cast<void>(client.requestLine({38400, 8, Parity::None, 1}));
  client.receive(bytes.subspan(cut), received, reply);
  if (received.size() > size || reply.size() > size * 3) __builtin_trap();
  if (reply.size() % 3 != 0) __builtin_trap();

  // As data: escaped, then read back in two pieces, it is what it was.
  std::vector<std::uint8_t> wire;
  appendEscaped(bytes, wire);
  Reader reader;
  std::vector<std::uint8_t> back;
  std::vector<OptionEvent> events;
  const std::size_t wireCut = size == 0 ? 0 : data[size - 1] % (wire.size() + 1);
  reader.feed(std::span(wire).first(wireCut), back, events);
  reader.feed(std::span(wire).subspan(wireCut), back, events);
  if (back != std::vector<std::uint8_t>(bytes.begin(), bytes.end()) || !events.empty()) {
    __builtin_trap();
  }
  return 0;
}
