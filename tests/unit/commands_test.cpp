/*
 * Sends commands through a started program and examines the frames its fake sensor port recorded.
 * A frame has 14 bytes: three fixed ones, the command number at 3, a byte parameter at 4, a word
 * parameter at 10 and 11, and the CRC at 12 and 13, both low byte first. sendCommand fetches a
 * parameter from its field in NavState, so a test sets the field before sending. Some commands
 * also leave a follow-up in pendingCommand, which the slow timer sends later.
 */
#include "link/commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/startup.h"
#include "protocol/link_crc.h"
#include "test_app.h"

namespace uhm {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CommandsTest : public ::testing::Test {
 protected:
  // The link has to be open before a test sends, since a closed port records no frame.
  void SetUp() override {
    t.start();
    t.openSensorLink();
  }
  const std::vector<Bytes>& sent() { return t.ports.sensor().writes; }

  test::TestApp t;
};

TEST_F(CommandsTest, PlainCommandFrame) {
  sendCommand(*t.app, Command::RequestStandardPackets);
  ASSERT_EQ(sent().size(), 1u);
  // Command 1 has no parameter, so bytes 4 to 11 are zero in a fresh program. The last two bytes
  // are the CRC 0x1C5A, low byte first.
  EXPECT_EQ(sent()[0], (Bytes{0xEF, 0xFE, 0xA3, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x1C}));
}

TEST_F(CommandsTest, ParameterOfAnEarlierCommandStaysInTheTemplate) {
  t.state().precessCwCount = 2;
  // Command 7 puts 2 in byte 4. Command 1 has no use for that byte and does not clear it, so its
  // frame carries the 2 as well.
  sendCommand(*t.app, Command::PrecessClockwise);
  sendCommand(*t.app, Command::RequestStandardPackets);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[0][3], 7);
  EXPECT_EQ(sent()[0][4], 2);
  EXPECT_EQ(sent()[1][3], 1);
  EXPECT_EQ(sent()[1][4], 2);
}

TEST_F(CommandsTest, ParametersAreTruncatedToTheirWidth) {
  NavState& s = t.state();
  s.commandRate = 0x1234;       // byte keeps 0x34
  // In 16 bits -905 is 65536 - 905 = 64631, or 0xFC77, so 0x77 goes to byte 10 and 0xFC to byte
  // 11.
  s.latitudeToSend = -905;      // word: 0xFC77
  s.urtSerialToSend = 0x12345;  // word keeps 0x2345
  sendCommand(*t.app, Command::SetOutputRate);
  sendCommand(*t.app, Command::SetLatitude);
  sendCommand(*t.app, Command::SetUrtSerialNumber);
  ASSERT_EQ(sent().size(), 3u);
  EXPECT_EQ(sent()[0][4], 0x34);
  EXPECT_EQ(sent()[1][10], 0x77);
  EXPECT_EQ(sent()[1][11], 0xFC);
  EXPECT_EQ(sent()[2][10], 0x45);
  EXPECT_EQ(sent()[2][11], 0x23);
  // Every frame carries its own CRC.
  for (const Bytes& frame : sent()) {
    // The CRC covers the first 12 bytes, which include any parameter left from an earlier command.
    Bytes head(frame.begin(), frame.begin() + 12);
    const std::uint16_t crc = static_cast<std::uint16_t>(frame[12] | frame[13] << 8);
    EXPECT_EQ(crc, linkCrc16(head));
  }
}

