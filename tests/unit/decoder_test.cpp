/*
 * Feeds the decoder complete frames, one at a time, and checks the navigation state it leaves
 * behind. A frame is copied into the store for its type and then decoded, which updates headings,
 * attitude, device validity and parameters; the lamps are worked out from that state afterwards.
 * Values persist from frame to frame, so what a packet does can depend on earlier ones: a uBX
 * status page must announce the mode before a sensor packet can move the heading. Tests that loop
 * over cases therefore reset the fields that would carry over.
 */
#include "link/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/panel_lamps.h"
#include "fake_clock.h"
#include "frames.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "state_dump.h"

namespace uhm {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::SensorPacket;

// These flag bits name the sender of a sensor packet. With none of them set, the packet counts as
// coming from a uRT.
constexpr std::uint8_t kFromUmk = 0x10;
constexpr std::uint8_t kFromUbxFirst = 0x20;
constexpr std::uint8_t kFromUbxSecond = 0x40;

// The parameters are not in payload order: heave sits at offset 2, ahead of pitch at 4 and roll at
// 6. Heading and heave are in hundredths, while pitch, roll and temperature are in tenths. Signed
// values are cast to unsigned only to store their two's complement bits.
Bytes uhmFrame(std::uint16_t heading, std::int16_t pitch = 0, std::int16_t roll = 0,
               std::int16_t heave = 0, std::int16_t temperature = 0, std::uint8_t flags = 0) {
  Bytes payload(13, 0);
  std::span<std::uint8_t> p(payload);
  putU16le(p, 0, heading);
  putU16le(p, 2, static_cast<std::uint16_t>(heave));
  putU16le(p, 4, static_cast<std::uint16_t>(pitch));
  putU16le(p, 6, static_cast<std::uint16_t>(roll));
  putU16le(p, 8, static_cast<std::uint16_t>(temperature));
  p[10] = flags;
  return test::makeFrame(kUhmStandardData, payload);
}

// The decoder alone, on a bare state: no program, no kit.
class DecoderTest : public ::testing::Test {
 protected:
  // The state starts afresh for each test, with no device seen and no uBX mode known.
  void SetUp() override { initialiseNavState(state); }

  // The frame as the receiver leaves it (in its type's store), then decoded.
  void receive(const Bytes& frame) {
    const std::span<std::uint8_t> store = lastFrameStore(state, frame[2]);
    // The copy is limited to the shorter of frame and store. Some types have an empty store, so
    // nothing is copied for them, and a short frame leaves the older bytes behind it in place.
    std::copy_n(frame.begin(), std::min(store.size(), frame.size()), store.begin());
    // The decoder is told only the type, taken from byte 2, and has to read the frame's contents
    // back from the state. The copy must therefore come first.
    effects = decodeFrame(state, settings_, log, frame[2]);
  }
  // The panel lamps are state: the decoder draws nothing.
  std::string lamp(Lamp lamp) { return test::lampPictureName(lampColour(state, lamp)); }
  std::vector<std::string> statusLines() const { return test::shownLines(log); }

  NavState& s() { return state; }
  NavSettings& settings() { return settings_; }

