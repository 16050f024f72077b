// The device simulator against the program's own receiver and decoder: what it sends must
// pass the CRC and decode to what it meant, and it must answer commands as a device would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "app/after_good_frame.h"
#include "device_model.h"
#include "faults.h"
#include "frames.h"
#include "line_queue.h"
#include "link/commands.h"
#include "link/frame_receiver.h"
#include "protocol/byte_order.h"
#include "protocol/link_crc.h"
#include "sim_options.h"
#include "test_app.h"

namespace uhm {
namespace {

using sim::Bytes;
using sim::DeviceKind;
using sim::DeviceModel;
using sim::DeviceOptions;

// Rounding to the units of the link: hundredths for headings and heave, tenths otherwise.
constexpr double kHeadingTolerance = 0.0051;
// Rounding to a tenth costs at most 0.05; the extra 0.001 absorbs floating-point error, as the
// extra 0.0001 does for hundredths above.
constexpr double kTenthTolerance = 0.051;

double headingDifference(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

// Joins a simulated device to the program in memory: deliver() carries frames from device to
// program, sendToDevice() carries commands back. The application is new for each test but shared
// by the devices within one, so decoded state stays from one device to the next.
class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
  }
  // Takes one whole frame, which a single receive call must accept as good. A failed ASSERT here
  // leaves this helper alone: the calling test runs on with the state it had before.
  void deliver(const std::vector<std::uint8_t>& frame) {
    t.ports.feedSensor(frame);
    ASSERT_EQ(receiveAndDispatch(*t.app), kGoodFrame);
  }
  // Commands the program sends reach the device.
  void sendToDevice(DeviceModel& device, int command, double now) {
    // Cleared first so that the device gets just this command. Left in place, earlier bytes would
    // be handed over again, and a repeated precession would move the gyro twice.
    t.ports.sensor().written.clear();
    sendCommand(*t.app, static_cast<Command>(command));
    device.receive(t.ports.sensor().written, now);
  }
  NavState& s() { return t.state(); }
  test::TestApp t;
};

TEST_F(SimulatorTest, UhmFramesDecodeToWhatTheDeviceMeant) {
  DeviceModel device({DeviceKind::Uhm, 0, 1, 10});
  for (int i = 0; i < 50; ++i) {
    deliver(device.dataFrame(i * 0.37));
    // The reading belongs to the frame just built, so it has to be compared before the next
    // dataFrame() call replaces it.
    const sim::Reading& r = device.lastReading();
    EXPECT_LT(headingDifference(s().heading, r.magneticHeading), kHeadingTolerance) << i;
    EXPECT_NEAR(s().pitch, r.pitch, kTenthTolerance);
    EXPECT_NEAR(s().roll, r.roll, kTenthTolerance);
    EXPECT_NEAR(s().heave, r.heave, kHeadingTolerance);
    EXPECT_NEAR(s().temperature, r.temperature, kTenthTolerance);
    EXPECT_EQ(s().dataSource, DataSource::Uhm);
  }
  EXPECT_EQ(s().badPacketCount, 0);
}

TEST_F(SimulatorTest, ExtendedUhmPacketsCarryAccelerations) {
  DeviceModel device({DeviceKind::Uhm, 0, 1, 10});
  sendToDevice(device, 2, 0.0);
  EXPECT_TRUE(device.extendedPackets());
  for (int i = 1; i < 9; ++i) {
    const auto frame = device.dataFrame(i * 0.1);
    // Byte 2 is the frame type, after the two header bytes. Checked before delivery, so that a
    // device still sending the short packet fails here and not at the accelerations.
    ASSERT_EQ(frame[2], 0xA1);
    deliver(frame);
    EXPECT_EQ(s().accelX, device.lastReading().accelX);
    EXPECT_EQ(s().accelY, device.lastReading().accelY);
  }
  sendToDevice(device, 1, 1.0);
  EXPECT_EQ(device.dataFrame(1.1)[2], 0xA0);
}

struct DirectCase {
  // The source is kept as the number of the DataSource value expected and cast where it is
  // compared.
  DeviceKind kind;
  int source;
};

TEST_F(SimulatorTest, GyroUnitsDecodeWithEveryDataPage) {
  for (const DirectCase c : {DirectCase{DeviceKind::Urt, 2}, DirectCase{DeviceKind::Umk, 3}}) {
    DeviceModel device({c.kind, 0, 1, 10});
    // Sixteen turns go round the data pages at least twice, so the case for each page below is
    // reached with both devices.
    for (int i = 0; i < 16; ++i) {
      const double now = 0.1 * i;
      deliver(device.dataFrame(now));
      const sim::Reading& r = device.lastReading();
      SCOPED_TRACE("page " + std::to_string(r.page));
      EXPECT_EQ(s().dataSource, static_cast<DataSource>(c.source));
      EXPECT_EQ(r.status, 0x9F);  // slaved
      EXPECT_LT(headingDifference(s().heading, r.gyroHeading), kHeadingTolerance);
      // A direct gyro unit's displayed heading is the gyro's own. The magnetic heading travels in
      // the same frame and must land in uhmHeading without disturbing it.
      EXPECT_LT(headingDifference(s().urtHeading, r.gyroHeading), kHeadingTolerance);
      EXPECT_LT(headingDifference(s().uhmHeading, r.magneticHeading), kHeadingTolerance);
      EXPECT_NEAR(s().pitch, r.pitch, kTenthTolerance);
      EXPECT_EQ(s().accelX, r.accelX);
      // A page's values reach the state only with the frame that carries it, so they are checked
      // on that turn.
      switch (r.page) {
        case 0:
          // Word n of a page lies at frame offset 26 + 2n: word 1 of page 0 is the serial number
          // at offset 28, and word 4 of page 1 the temperature at offset 34.
          EXPECT_EQ(s().urtSerialNumber, device.pageWord(0, 1));
          // Tenths of a degree, north positive: 505 is 50.5° N.
          EXPECT_EQ(s().latitude, 505);
          break;
        case 1:
          EXPECT_EQ(s().biasSelection, 1);
          EXPECT_EQ(s().factoryBias, 125);
          EXPECT_EQ(s().userBias, -40);
          EXPECT_EQ(s().slavingRate, 300);
          // Both sides come from the same word in tenths, so no rounding allowance is needed, just
          // room for floating-point error.
          EXPECT_NEAR(s().temperature, device.pageWord(1, 4) / 10.0, 1e-4);
          break;
        case 2:
          EXPECT_EQ(s().urtNsgHeadingOffset, 0);
          EXPECT_EQ(s().urtUhmHeadingOffset, 0);
          break;
        case 3:
          EXPECT_EQ(s().biasMeasurement.status, 0);
          EXPECT_EQ(s().biasMeasurement.averageBias, device.pageWord(3, 2));
          break;
        case 5:
          // The gradients run on from page 5 to page 6: index 0 is word 1 and index 3 is word 4
          // here, and index 5 is word 2 of the next page.
          EXPECT_EQ(s().biasMeasurement.gradients[0], device.pageWord(5, 1));
          EXPECT_EQ(s().biasMeasurement.gradients[3], device.pageWord(5, 4));
          break;
        case 6:
          EXPECT_EQ(s().biasMeasurement.gradients[5], device.pageWord(6, 2));
          EXPECT_EQ(s().biasMeasurement.movementPercent, device.pageWord(6, 4));
          break;
        default:
          break;
      }
    }
  }
}

TEST_F(SimulatorTest, InterfaceUnitInEachModeShowsItsHeadingSource) {
  struct Case {
    int mode;
    const char* source;  // which reading the displayed heading must be
  };
  const Case cases[] = {{0, "magnetic"}, {1, "gyro"}, {2, "gyro"}, {3, "nsg"},
                        {4, "nsg"},      {5, "nsg"},  {6, "nsg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // A new application for each mode, so that the heading mode and bad packet count of the
    // previous one cannot satisfy the checks. The fixture's own application is not used.
    test::TestApp app;
    app.start();
    app.openSensorLink();
    // The third option is 2 here and 1 in the other tests; it is what makes the decoded source the
    // second board.
    DeviceModel device({DeviceKind::Ubx, c.mode, 2, 10});
    for (int i = 0; i < 24; ++i) {  // three page cycles: the status page sets the mode
      app.ports.feedSensor(device.dataFrame(0.1 * i));
      ASSERT_EQ(receiveAndDispatch(*app.app), kGoodFrame);
    }
    // Compared after the loop, not frame by frame: until the status page has arrived the program
    // does not know the mode, and so cannot pick the right heading.
    const sim::Reading& r = device.lastReading();
    const NavState& st = app.state();
    EXPECT_EQ(st.dataSource, DataSource::UbxSecondBoard);
    EXPECT_EQ(st.ubxHeadingMode, c.mode);
    const std::string source = c.source;
    // Whatever is neither "nsg" nor "gyro" counts as magnetic, so a misspelt source in the table
    // would be tested as magnetic without a complaint.
    const double expected = source == "nsg"    ? r.nsgHeading
                            : source == "gyro" ? r.gyroHeading
                                               : r.magneticHeading;
    EXPECT_LT(headingDifference(st.heading, expected), kHeadingTolerance);
    EXPECT_EQ(st.badPacketCount, 0);
  }
}

TEST_F(SimulatorTest, SlavingAndPrecessionCommands) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 10});
  // Slaving goes off before the precession is measured, since a slaved gyro is also pushed towards
  // the magnetic heading.
  sendToDevice(device, 10, 0.0);
  EXPECT_FALSE(device.slaved());
  deliver(device.dataFrame(0.1));
  EXPECT_EQ(s().headingSensorStatus(), 0x2F);

  const double before = device.gyroOffset();
  // Counts are hundredths of a degree: 50 clockwise adds 0.5, then 20 counter-clockwise takes off
  // 0.2, leaving 0.3 above the starting offset. Both commands carry the time of the last frame, so
  // no drift comes between them.
  s().precessCwCount = 50;
  sendToDevice(device, 7, 0.1);
  EXPECT_NEAR(device.gyroOffset() - before, 0.5, 1e-9);
  s().precessCcwCount = 20;
  sendToDevice(device, 8, 0.1);
  EXPECT_NEAR(device.gyroOffset() - before, 0.3, 1e-9);

  sendToDevice(device, 11, 0.2);
  EXPECT_TRUE(device.slaved());
  deliver(device.dataFrame(0.3));
  EXPECT_EQ(s().headingSensorStatus(), 0x9F);
}