// Every command that carries a parameter, each with a value of its own source field that is
// too wide for its slot: a command reading the wrong field, the wrong slot or the wrong width
// shows up here. The other slot keeps what the previous command left.
TEST_F(CommandsTest, EachParameterCommandCarriesItsOwnFieldInItsOwnSlot) {
  // Byte stands for frame byte 4, Word for bytes 10 and 11.
  enum class Slot { Byte, Word };
  struct Case {
    int number;
    Slot slot;
    std::uint16_t expected;  // what lands in the slot, low byte first for a word
  };
  NavState& s = t.state();
  s.commandRate = 0x104;
  s.precessCwCount = 0x207;
  s.precessCcwCount = 0x308;
  // 0x10019 loses its top bit and lands as 0x0019; the negative -20 below lands as 0xFFEC.
  s.urtNsgHeadingOffsetToSend = 0x10019;
  s.urtUhmHeadingOffsetToSend = -20;
  s.latitudeToSend = 0x2001A;
  s.factoryBiasToSend = 0x1B1B;
  s.userBiasToSend = -28;
  s.biasSelectionToSend = 0x1F1F;
  s.urtSerialToSend = 0x30020;
  s.slavingRateToSend = 0x2121;
  s.ubxSerialToSend = 0x40060;
  const std::vector<Case> cases = {
      {4, Slot::Byte, 0x04},    {7, Slot::Byte, 0x07},    {8, Slot::Byte, 0x08},
      {19, Slot::Word, 0x0019}, {20, Slot::Word, 0xFFEC}, {26, Slot::Word, 0x001A},
      {27, Slot::Word, 0x1B1B}, {28, Slot::Word, 0xFFE4}, {31, Slot::Word, 0x1F1F},
      {32, Slot::Word, 0x0020}, {33, Slot::Word, 0x2121}, {96, Slot::Word, 0x0060},
  };
  // Nothing has been sent yet, so both slots start at zero. Each frame then becomes the yardstick
  // for the next, which makes the order of the cases matter: the 0x08 of command 8 must stay in
  // byte 4 through all the word commands after it.
  Bytes previous(14, 0);
  for (const Case& c : cases) {
    sendCommand(*t.app, static_cast<Command>(c.number));
    ASSERT_FALSE(sent().empty());
    const Bytes& frame = sent().back();
    ASSERT_EQ(frame.size(), 14u);
    EXPECT_EQ(frame[3], c.number);
    const std::uint16_t word = static_cast<std::uint16_t>(frame[10] | frame[11] << 8);
    if (c.slot == Slot::Byte) {
      EXPECT_EQ(frame[4], c.expected) << c.number;
      EXPECT_EQ(word, static_cast<std::uint16_t>(previous[10] | previous[11] << 8)) << c.number;
    } else {
      EXPECT_EQ(word, c.expected) << c.number;
      EXPECT_EQ(frame[4], previous[4]) << c.number;
    }
    // Bytes 5 to 9 belong to neither slot and stay zero in each of these frames.
    for (std::size_t reserved = 5; reserved < 10; ++reserved)
      EXPECT_EQ(frame[reserved], 0) << c.number;
    previous = frame;
  }
}

TEST_F(CommandsTest, UnknownNumbersSendNothing) {
  // The numbers include gaps between known commands as well as -1 and 256, which do not fit in a
  // byte.
  for (const int number : {-1, 34, 47, 54, 95, 100, 127, 136, 200, 255, 256}) {
    EXPECT_FALSE(isKnownCommand(number)) << number;
    sendCommand(*t.app, static_cast<Command>(number));
  }
  EXPECT_TRUE(sent().empty());
  // Known numbers that are absent from the parameter table above.
  for (const int extra : {5, 6, 9, 13, 14, 18, 21, 22})
    EXPECT_TRUE(isKnownCommand(extra));
}

TEST_F(CommandsTest, RamTableReadIsFollowedByTheFlashReadAtThePhaseB) {
  NavState& s = t.state();
  // Both tables start out valid with an entry set, so that the clearing checked below can be seen.
  s.ramLut.valid = 1;
  s.ramLut.entries[10] = 5;
  s.flashLut.valid = 1;
  s.flashLut.entries[20] = 6;
  sendCommand(*t.app, Command::ReadRamLut);
  // One call sends one frame; the flash read waits in pendingCommand until the slow timer's second
  // tick.
  EXPECT_EQ(s.pendingCommand, Command::ReadFlashLut);
  t.kit.tick(kSlowTimer);  // phase A: nothing yet
  ASSERT_EQ(sent().size(), 1u);
  t.kit.tick(kSlowTimer);  // phase B sends the follow-up
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[0][3], 49);
  EXPECT_EQ(sent()[1][3], 50);
  EXPECT_EQ(s.pendingCommand, std::nullopt);
  // By now both tables have lost their valid mark and their entries, so old contents cannot pass
  // for the answer to the new reads.
  EXPECT_EQ(s.ramLut.valid, 0);
  EXPECT_EQ(s.ramLut.entries[10], 0);
  EXPECT_EQ(s.flashLut.valid, 0);
  EXPECT_EQ(s.flashLut.entries[20], 0);
  const std::vector<std::string> lastTwo(t.kit.traces.end() - 2, t.kit.traces.end());
  EXPECT_EQ(lastTwo, (std::vector<std::string>{" Requesting RAM LUT", " Requesting Flash LUT"}));
}

TEST_F(CommandsTest, EraseQueuesTheRamStep) {
  // Erasing goes the other way round from reading: flash first, with the RAM step queued behind
  // it.
  sendCommand(*t.app, Command::EraseFlashLut);
  EXPECT_EQ(t.state().pendingCommand, Command::EraseRamLut);
}

TEST_F(CommandsTest, ClosedPortSendsNothingAndRaisesNothing) {
  // SetUp opened the port, so it is closed again here. The command is then dropped quietly: no
  // frame and no message box.
  t.ports.close(PortSlot::Sensor);
  sendCommand(*t.app, Command::RequestStandardPackets);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(t.kit.boxes.empty());
}

}  // namespace
}  // namespace uhm