  NavState state;
  NavSettings settings_;
  test::FakeClock clock;
  // The log is built on the clock, so the clock has to be declared before it.
  StatusLog log{clock};
  FrameEffects effects;
};

// ---------------------------------------------------------------- uHM packets

TEST_F(DecoderTest, UhmHeadingWrapsWithTheOffset) {
  struct Case {
    std::uint16_t raw;
    int offset;
    float heading;
  };
  // The offset is in whole degrees and the sum is brought back into 0 to 360: 359.99 + 1 gives
  // 0.99, 1.00 - 5 gives 356, and 0 - 180 gives 180.
  const Case cases[] = {{35999, 1, 0.99f}, {100, -5, 356.0f},   {12345, 0, 123.45f},
                        {0, 0, 0.0f},      {35999, 0, 359.99f}, {0, -180, 180.0f}};
  for (const Case& c : cases) {
    settings().headingOffset = c.offset;
    receive(uhmFrame(c.raw));
    EXPECT_NEAR(s().heading, c.heading, 1e-3) << c.raw << " offset " << c.offset;
    EXPECT_EQ(s().uhmHeading, s().heading);
  }
}

TEST_F(DecoderTest, UhmStandardPacketGivesAttitudeTemperatureAndWater) {
  settings().pitchOffset = 5;   // tenths
  settings().rollOffset = -10;  // tenths
  settings().heaveOffset = 3;   // tenths of m/s²
  receive(uhmFrame(9000, -15, 20, 123, 215, 0x02));
  EXPECT_EQ(s().dataSource, DataSource::Uhm);
  EXPECT_EQ(s().uhmValid, Validity::Valid);
  // Offsets are added in the packet's tenths before scaling: (-15 + 5) / 10 is -1.0 and (20 - 10)
  // / 10 is 1.0. Heave mixes two scales, 1.23 from the packet plus 0.3 from the offset.
  EXPECT_FLOAT_EQ(s().pitch, -1.0f);
  EXPECT_FLOAT_EQ(s().roll, 1.0f);
  EXPECT_NEAR(s().heave, 1.53f, 1e-5);
  EXPECT_FLOAT_EQ(s().temperature, 21.5f);
  EXPECT_EQ(s().uhmWaterAlarm, 1);
  // A uHM packet carries no uRT or NSG heading, so both read -1.
  EXPECT_EQ(s().urtHeading, -1.0f);
  EXPECT_EQ(s().nsgHeading, -1.0f);
  EXPECT_TRUE(s().uhmDataSeen);
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRNLED");
}

TEST_F(DecoderTest, UhmExtendedPacketTakesAccelerationsFromItsAccelerationPage) {
  Bytes payload(22, 0);
  putU16le(payload, 0, 4500);
  // Byte 11 says what the bytes from 12 on mean, so it has to be checked before they are taken as
  // accelerations.
  payload[11] = 1;                // record page: accelerations
  putU16le(payload, 12, 0xFFF6);  // X = -10
  putU16le(payload, 14, 25);      // Y = 25
  receive(test::makeFrame(kUhmExtendedData, payload));
  EXPECT_FLOAT_EQ(s().heading, 45.0f);
  EXPECT_EQ(s().accelX, -10);
  EXPECT_EQ(s().accelY, 25);
  EXPECT_FALSE(s().uhmDataSeen);  // only the standard packet counts as uHM data seen

  payload[11] = 0;  // identity page: serial number where the accelerations were
  putU16le(payload, 12, 1234);
  receive(test::makeFrame(kUhmExtendedData, payload));
  // The serial number 1234 now lies where X was. Reading it without regard to the page would
  // replace -10.
  EXPECT_EQ(s().accelX, -10);
}

// ---------------------------------------------------------------- uRT and uMK

TEST_F(DecoderTest, DirectSensorHeadingByStatus) {
  struct Case {
    const char* name;
    std::uint8_t status;
    int magneticValidBefore;
    int reference;
    float heading;  // expected; the previous heading is 10
    float uhm, urt, nsg;
    int magneticValidAfter;
  };
  // gyro 200.00, magnetic 100.00
  const Case cases[] = {
      {"slaved good", 0x9F, 0, 0, 200.0f, 100.0f, 200.0f, -1.0f, 1},
      {"lost magnetic", 0x2F, 1, 0, 200.0f, -1.0f, 200.0f, -1.0f, 1},
      // The gyro while the slaving held; status bit 3 clear ends that for the next frame.
      {"good magnetic, was slaved", 0x87, 1, 0, 200.0f, 100.0f, 200.0f, -1.0f, 0},
      {"good magnetic, not slaved", 0x87, 0, 0, 100.0f, 100.0f, 200.0f, -1.0f, 0},
      {"following the NSG", 0x87, 0, 2, 200.0f, 100.0f, 200.0f, 200.0f, 0},
      {"relative", 0x0F, 0, 0, 200.0f, -1.0f, -1.0f, -1.0f, 0},
      {"nothing usable", 0x07, 0, 0, 10.0f, -1.0f, -1.0f, -1.0f, 0},
  };
  // Status bit 7 decides whether the magnetic heading is used: the uHM heading is 100 in the rows
  // that have it set and -1 in the others. The two 0x87 rows with reference 0 differ only in the
  // earlier slaving flag, which picks the gyro's 200 over the magnetic 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three fields are set again for every row because the decoder leaves its results in the
    // same state. A heading still at 10 afterwards shows that no source was usable.
    s().heading = 10.0f;
    s().magneticHeadingValid = c.magneticValidBefore;
    s().urtHeadingReference = c.reference;
    SensorPacket packet;
    packet.magnetic = 10000;
    packet.gyro = 20000;
    packet.status = c.status;
    receive(packet.frame());
    EXPECT_FLOAT_EQ(s().heading, c.heading);
    EXPECT_FLOAT_EQ(s().uhmHeading, c.uhm);
    EXPECT_FLOAT_EQ(s().urtHeading, c.urt);
    EXPECT_FLOAT_EQ(s().nsgHeading, c.nsg);
    EXPECT_EQ(s().magneticHeadingValid, c.magneticValidAfter);
    EXPECT_EQ(s().dataSource, DataSource::Urt);
    EXPECT_EQ(lamp(Lamp::Urt), "%GRNLED");
  }
}

