/*
 * Checks that the frame readers take each field from the right bytes with the right sign. One test
 * builds a sensor frame from named fields and reads it back. The other writes uHM frames byte by
 * byte at fixed offsets and reads them through UhmFrame, whose second argument says whether the
 * frame is extended.
 */
#include "protocol/frame_readers.h"

#include <gtest/gtest.h>

#include "frames.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"

namespace uhm {
namespace {

// The readers find every field where the tests' own frame builder, laid out by hand from the
// link's description, put it: each field a value no other field has.
TEST(FrameReadersTest, ASensorFrameReadsEachFieldFromItsPlace) {
  test::SensorPacket packet;
  // Above 32767, so reading it as a signed 16-bit value would give a negative heading.
  packet.magnetic = 35999;
  packet.heave = -981;
  packet.pitch = -123;
  packet.roll = 456;
  packet.accelX = -7;
  packet.accelY = 8;
  packet.gyro = 12345;
  packet.nsg = 23456;
  packet.status = 0x9F;
  packet.flags = 0x46;
  packet.page = 3;
  packet.byteA = 0xA1;
  packet.byteB = 0xB2;
  // Read back as signed, this is -2.
  packet.doubleWord = 0xFFFF'FFFE;
  packet.words = {-1, 2, -3, 4};
  const std::vector<std::uint8_t> bytes = packet.frame();
  const SensorFrame f(bytes);

  EXPECT_EQ(f.magneticHeading(), 35999);
  EXPECT_EQ(f.heave(), -981);
  EXPECT_EQ(f.pitch(), -123);
  EXPECT_EQ(f.roll(), 456);
  EXPECT_EQ(f.accelX(), -7);
  EXPECT_EQ(f.accelY(), 8);
  EXPECT_EQ(f.gyroHeading(), 12345);
  EXPECT_EQ(f.nsgHeading(), 23456);
  EXPECT_EQ(f.status(), 0x9F);
  EXPECT_EQ(f.sourceFlags(), 0x46);
  // Indexed by bit number from the lowest: 0x46 is 0100 0110 in binary, so bits 1, 2 and 6 are
  // set.
  const bool expectedFlags[] = {false, true, true, false, false, false, true, false};
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(f.sourceFlag(n), expectedFlags[n]) << "flag bit " << n;
  EXPECT_EQ(f.page(), 3);
  EXPECT_EQ(f.pageByteA(), 0xA1);
  EXPECT_EQ(f.pageByteB(), 0xB2);
  EXPECT_EQ(f.pageDoubleWord(), -2);
  EXPECT_EQ(f.pageWord(1), -1);
  EXPECT_EQ(f.pageWord(2), 2);
  EXPECT_EQ(f.pageWord(3), -3);
  EXPECT_EQ(f.pageWord(4), 4);
  EXPECT_EQ(f.pageWordUnsigned(1), 0xFFFF);
}

TEST(FrameReadersTest, AUhmFrameReadsItsUncorrectedHeadingWhereItsKindPutsIt) {
  // Standard: heading, heave, pitch, roll, temperature, flags, uncorrected heading.
  std::vector<std::uint8_t> standard = test::makeFrame(kUhmStandardData);
  // Offset 3 is the first payload byte, after two sync bytes and the type.
  putU16le(standard, 3, 9000);
  putU16le(standard, 5, 250);
  putU16le(standard, 7, static_cast<std::uint16_t>(-15));
  putU16le(standard, 9, 20);
  putU16le(standard, 11, static_cast<std::uint16_t>(-55));
  standard[13] = 0x06;
  putU16le(standard, 14, 8999);
  const UhmFrame s(standard, false);
  EXPECT_EQ(s.heading(), 9000);
  EXPECT_EQ(s.heave(), 250);
  EXPECT_EQ(s.pitch(), -15);
  EXPECT_EQ(s.roll(), 20);
  EXPECT_EQ(s.temperature(), -55);
  EXPECT_TRUE(s.flag(1));
  EXPECT_TRUE(s.flag(2));
  EXPECT_FALSE(s.flag(0));
  EXPECT_EQ(s.uncorrectedHeading(), 8999);

  // Extended: a record page after the flags; the uncorrected heading further on.
  std::vector<std::uint8_t> extended = test::makeFrame(kUhmExtendedData);
  // The page number decides what the bytes from 15 on mean: on page 0 they hold the serial, mode,
  // rate skip and firmware.
  extended[14] = 0;
  putU16le(extended, 15, 4321);
  extended[17] = 2;
  extended[18] = 3;
  extended[19] = 112;
  putU16le(extended, 23, 18000);
  const UhmFrame e(extended, true);
  EXPECT_EQ(e.recordPage(), 0);
  EXPECT_EQ(e.serial(), 4321);
  EXPECT_EQ(e.mode(), 2);
  EXPECT_EQ(e.rateSkip(), 3);
  EXPECT_EQ(e.firmware(), 112);
  EXPECT_EQ(e.uncorrectedHeading(), 18000);
  // The same buffer becomes page 1, where bytes 15 to 18 hold the two accelerations instead.
  extended[14] = 1;
  putU16le(extended, 15, static_cast<std::uint16_t>(-10));
  putU16le(extended, 17, 25);
  EXPECT_EQ(UhmFrame(extended, true).accelX(), -10);
  EXPECT_EQ(UhmFrame(extended, true).accelY(), 25);
}

}  // namespace
}  // namespace uhm