TEST_F(SimulatorTest, ParametersSentAreEchoedOnTheDataPages) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 10});
  // The values differ from the device's starting ones (505, 125, -40, selection 1, 300 and zero
  // offsets), so a parameter that was not passed on shows up. Those checked below are filled from
  // the data pages, not from these ToSend fields.
  s().latitudeToSend = -337;
  s().factoryBiasToSend = 222;
  s().userBiasToSend = -11;
  s().biasSelectionToSend = 2;
  s().slavingRateToSend = 450;
  s().urtNsgHeadingOffsetToSend = -25;
  s().urtUhmHeadingOffsetToSend = 15;
  for (const int command : {26, 27, 28, 31, 33, 19, 20})
    sendToDevice(device, command, 0.0);
  // Eight turns bring round pages 0, 1 and 2, which hold the latitude, the bias and slaving
  // values, and the two offsets.
  for (int i = 0; i < 8; ++i)
    deliver(device.dataFrame(0.1 * i));
  EXPECT_EQ(s().latitude, -337);
  EXPECT_EQ(s().factoryBias, 222);
  EXPECT_EQ(s().userBias, -11);
  EXPECT_EQ(s().biasSelection, 2);
  EXPECT_EQ(s().slavingRate, 450);
  EXPECT_EQ(s().urtNsgHeadingOffset, -25);
  EXPECT_EQ(s().urtUhmHeadingOffset, 15);
}