TEST_F(DecoderTest, GoodMagneticDataBringsTheUhmAttitude) {
  SensorPacket packet;
  packet.status = 0x9F;
  packet.pitch = 55;
  packet.roll = -30;
  packet.heave = -250;
  packet.accelX = 7;
  receive(packet.frame());
  EXPECT_EQ(s().uhmValid, Validity::Valid);
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRNLED");
  // Scales match the uHM packet: 55 tenths is 5.5 degrees, and -250 hundredths is -2.5 m/s².
  EXPECT_FLOAT_EQ(s().pitch, 5.5f);
  EXPECT_FLOAT_EQ(s().roll, -3.0f);
  EXPECT_FLOAT_EQ(s().heave, -2.5f);
  EXPECT_EQ(s().accelX, 7);

  packet.status = 0x2F;  // bit 7 clear: attitude stays, uHM lamp grey
  // Taking this value would give a pitch of 30.0, so the 5.5 expected below proves the attitude
  // was left alone.
  packet.pitch = 300;
  receive(packet.frame());
  EXPECT_FLOAT_EQ(s().pitch, 5.5f);
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRYLED");
}

TEST_F(DecoderTest, CompassUnitIsTheUmk) {
  SensorPacket packet;
  // The 0x04 flag is the water alarm of the sending unit. It is kept in the uRT's field even when
  // a uMK sends it, and the uHM's alarm stays clear.
  packet.flags = kFromUmk | 0x04;
  packet.status = 0x9F;
  receive(packet.frame());
  EXPECT_EQ(s().dataSource, DataSource::Umk);
  EXPECT_EQ(s().umkValid, Validity::Valid);
  EXPECT_EQ(lamp(Lamp::Umk), "%GRNLED");
  EXPECT_EQ(lamp(Lamp::Urt), "%GRYLED");
  EXPECT_EQ(s().urtWaterAlarm, 1);
  EXPECT_EQ(s().uhmWaterAlarm, 0);
}

TEST_F(DecoderTest, StatusChangeAsksForARefresh) {
  SensorPacket packet;
  packet.status = 0x2F;
  receive(packet.frame());  // the first status always differs from "none yet"
  EXPECT_TRUE(s().displayRefreshPending);
  EXPECT_EQ(s().lastHeadingSensorStatus, 0x2F);
  // The decoder only raises this flag, so the test lowers it to see whether the next packet raises
  // it again. A repeated status must not.
  s().displayRefreshPending = false;
  receive(packet.frame());
  EXPECT_FALSE(s().displayRefreshPending);
  packet.status = 0x9F;
  receive(packet.frame());
  EXPECT_TRUE(s().displayRefreshPending);
}

