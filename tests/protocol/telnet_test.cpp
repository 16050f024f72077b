#include "protocol/telnet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace uhm::telnet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A frame's bytes with 0xFF in them, as a server sends them (each 0xFF doubled), among a
// server's commands.
TEST(TelnetReaderTest, DataComesOutWholeHoweverTheStreamIsCut) {
  const Bytes frame = {0x55, 0xFF, 0x01, 0xFF, 0xFF, 0x0D, 0x00, 0x0A};
  Bytes wire = {kIac, kWill, kBinary};
  appendEscaped(frame, wire);
  wire.insert(wire.end(), {kIac, kSb, kComPort, 106, 1, kIac, kSe, 0x42, kIac, 241 /* NOP */});
  const Bytes expected = [&] {
    Bytes all = frame;
    all.push_back(0x42);
    return all;
  }();
  for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
    SCOPED_TRACE(cut);
    Reader reader;
    Bytes data;
    std::vector<OptionEvent> events;
    reader.feed(std::span(wire).first(cut), data, events);
    reader.feed(std::span(wire).subspan(cut), data, events);
    EXPECT_EQ(data, expected);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].verb, kWill);
    EXPECT_EQ(events[1].verb, kSb);
    EXPECT_EQ(events[1].option, kComPort);
    EXPECT_EQ(events[1].payload, (Bytes{106, 1}));
  }
}

TEST(TelnetReaderTest, BrokenOrOverlongSubnegotiationsAreDropped) {
  Reader reader;
  Bytes data;
  std::vector<OptionEvent> events;
  // Cut short by a WILL: the WILL is read, the subnegotiation is not.
  reader.feed(Bytes{kIac, kSb, kComPort, 101, 0, kIac, kWill, kEcho, 0x10}, data, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].verb, kWill);
  EXPECT_EQ(data, Bytes{0x10});
  // Longer than any the client needs: kept to nothing, the stream after it still read.
  Bytes overlong = {kIac, kSb, kComPort};
  overlong.insert(overlong.end(), 5000, 0x33);
  overlong.insert(overlong.end(), {kIac, kSe, 0x20});
  events.clear();
  data.clear();
  reader.feed(overlong, data, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(data, Bytes{0x20});
}

TEST(ComPortClientTest, AgreesToBinaryAndComPortOnlyAndNeverLoops) {
  ComPortClient client;
  EXPECT_EQ(client.greeting(true),
            (Bytes{kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kComPort}));
  Bytes data;
  Bytes reply;
  // The server's answers to our offers need none; its own offers get one each.
  client.receive(Bytes{kIac, kDo, kBinary, kIac, kWill, kBinary, kIac, kDo, kComPort, kIac, kWill,
                       kEcho, kIac, kWill, kSuppressGoAhead, kIac, kDo, 24 /* terminal type */},
                 data, reply);
  EXPECT_EQ(reply, (Bytes{kIac, kDont, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kWont, 24}));
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(client.comPortRefused());
  // The same offers again change nothing, so nothing is answered (ECHO is declined again).
  reply.clear();
  client.receive(Bytes{kIac, kWill, kSuppressGoAhead, kIac, kDo, kBinary}, data, reply);
  EXPECT_TRUE(reply.empty());

  ComPortClient refused;
  static_cast<void>(refused.greeting(true));
  refused.receive(Bytes{kIac, kDont, kComPort}, data, reply);
  EXPECT_TRUE(refused.comPortRefused());
}

TEST(ComPortClientTest, AsksForALineAndTellsWhatTheServerMadeOfIt) {
  ComPortClient client;
  const ComPortLine line{38400, 8, Parity::None, 1};
  const Bytes request = client.requestLine(line);
  const Bytes expected = {
      kIac, kSb, kComPort, 1, 0x00, 0x00, 0x96, 0x00, kIac, kSe,  // 38400
      kIac, kSb, kComPort, 2, 8,    kIac, kSe,                    // 8 data bits
      kIac, kSb, kComPort, 3, 1,    kIac, kSe,                    // no parity
      kIac, kSb, kComPort, 4, 1,    kIac, kSe,                    // 1 stop bit
      kIac, kSb, kComPort, 5, 1,    kIac, kSe,                    // no flow control out
      kIac, kSb, kComPort, 5, 14,   kIac, kSe,                    // nor in
      kIac, kSb, kComPort, 5, 9,    kIac, kSe,                    // DTR off
      kIac, kSb, kComPort, 5, 12,   kIac, kSe,                    // RTS off
  };
  EXPECT_EQ(request, expected);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Waiting);

  const auto answer = [](std::uint8_t command, Bytes value) {
    Bytes out = {kIac, kSb, kComPort, command};
    appendEscaped(value, out);
    out.insert(out.end(), {kIac, kSe});
    return out;
  };
  Bytes data;
  Bytes reply;
  client.receive(answer(105, {9}), data, reply);  // a control answer is not counted
  client.receive(answer(101, {0x00, 0x00, 0x96, 0x00}), data, reply);
  client.receive(answer(102, {8}), data, reply);
  client.receive(answer(103, {1}), data, reply);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Waiting);
  client.receive(answer(104, {1}), data, reply);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Accepted);

  // A server that keeps its rate says so in its answer; a rate with 0xFF in it is escaped.
  const Bytes odd = client.requestLine({0x0001C2FF, 8, Parity::Even, 1});
  EXPECT_EQ(Bytes(odd.begin() + 4, odd.begin() + 9), (Bytes{0x00, 0x01, 0xC2, kIac, kIac}));
  client.receive(answer(101, {0x00, 0x00, 0x4B, 0x00}), data, reply);
  client.receive(answer(102, {8}), data, reply);
  client.receive(answer(103, {3}), data, reply);
  client.receive(answer(104, {1}), data, reply);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Refused);
  EXPECT_EQ(lineText(client.answeredLine()), "19200,8,E,1");
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(reply.empty());

  // A line asked for again before the server has answered the last (a rate changed just after
  // connecting): the late answers to the first are not taken for answers to the second.
  static_cast<void>(client.requestLine({9600, 8, Parity::None, 1}));
  client.receive(answer(101, {0x00, 0x00, 0x25, 0x80}), data, reply);  // 9600, the first's
  static_cast<void>(client.requestLine({38400, 8, Parity::None, 1}));
  for (const Bytes& late : {answer(102, {8}), answer(103, {1}), answer(104, {1})})
    client.receive(late, data, reply);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Waiting);
  client.receive(answer(101, {0x00, 0x00, 0x96, 0x00}), data, reply);
  client.receive(answer(102, {8}), data, reply);
  client.receive(answer(103, {1}), data, reply);
  client.receive(answer(104, {1}), data, reply);
  EXPECT_EQ(client.lineAnswer(), LineAnswer::Accepted);
  EXPECT_EQ(lineText(client.answeredLine()), "38400,8,N,1");
}

}  // namespace
}  // namespace uhm::telnet