TEST_F(SimulatorTest, OutputRateCommand) {
  DeviceModel device({DeviceKind::Uhm, 0, 1, 10});
  s().commandRate = 2;
  sendToDevice(device, 4, 0.0);
  EXPECT_EQ(device.rateHz(), 2);
  int frames = 0;
  // Time is counted in whole milliseconds and divided at the call, so rounding does not build up
  // over the 600 polls. Three seconds at 2 Hz make 6 frames; one more or less depends on where the
  // first falls.
  for (int ms = 0; ms < 3000; ms += 5)
    frames += static_cast<int>(device.poll(ms / 1000.0).size());
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 7);
}

TEST_F(SimulatorTest, EepromRequestsAreAnswered) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 10});
  for (const int command : {23, 24, 25})
    sendToDevice(device, command, 0.0);
  // The three requests wait in the device until it is polled. Whatever comes out is delivered,
  // since a data frame among the answers does no harm to the checks.
  for (const auto& frame : device.poll(0.0))
    deliver(frame);
  EXPECT_TRUE(s().eepromSystemSeen);
  EXPECT_EQ(s().eepromBiasCount, 1);
  EXPECT_EQ(s().eepromPowerUpCount, 1);
  // The system record must agree with the data pages: serial number 2345 as on page 0, and at
  // offset 79 the firmware code 1021 as on page 3. Byte 77 is the number of bias records held.
  EXPECT_EQ(i16le(s().eepromSystemFrame, 3), 2345);
  EXPECT_EQ(i16le(s().eepromSystemFrame, 79), 1021);
  EXPECT_EQ(s().eepromSystemFrame[77], 6);
}