TEST_F(DecoderTest, HeadingErrorsWrapIntoHalfATurn) {
  struct Case {
    std::uint16_t gyro, magnetic;
    float error;
  };
  // The error is gyro minus magnetic, taken the short way round: 10 - 350 is -340 and becomes 20,
  // while 350 - 10 is 340 and becomes -20. Exactly 180 stays positive.
  const Case cases[] = {{1000, 35000, 20.0f},
                        {35000, 1000, -20.0f},
                        {18000, 0, 180.0f},
                        {0, 17990, -179.9f + 360.0f},
                        {100, 50, 0.5f}};
  for (const Case& c : cases) {
    SensorPacket packet;
    packet.status = 0x2F;
    packet.gyro = c.gyro;
    packet.magnetic = c.magnetic;
    packet.nsg = 4242;
    receive(packet.frame());
    EXPECT_NEAR(s().urtHeadingError, c.error, 1e-3) << c.gyro << " " << c.magnetic;
    // The raw NSG heading is stored in degrees, 4242 hundredths being 42.42, though the packet
    // comes from a uRT and its status is 0x2F.
    EXPECT_FLOAT_EQ(s().nsgHeadingRaw, 42.42f);
  }
  // The error zeroed is the error shown: uRT heading minus the uHM's magnetic heading.
  EXPECT_FLOAT_EQ(s().urtZeroingError, s().urtHeadingError);
}

// ---------------------------------------------------------------- uBX

class UbxDecoderTest : public DecoderTest {
 protected:
  // A status page announcing the mode and the validity of each device (0 absent, 1 not
  // valid, 2 valid, as the uBX reports them).
  void statusPage(int mode, int uhm, int gyro, int nsg) {
    // Page 7 spreads the codes over different fields: uHM and gyro in the two single bytes, NSG in
    // the first word and the mode in the second. The decoder remembers them, so this page has to
    // be received before the sensor packet it is meant to govern.
    SensorPacket page;
    page.flags = kFromUbxFirst;
    page.page = 7;
    page.byteA = static_cast<std::uint8_t>(uhm);
    page.byteB = static_cast<std::uint8_t>(gyro);
    page.words = {static_cast<std::int16_t>(nsg), static_cast<std::int16_t>(mode), 0, 0};
    receive(page.frame());
  }
  SensorPacket packet() const {
    // The three headings are 100, 200 and 300 degrees, so the heading that results tells which
    // source was chosen.
    SensorPacket p;
    p.flags = kFromUbxFirst;
    p.magnetic = 10000;
    p.gyro = 20000;
    p.nsg = 30000;
    p.pitch = 12;
    p.status = 0x9F;
    return p;
  }
};

TEST_F(UbxDecoderTest, StatusPageMapsValidityAndMode) {
  SensorPacket page;
  page.flags = kFromUbxSecond;
  page.page = 7;
  page.byteA = 2;
  page.byteB = 1;
  // The hours run needs the double word, as 90061 does not fit in 16 bits.
  page.doubleWord = 90061;
  page.words = {0, 5, 3, 255};
  receive(page.frame());
  EXPECT_EQ(s().dataSource, DataSource::UbxSecondBoard);
  // Codes 2, 1 and 0 become Valid, NotValid and Absent; the NSG's 0 comes from the first word.
  EXPECT_EQ(s().uhmValid, Validity::Valid);
  EXPECT_EQ(s().urtValid, Validity::NotValid);
  EXPECT_EQ(s().nsgValid, Validity::Absent);
  EXPECT_EQ(s().urtHeadingReference, 0);
  EXPECT_EQ(s().ubxHeadingMode, 5);
  EXPECT_EQ(s().ubxValue3, 3);
  EXPECT_EQ(s().ubxValue4, 255);
  EXPECT_EQ(s().ubxHoursRun, 90061);

  page.byteA = 7;  // not a validity code: the field keeps its value
  receive(page.frame());
  EXPECT_EQ(s().uhmValid, Validity::Valid);
}