TEST_F(SimulatorTest, BiasMeasurementRunsAndStops) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 10});
  // The device measures at 30 times real time. From 1.0 to 2.0 is 30 simulated seconds, still 0
  // whole minutes; from 1.0 to 13.0 is 360, or 6 minutes, past the five needed for a valid result.
  sendToDevice(device, 29, 1.0);
  device.poll(2.0);
  EXPECT_EQ(device.pageWord(3, 3), 0);  // half a minute in
  device.poll(13.0);                    // six simulated minutes
  Bytes page3;
  for (int i = 0; i < 8; ++i) {
    const auto frame = device.dataFrame(13.0 + 0.1 * i);
    if (frame[21] == 3) page3 = frame;
  }
  // Stays empty if page 3 did not come round in eight turns; the test must stop then, before it
  // indexes the frame.
  ASSERT_FALSE(page3.empty());
  EXPECT_EQ(page3[23], 2);  // valid data, improving
  // Stopping at 14.0 makes 13 × 30 = 390 simulated seconds, or 6.5 minutes, hence at least 6
  // below. Status 3 is a stop by the user.
  sendToDevice(device, 30, 14.0);
  for (int i = 0; i < 8; ++i)
    deliver(device.dataFrame(14.0 + 0.1 * i));
  EXPECT_EQ(s().biasMeasurement.status, 3);
  EXPECT_GE(s().biasMeasurement.elapsedMinutes, 6);
}

TEST_F(SimulatorTest, LookUpTablesTravelBothWays) {
  DeviceModel device({DeviceKind::Uhm, 0, 1, 10});
  // A table for the uHM RAM, as the program's transfer sends it.
  Bytes table(kLookUpTableLength, 0);
  table[0] = 0xEF;
  table[1] = 0xFE;
  table[2] = 0xA7;
  // One signed 16-bit correction in tenths per degree, the negative of the compass error. At
  // heading 0 the error is 1.5, which gives -15 and goes out as 65521. The 360 words fill bytes 4
  // to 723.
  for (std::size_t k = 0; k < 360; ++k) {
    putU16le(
        table, 4 + 2 * k,
        static_cast<std::uint16_t>(-std::lround(sim::compassError(static_cast<double>(k)) * 10)));
  }
  table[724] = 1;
  // Exactly 21 characters, padded with spaces: they fill bytes 725 to 745. A longer text would run
  // into the CRC at 746.
  const std::string description = "15-Dec-26 10:00:00   ";
  std::copy(description.begin(), description.end(), table.begin() + 725);
  // The CRC covers the 746 bytes before it, so it has to be written after everything else is in
  // place.
  putU16le(table, 746, linkCrc16(0, table.data(), 746));
  device.receive(table, 0.0);
  ASSERT_TRUE(device.ramTable().valid);
  // A table that arrives goes to RAM alone; flash gets its copy by command 51 further down.
  EXPECT_FALSE(device.flashTable().valid);

  // The corrected heading is now close to the truth.
  for (int i = 0; i < 20; ++i) {
    // Called for its effect on lastReading(); the frame itself is not needed.
    device.dataFrame(i * 3.0);
    const double truth = sim::motionAt(i * 3.0).heading;
    // The table holds the error at the true heading k but corrects by the raw heading, which is up
    // to 5 degrees away, so part of the error remains.
    EXPECT_LT(headingDifference(device.lastReading().magneticHeading, truth), 1.0) << i;
  }

  sendToDevice(device, 51, 1.0);  // RAM to flash
  EXPECT_TRUE(device.flashTable().valid);
  sendToDevice(device, 49, 1.0);
  const auto answers = device.poll(1.0);
  ASSERT_GE(answers.size(), 2u);
  // Other frames may come out of the same poll ahead of the table, so it is taken from the back.
  const Bytes& ram = answers.back();
  ASSERT_EQ(ram.size(), static_cast<std::size_t>(kLookUpTableLength));
  // The table was sent with 0 in this byte, so the answer is not a plain copy: its CRC must be
  // worked out anew for deliver() to accept it.
  EXPECT_EQ(ram[3], 2);
  EXPECT_EQ(ram[724], 1);
  deliver(ram);
  EXPECT_EQ(std::string(s().lutFrame.begin() + 725, s().lutFrame.begin() + 746), description);

  // Checked after both commands, so this shows that together they clear the two stores, not which
  // one clears which.
  sendToDevice(device, 52, 2.0);
  sendToDevice(device, 53, 2.0);
  EXPECT_FALSE(device.flashTable().valid);
  EXPECT_FALSE(device.ramTable().valid);
}

// The true error of the heading sent, turn by turn: the whole compass error without a table,
// and what a table leaves once one is in RAM, measured from the table's arrival.
TEST_F(SimulatorTest, EveryTurnReportsTheHeadingsTrueError) {
  DeviceOptions options{DeviceKind::Uhm, 0, 1, 20};
  options.turnSeconds = 10;
  DeviceModel device(options);
  // Runs the device until it reports a turn, for up to 11 s: the 10 s of a turn and one to spare.
  // The result is empty if no report came, so callers test it before use.
  const auto turn = [&](double from) {
    std::optional<sim::TurnError> report;
    for (double now = from; !report && now < from + 11; now += 0.05) {
      device.dataFrame(now);
      report = device.takeTurnError();
    }
    return report;
  };
  const std::optional<sim::TurnError> before = turn(0);
  // The mean square of a sine is half its amplitude squared, and waves of different frequency add
  // without cross terms: 11.5 / 2 = 5.75, whose root is about 2.40.
  ASSERT_TRUE(before);
  // 3 sin h + 1.5 cos 2h - 0.5 sin 3h around the circle.
  EXPECT_NEAR(before->rms, std::sqrt((9.0 + 2.25 + 0.25) / 2), 0.02);
  // At 270 the three terms are -3, -1.5 and -0.5, which add up to -5.0. The largest error keeps
  // its sign.
  EXPECT_NEAR(before->largest, -5.0, 0.05);  // at 270
  // 10 s in steps of 0.05 is 200 steps, and the frames at both ends count.
  EXPECT_EQ(before->frames, 201);
  EXPECT_FALSE(before->ramTable);
  EXPECT_FALSE(device.takeTurnError());  // told once

  device.dataFrame(10.1);  // half a turn without the table, never counted with it
  Bytes table(kLookUpTableLength, 0);
  table[0] = 0xEF;
  table[1] = 0xFE;
  table[2] = 0xA7;
  for (std::size_t k = 0; k < 360; ++k) {
    // The error at the raw heading k, near enough to that at the true heading.
    const double raw = static_cast<double>(k);
    putU16le(table, 4 + 2 * k,
             static_cast<std::uint16_t>(-std::lround(sim::compassError(raw) * 10)));
  }
  table[724] = 1;
  putU16le(table, 746, linkCrc16(0, table.data(), 746));
  // Arrives in mid-turn, so the count has to start afresh: a full turn from 10.25 ends near 20.25,
  // inside the helper's limit of 21.25.
  device.receive(table, 10.2);
  const std::optional<sim::TurnError> after = turn(10.25);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->ramTable);
  // Small but not zero: the corrections are rounded to tenths and are taken at the raw heading.
  // Exactly zero would mean that the error was no longer measured against the true heading.
  EXPECT_LT(after->rms, 0.3);
  EXPECT_GT(after->rms, 0.0);
}

TEST_F(SimulatorTest, MagneticCalibrationReportsProgressAndATable) {
  DeviceModel device({DeviceKind::Umk, 0, 1, 10});
  sendToDevice(device, 131, 0.0);
  std::vector<Bytes> progress;
  // At a circle a minute, 125 s is two full turns and 5 s more, enough for both passes of 25
  // readings.
  for (int ms = 0; ms <= 125000; ms += 100) {
    for (auto& frame : device.poll(ms / 1000.0)) {
      if (frame[2] == 0x86) progress.push_back(std::move(frame));
    }
  }
  ASSERT_FALSE(progress.empty());
  // Each heading's count of readings grows by 25 a pass and stops at 50.
  std::map<int, std::vector<int>> readingsByHeading;
  // The heading is 16 bits, low byte first, and the shift binds tighter than the OR: 0x2C and 0x01
  // give 300. Byte 7 is the count of readings so far.
  for (const Bytes& frame : progress)
    readingsByHeading[frame[3] | frame[4] << 8].push_back(frame[7]);
  int complete = 0;
  for (const auto& [heading, readings] : readingsByHeading) {
    ASSERT_LT(heading, 360);
    EXPECT_EQ(readings.front(), 25) << heading;
    // A heading passed just once has a single entry and skips this loop; it then does not count as
    // complete.
    for (std::size_t i = 1; i < readings.size(); ++i)
      EXPECT_EQ(readings[i], 50) << heading;
    complete += readings.back() == 50 ? 1 : 0;
  }
  EXPECT_GT(complete, 300);
  deliver(progress.back());
  EXPECT_TRUE(
      std::equal(progress.back().begin(), progress.back().end(), s().umkCalStatusFrame.begin()));
  sendToDevice(device, 132, 125.0);
  sendToDevice(device, 133, 125.0);
  const auto answers = device.poll(125.0);
  ASSERT_FALSE(answers.empty());
  deliver(answers.back());
  EXPECT_EQ(s().umkCalTableFrame[2], 0x87);
  int filled = 0;
  // One byte per heading from byte 3 on, zero where nothing was gathered.
  for (std::size_t k = 0; k < 360; ++k)
    filled += s().umkCalTableFrame[3 + k] != 0 ? 1 : 0;
  EXPECT_GT(filled, 300);  // two turns at 25 readings a pass fill nearly every heading
}