// Until a status page has named a mode from 0 to 6, the decoder cannot tell which source leads.
// The packet still shows that the uBX is alive, so its lamp turns green, but headings and pitch
// keep their old values.
TEST_F(UbxDecoderTest, UnknownModeLeavesHeadingsAndLampsAlone) {
  s().heading = 42.0f;
  s().uhmHeading = 41.0f;
  receive(packet().frame());  // mode still -1
  EXPECT_EQ(s().dataSource, DataSource::UbxFirstBoard);
  EXPECT_FLOAT_EQ(s().heading, 42.0f);
  EXPECT_FLOAT_EQ(s().uhmHeading, 41.0f);
  // The packet carries a pitch of 12 tenths, which would show as 1.2 had it been taken.
  EXPECT_FLOAT_EQ(s().pitch, 0.0f);
  EXPECT_EQ(lamp(Lamp::Ubx), "%GRNLED");
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRYLED");
  EXPECT_EQ(lamp(Lamp::Urt), "%GRYLED");

  statusPage(9, 2, 2, 2);  // outside 0-6 too
  receive(packet().frame());
  EXPECT_FLOAT_EQ(s().heading, 42.0f);
}

TEST_F(UbxDecoderTest, NsgFirstWhenValidInMode5) {
  statusPage(5, 2, 2, 2);
  receive(packet().frame());
  // All three devices are valid, yet the NSG's 300 wins over the gyro's 200. The other headings
  // are still filled in beside it.
  EXPECT_FLOAT_EQ(s().heading, 300.0f);
  EXPECT_FLOAT_EQ(s().nsgHeading, 300.0f);
  EXPECT_FLOAT_EQ(s().urtHeading, 200.0f);
  EXPECT_FLOAT_EQ(s().uhmHeading, 100.0f);
  EXPECT_EQ(lamp(Lamp::Nsg), "%GRNLED");
  EXPECT_EQ(lamp(Lamp::Urt), "%GRNLED");
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRNLED");
  EXPECT_FLOAT_EQ(s().pitch, 1.2f);
}

// With the gyro absent, its heading becomes -1 even though the packet holds 200, and the uHM's 100
// leads instead.
TEST_F(UbxDecoderTest, UhmTakesOverInMode1WithoutTheGyro) {
  statusPage(1, 2, 0, 0);  // uHM valid, gyro absent
  receive(packet().frame());
  EXPECT_FLOAT_EQ(s().heading, 100.0f);
  EXPECT_FLOAT_EQ(s().uhmHeading, 100.0f);
  EXPECT_FLOAT_EQ(s().urtHeading, -1.0f);
  EXPECT_EQ(lamp(Lamp::Urt), "%GRYLED");
  EXPECT_EQ(lamp(Lamp::Uhm), "%GRNLED");
}

TEST_F(UbxDecoderTest, ModesWithoutAUsableSource) {
  struct Case {
    const char* name;
    int mode, uhm, gyro, nsg;
    float heading;  // the previous heading 10 stays unless a source is usable
    const char* uhmLamp;
    const char* nsgLamp;
  };
  // Yellow marks a device that the mode uses but reports as not valid; grey marks one that is
  // absent or that the mode leaves out. In mode 3 the uHM lamp is thus grey although its code is
  // 2. Mode 4 prefers the NSG and falls back on the uHM, and with neither valid the heading stays
  // at 10.
  const Case cases[] = {
      {"mode 0, uHM not valid", 0, 1, 0, 0, 10.0f, "%YELLED", "%GRYLED"},
      {"mode 0, uHM absent", 0, 0, 0, 0, 10.0f, "%GRYLED", "%GRYLED"},
      {"mode 0, uHM valid", 0, 2, 0, 0, 100.0f, "%GRNLED", "%GRYLED"},
      {"mode 3, NSG valid", 3, 2, 2, 2, 300.0f, "%GRYLED", "%GRNLED"},
      {"mode 3, NSG not valid", 3, 2, 2, 1, 10.0f, "%GRYLED", "%YELLED"},
      {"mode 4, NSG valid", 4, 2, 0, 2, 300.0f, "%GRNLED", "%GRNLED"},
      {"mode 4, uHM backup", 4, 2, 0, 1, 100.0f, "%GRNLED", "%YELLED"},
      {"mode 4, neither", 4, 1, 0, 0, 10.0f, "%YELLED", "%GRYLED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statusPage(c.mode, c.uhm, c.gyro, c.nsg);
    // Set before each packet, because the previous row's heading would otherwise remain and hide a
    // source that was wrongly used or ignored.
    s().heading = 10.0f;
    receive(packet().frame());
    EXPECT_FLOAT_EQ(s().heading, c.heading);
    EXPECT_EQ(lamp(Lamp::Uhm), c.uhmLamp);
    EXPECT_EQ(lamp(Lamp::Nsg), c.nsgLamp);
    // None of these modes uses the gyro, so the uRT heading is -1 even in the mode 3 rows, where
    // the gyro is valid.
    EXPECT_FLOAT_EQ(s().urtHeading, -1.0f);
  }
}

TEST_F(UbxDecoderTest, CompassUnitModesShareTheGyroValidity) {
  // The second code is the gyro's. In mode 6 it belongs to the uMK, so it must reach the uMK's
  // validity and lamp.
  statusPage(6, 0, 2, 1);  // uMK valid, NSG not valid
  receive(packet().frame());
  EXPECT_EQ(s().umkValid, Validity::Valid);
  EXPECT_EQ(lamp(Lamp::Umk), "%GRNLED");
  EXPECT_EQ(lamp(Lamp::Nsg), "%YELLED");
  EXPECT_FLOAT_EQ(s().heading, 200.0f);  // slaved gyro
}

// ---------------------------------------------------------------- data pages

TEST_F(DecoderTest, DataPagesFillTheDeviceParameters) {
  SensorPacket p;
  p.status = 0x2F;
  // The page number decides what the four words mean, and the same word changes its meaning from
  // page to page. Page 0 has the serial number in the first word and the latitude in the third.
  p.page = 0;
  p.words = {1234, 0, -512, 0};
  receive(p.frame());
  EXPECT_EQ(s().urtSerialNumber, 1234);
  EXPECT_EQ(s().latitude, -512);

  p.page = 1;
  p.byteA = 2;
  // The last word is the temperature in tenths: 215 is 21.5 degrees. The biases and the slaving
  // rate are kept as raw numbers.
  p.words = {150, -75, 123, 215};
  receive(p.frame());
  EXPECT_EQ(s().biasSelection, 2);
  EXPECT_EQ(s().factoryBias, 150);
  EXPECT_EQ(s().userBias, -75);
  EXPECT_EQ(s().slavingRate, 123);
  EXPECT_FLOAT_EQ(s().temperature, 21.5f);

  p.page = 2;
  p.words = {-15, 25, 99, 99};
  receive(p.frame());
  EXPECT_EQ(s().urtNsgHeadingOffset, -15);
  EXPECT_EQ(s().urtUhmHeadingOffset, 25);

  p.page = 3;
  p.byteA = 2;
  p.byteB = 3;
  p.words = {0, -40, 61, 0};
  receive(p.frame());
  EXPECT_EQ(s().urtHeadingReference, 2);  // taken from a uRT on the port
  EXPECT_EQ(s().biasMeasurement.status, 3);
  EXPECT_EQ(s().biasMeasurement.averageBias, -40);
  EXPECT_EQ(s().biasMeasurement.elapsedMinutes, 61);

  // The six gradients arrive in two parts, four words on page 5 and two on page 6, so both pages
  // are needed before the set is complete.
  p.page = 5;
  p.words = {1, 2, 3, 4};
  receive(p.frame());
  p.page = 6;
  // The third word of page 6 is the average bias again, and -7 replaces the -40 that came with
  // page 3.
  p.words = {5, 6, -7, 88};
  receive(p.frame());
  EXPECT_EQ(s().biasMeasurement.gradients, (std::array<std::int16_t, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s().biasMeasurement.averageBias, -7);
  EXPECT_EQ(s().biasMeasurement.movementPercent, 88);
}

TEST_F(DecoderTest, HeadingReferenceOfPage3OnlyFromAUrt) {
  SensorPacket p;
  // Same page and same byte as a uRT would send; the sender's flag alone must keep the reference
  // at 0.
  p.flags = kFromUmk;
  p.page = 3;
  p.byteA = 2;
  receive(p.frame());
  EXPECT_EQ(s().urtHeadingReference, 0);
}

// ---------------------------------------------------------------- other types and the tail

TEST_F(DecoderTest, ShortSensorPacketTouchesOnlyTheStartOfTheStore) {
  SensorPacket p;
  p.status = 0x9F;
  p.page = 0;
  p.words = {1, 2, 3, 4};
  receive(p.frame());
  // Short and full sensor packets share one store, so the full frame's bytes are saved here to
  // show how far the short one reaches.
  const auto before = s().sensorFrame;
  const float heading = s().heading;
  const DataSource source = s().dataSource;

  receive(test::makeFrame(kShortSensorData, {0xAA, 0xBB}));
  // Byte 3 is the first payload byte. Everything from byte 31 on must still be the full packet's,
  // and no value may be decoded again from this mixture.
  EXPECT_EQ(s().sensorFrame[3], 0xAA);
  EXPECT_TRUE(std::equal(before.begin() + 31, before.end(), s().sensorFrame.begin() + 31));
  EXPECT_EQ(s().heading, heading);
  EXPECT_EQ(s().dataSource, source);
  EXPECT_EQ(s().urtSerialNumber, 1);
}

TEST_F(DecoderTest, EepromRecordsAreCountedAndFlagged) {
  receive(test::makeFrame(kEepromSystem));
  EXPECT_TRUE(s().eepromSystemSeen);
  EXPECT_TRUE(s().eepromNewData);
  // The test clears the flag by hand, so the last check proves that bias and power-up records
  // raise it too, not just the system record.
  s().eepromNewData = false;
  receive(test::makeFrame(kEepromBias));
  receive(test::makeFrame(kEepromBias));
  receive(test::makeFrame(kEepromPowerUp));
  EXPECT_EQ(s().eepromBiasCount, 2);
  EXPECT_EQ(s().eepromPowerUpCount, 1);
  EXPECT_TRUE(s().eepromNewData);
}

TEST_F(DecoderTest, CountedOnlyTypesChangeNoValues) {
  for (const std::uint8_t type : {kFrameC0, kFrameC4, kFrameC5, kFrameD0, kFrameD1}) {
    // These types have no store, so receive copies nothing and the decoder has no payload to read.
    EXPECT_TRUE(lastFrameStore(state, type).empty());
    receive(test::makeFrame(type, {0x01, 0x02, 0x03}));
  }
  EXPECT_EQ(s().dataSource, DataSource::None);
  EXPECT_EQ(s().heading, 0.0f);
  EXPECT_FALSE(s().recoveryDue);
}

TEST_F(DecoderTest, RecoveryIsReportedOnlyAfterALoss) {
  const std::size_t atStart = statusLines().size();
  receive(uhmFrame(100));
  // A first packet is not a recovery, since nothing had been lost: the line depends on
  // recoveryDue, which starts out false.
  EXPECT_EQ(statusLines().size(), atStart);  // the very first packet is no recovery
  EXPECT_FALSE(s().recoveryDue);

  struct Case {
    Bytes frame;
    const char* line;
  };
  SensorPacket urt;
  SensorPacket umk;
  umk.flags = kFromUmk;
  SensorPacket ubx;
  ubx.flags = kFromUbxSecond;
  const Case cases[] = {{uhmFrame(100), "12:34:56 uHM comms recovered"},
                        {urt.frame(), "12:34:56 uRT comms recovered"},
                        {umk.frame(), "12:34:56 uMK comms recovered"},
                        {ubx.frame(), "12:34:56 uBX comms recovered"}};
  for (const Case& c : cases) {
    // Setting the flag stands in for a loss of communication. The next packet writes one line
    // naming its own sender and clears the flag, so the same frame received again must add
    // nothing.
    s().recoveryDue = true;
    receive(c.frame);
    EXPECT_EQ(statusLines().back(), c.line);
    EXPECT_FALSE(s().recoveryDue);
    const std::size_t count = statusLines().size();
    receive(c.frame);
    EXPECT_EQ(statusLines().size(), count);
  }
}

}  // namespace
}  // namespace uhm