TEST(SimulatorReferenceTest, SentencesAreHdtWithAThreeDigitHeadingAndAChecksum) {
  DeviceModel device({DeviceKind::Uhm, 0, 1, 10});
  for (const double now : {0.0, 1.0, 55.0, 54.999}) {
    // The layout is fixed: 7 characters of "$HEHDT,", 5 of heading such as 007.2, 3 of ",T*", 2 of
    // checksum and the line end, 19 in all. The fixed positions below depend on it.
    const std::string sentence = device.referenceSentence(now);
    ASSERT_EQ(sentence.substr(0, 7), "$HEHDT,");
    ASSERT_EQ(sentence.size(), 19u) << sentence;
    EXPECT_EQ(sentence.substr(12, 3), ",T*");
    EXPECT_EQ(sentence.substr(17), "\r\n");
    std::uint8_t checksum = 0;
    // NMEA's checksum is the XOR of the characters between "$" at 0 and "*" at 14, with neither of
    // them included.
    for (std::size_t i = 1; i < 14; ++i)
      checksum ^= static_cast<std::uint8_t>(sentence[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", checksum);
    EXPECT_EQ(sentence.substr(15, 2), hex);
    const double heading = std::stod(sentence.substr(7, 5));
    EXPECT_LT(headingDifference(heading, sim::motionAt(now).heading), 0.051);
  }
}

// A lagging reference tells the heading of a moment ago: 400 ms behind at 6 deg/s is 2.4 deg.
TEST(SimulatorReferenceTest, ADelayedReferenceTellsAnEarlierHeading) {
  sim::DeviceOptions options{DeviceKind::Uhm, 0, 1, 10};
  options.referenceDelaySeconds = 0.4;
  DeviceModel late(options);
  for (const double now : {5.0, 30.0}) {
    const double told = std::stod(late.referenceSentence(now).substr(7, 5));
    EXPECT_LT(headingDifference(told, sim::motionAt(now - 0.4).heading), 0.051) << now;
    // The lag of 2.4 degrees can lose 0.05 to rounding, so at least 2.35 remains and 2.3 is a sure
    // lower bound.
    EXPECT_GT(headingDifference(told, sim::motionAt(now).heading), 2.3) << now;
  }
}

// Back and forth every two turns: clockwise for two circles, then anticlockwise for two,
// without a jump where it turns.
TEST(SimulatorMotionTest, TheVesselTurnsBackEveryNTurns) {
  const double turn = 23.0;
  EXPECT_GT(sim::turnRateAt(10.0, turn, 2), 0);
  EXPECT_LT(sim::turnRateAt(2 * turn + 10.0, turn, 2), 0);
  EXPECT_GT(sim::turnRateAt(4 * turn + 10.0, turn, 2), 0);
  EXPECT_GT(sim::turnRateAt(2 * turn + 10.0, turn, 0), 0);  // 0: never reversed
  // Six turns take in both reversals, at 46 s and at 92 s.
  for (double t = 0; t < 6 * turn; t += 0.05) {
    const double step = headingDifference(sim::motionAt(t, turn, 2).heading,
                                          sim::motionAt(t + 0.05, turn, 2).heading);
    // In steady turning a step is 360 / 23 × 0.05, about 0.783 degrees, just at the limit; the
    // 1e-9 allows for rounding. A jump at a reversal would exceed it.
    ASSERT_LT(step, 360.0 / turn * 0.05 + 1e-9) << t;
  }
  // Going back it passes the same headings the other way.
  EXPECT_NEAR(sim::motionAt(2 * turn + 5.0, turn, 2).heading,
              sim::motionAt(2 * turn - 5.0, turn, 2).heading, 1e-9);
}

TEST(SimulatorFaultTest, SilenceCorruptionAndNoise) {
  sim::SimOptions options;
  options.dropAfter = 2.0;
  options.dropFor = 1.0;
  options.corruptEvery = 3;
  sim::FaultInjector faults(options);
  const Bytes frame = test::makeFrame(0xA0, {1, 2, 3});
  // The injector counts the frames passed through it, so the order of these calls matters: the
  // third is the damaged one, and the one at 3.1 is not due for damage again.
  EXPECT_EQ(faults.onLine(frame, 0.0), frame);
  EXPECT_EQ(faults.onLine(frame, 0.1), frame);
  const Bytes damaged = faults.onLine(frame, 0.2);
  EXPECT_NE(damaged, frame);
  EXPECT_EQ(damaged.size(), frame.size());
  EXPECT_TRUE(faults.onLine(frame, 2.5).empty());
  EXPECT_EQ(faults.onLine(frame, 3.1), frame);

  // Again and again: silent for a second every four, from the second second on.
  options = {};
  options.dropAfter = 2.0;
  options.dropFor = 1.0;
  options.dropEvery = 4.0;
  sim::FaultInjector repeating(options);
  // The silence includes its start and not its end: 2.0 is silent, 3.0 is not. At 402.5, 400.5 s
  // after the first drop, 100 periods of 4 s are over and 0.5 s of the next has gone, so the line
  // is silent.
  for (const auto& [now, silent] : std::vector<std::pair<double, bool>>{{1.9, false},
                                                                        {2.0, true},
                                                                        {2.9, true},
                                                                        {3.0, false},
                                                                        {5.9, false},
                                                                        {6.1, true},
                                                                        {7.1, false},
                                                                        {402.5, true},
                                                                        {403.5, false}}) {
    EXPECT_EQ(repeating.silent(now), silent) << now;
  }

  // Back to the defaults, so that noise is tested without silence or corruption.
  options = {};
  options.noise = true;
  sim::FaultInjector noisy(options);
  const Bytes line = noisy.onLine(frame, 0.0);
  EXPECT_GT(line.size(), frame.size());
  // Compared from the back: noise may come ahead of the frame, but the frame itself must end the
  // line unchanged.
  EXPECT_TRUE(std::equal(frame.rbegin(), frame.rend(), line.rbegin()));
}

TEST(SimulatorOptionsTest, CommandLine) {
  // A bad command line comes back as a message in error, which is empty when the arguments are
  // accepted.
  const auto parse = [](std::vector<std::string> a) { return sim::parseSimOptions(a); };
  const sim::SimOptions ubx = parse({"--device", "ubx", "--ubx-mode", "3", "--rate", "20"});
  EXPECT_EQ(ubx.error, "");
  EXPECT_EQ(ubx.device.device, DeviceKind::Ubx);
  EXPECT_EQ(ubx.device.ubxMode, 3);
  EXPECT_EQ(ubx.device.rateHz, 20);
  EXPECT_EQ(parse({"--device", "urt", "--drop-after", "2.5"}).dropAfter, 2.5);
  EXPECT_EQ(parse({"--device", "urt", "--drop-after", "3", "--drop-for", "1", "--drop-every", "5"})
                .dropEvery,
            5.0);
  // In turn: neither companion option, no --drop-for, and a --drop-for equal to the period. Equal
  // is refused too, as the line would then not come back.
  for (const std::vector<std::string>& badRepeat :
       {std::vector<std::string>{"--device", "urt", "--drop-every", "5"},
        {"--device", "urt", "--drop-after", "3", "--drop-every", "5"},
        {"--device", "urt", "--drop-after", "3", "--drop-for", "5", "--drop-every", "5"}}) {
    EXPECT_EQ(parse(badRepeat).error,
              "--drop-every goes with --drop-after and a --drop-for shorter than it");
  }
  EXPECT_EQ(parse({}).error, "--device is needed");
  EXPECT_EQ(parse({"--device", "xyz"}).error, "unknown device 'xyz'");
  EXPECT_EQ(parse({"--device", "ubx", "--ubx-mode", "7"}).error, "--ubx-mode is 0 to 6");
  EXPECT_EQ(parse({"--device", "uhm", "--rate", "3"}).error, "--rate is 20, 10, 5, 4, 2 or 1");
  EXPECT_EQ(parse({"--device", "uhm", "--port"}).error, "--port needs a value");
  EXPECT_EQ(parse({"--device", "uhm", "--bogus"}).error, "unknown argument '--bogus'");
  const sim::SimOptions calibration =
      parse({"--device", "uhm", "--turn-reverse-every", "2", "--reference-delay", "40"});
  EXPECT_EQ(calibration.error, "");
  EXPECT_EQ(calibration.device.turnReverseEvery, 2);
  EXPECT_TRUE(parse({"--device", "uhm", "--report-error"}).reportError);
  // Given in milliseconds and kept in seconds: 40 becomes 0.04.
  EXPECT_DOUBLE_EQ(calibration.device.referenceDelaySeconds, 0.04);
  EXPECT_EQ(parse({"--device", "uhm", "--turn-reverse-every", "1.5"}).error,
            "--turn-reverse-every needs a whole number of turns, 1 to 1000");
  EXPECT_EQ(parse({"--device", "uhm", "--reference-delay", "-3"}).error,
            "--reference-delay needs milliseconds, 0 to 5000");
  EXPECT_TRUE(parse({"--device", "uhm", "--reference-pty"}).referencePty);
  EXPECT_TRUE(parse({"--device", "uhm", "--baud", "38400", "--only-at-baud"}).onlyAtBaud);
  EXPECT_EQ(parse({"--device", "uhm", "--reference-pty", "--reference", "/dev/ttyS1"}).error,
            "--reference and --reference-pty each give the reference line: choose one");
  EXPECT_EQ(parse({"--device", "uhm", "--baud", "38400"}).baud, 38400);
  EXPECT_EQ(parse({"--device", "uhm", "--baud", "12345"}).error,
            "--baud 12345 is not a rate of the line: use 4800, 9600, 19200, 38400, 57600 or "
            "115200");
}

// A line that takes a few bytes at a time, or none: frames reach it whole and in order, or
// not at all.
TEST(SimulatorLineTest, FramesAreNeverCutWhenTheLineBacksUp) {
  sim::LineQueue queue(100);
  Bytes line;
  std::size_t room = 0;
  // Stands for the line: takes what fits in room and returns how many bytes that was. The queue
  // needs that number to know where to go on next time.
  const sim::LineQueue::Writer write = [&](std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min(room, bytes.size());
    line.insert(line.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    room -= n;
    return n;
  };
  const auto frame = [](std::uint8_t tag) { return Bytes(30, tag); };
  queue.push(frame(1));
  queue.push(frame(2));
  queue.push(frame(3));
  queue.push(frame(4));  // 120 bytes would pass the bound: dropped whole
  EXPECT_EQ(queue.droppedFrames(), 1);
  room = 45;  // the line takes a frame and a half
  queue.flush(write);
  EXPECT_EQ(queue.pendingBytes(), 45u);
  // 90 bytes waited and 45 went, which leaves the second half of frame 2 and all of frame 3. With
  // 30 more that is 75, under the bound of 100, so this frame is taken and goes out after them.
  queue.push(frame(5));
  room = 1000;
  queue.flush(write);
  EXPECT_EQ(queue.pendingBytes(), 0u);
  Bytes expected;
  for (const int tag : {1, 2, 3, 5})
    test::append(expected, frame(static_cast<std::uint8_t>(tag)));
  EXPECT_EQ(line, expected);
}

TEST(SimulatorCommandReaderTest, FindsCommandsAndTablesAndDropsDamagedOnes) {
  sim::CommandReader reader;
  // A stray byte and a doubled 0xEF come before the frame. The reader must take the second 0xEF as
  // a possible start, or it would miss the 0xFE that follows and lose a good command.
  Bytes stream = {0x00, 0xEF, 0xEF, 0xFE, 0xA3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x1C};
  // The same command with one bit of its CRC changed (0x5B for 0x5A), so it is counted as bad and
  // not returned.
  Bytes bad = {0xEF, 0xFE, 0xA3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x5B, 0x1C};
  stream.insert(stream.end(), bad.begin(), bad.end());
  const auto frames = reader.feed(stream);
  ASSERT_EQ(frames.size(), 1u);
  // Byte 3 is the command number, counted from the header, so this also shows that the stray bytes
  // in front were removed.
  EXPECT_EQ(frames[0][3], 1);
  EXPECT_EQ(reader.badFrames(), 1);
}

}  // namespace
}  // namespace uhm
