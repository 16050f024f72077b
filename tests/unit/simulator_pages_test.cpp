// The simulator's data pages byte by byte against the frame layout (offset, type, value), not
// against the program's own decoder, and the commands each kind of device acts on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "device_model.h"
#include "frames.h"
#include "motion.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"

namespace uhm {
namespace {

using sim::Bytes;
using sim::DeviceKind;
using sim::DeviceModel;

enum class Type { U8, I16, U16, I32, U32 };

struct Field {
  int page;
  std::size_t offset;
  Type type;
  std::int64_t value;
};

std::int64_t read(const Bytes& frame, std::size_t offset, Type type) {
  switch (type) {
    case Type::U8:
      return frame[offset];
    case Type::I16:
      return i16le(frame, offset);
    case Type::U16:
      return u16le(frame, offset);
    case Type::I32:
      return i32le(frame, offset);
    case Type::U32:
      return u32le(frame, offset);
  }
  return 0;
}

// The sensor frames of the first `count` page turns, by page.
std::map<int, Bytes> pagesOf(DeviceModel& device, double start = 0.0, int count = 8) {
  std::map<int, Bytes> pages;
  for (int i = 0; i < count; ++i) {
    Bytes frame = device.dataFrame(start + 0.05 * i);
    pages[frame[21]] = std::move(frame);
  }
  return pages;
}

void expectFields(const std::map<int, Bytes>& pages, std::span<const Field> fields) {
  for (const Field& f : fields) {
    ASSERT_EQ(pages.count(f.page), 1u) << "page " << f.page;
    EXPECT_EQ(read(pages.at(f.page), f.offset, f.type), f.value)
        << "page " << f.page << ", offset " << f.offset;
  }
}

Bytes command(int number, std::uint8_t byte = 0, std::int16_t word = 0) {
  const auto w = static_cast<std::uint16_t>(word);
  return test::makeFrame(kCommand,
                         {static_cast<std::uint8_t>(number), byte, 0, 0, 0, 0, 0,
                          static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)});
}

// A direct uRT at 50.5° N with its factory bias in use, slaved, a circle a minute.
const Field kUrtPages[] = {
    // page 0: uHM mode and rate skip, raw FOG output (6 °/s in millionths), gyro serial,
    // latitude, uHM serial
    {0, 22, Type::U8, 1},
    {0, 23, Type::U8, 0},
    {0, 24, Type::I32, 6'000'000},
    {0, 28, Type::I16, 2345},
    {0, 32, Type::I16, 505},
    {0, 34, Type::I16, 1177},
    // page 1: bias in use (factory), latitude set, factory and user bias, slaving rate
    {1, 22, Type::U8, 1},
    {1, 23, Type::U8, 1},
    {1, 28, Type::I16, 125},
    {1, 30, Type::I16, -40},
    {1, 32, Type::I16, 300},
    // page 2: mode 1 and sub-mode 0, rate skip, hours run, the two heading offsets
    {2, 22, Type::U8, 0x01},
    {2, 23, Type::U8, 0},
    {2, 24, Type::U32, 90061},
    {2, 28, Type::I16, 0},
    {2, 30, Type::I16, 0},
    // page 3: no NSG, no measurement, firmware code, measured bias, duration
    {3, 22, Type::U8, 0},
    {3, 23, Type::U8, 0},
    {3, 28, Type::I16, 1021},
    {3, 30, Type::I16, 127},
    {3, 32, Type::I16, 0},
    // page 4: uHM firmware, no board serial, bias push 1.25 °/hr × 13.89, earth push
    // 15.041 × sin 50.5° °/hr counter-clockwise, no board firmware
    {4, 22, Type::U8, 112},
    {4, 23, Type::U8, 0},
    {4, 24, Type::I32, 17},
    {4, 28, Type::I16, -161},
    {4, 34, Type::I16, 0},
};

TEST(SimulatorPagesTest, AUrtFillsEveryPageField) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 20});
  const auto pages = pagesOf(device);
  expectFields(pages, kUrtPages);
  // Values that move with the vessel: the temperature, and the gyro's distance from magnetic
  // (in millionths on page 1, hundredths on page 3) with the slaving push that closes it.
  EXPECT_NEAR(static_cast<double>(read(pages.at(1), 34, Type::I16)),
              sim::motionAt(0.05).temperature * 10, 1.0);
  const double millionths = static_cast<double>(read(pages.at(1), 24, Type::I32));
  EXPECT_LT(std::fabs(millionths), 180e6);
  const std::int64_t push = read(pages.at(3), 24, Type::I32);
  EXPECT_NE(push, 0);  // slaved
  EXPECT_LE(std::llabs(push), std::llround(30 * 13.89));
}

TEST(SimulatorPagesTest, DirectGyroUnitsSendNoInterfaceStatusPage) {
  for (const DeviceKind kind : {DeviceKind::Urt, DeviceKind::Umk}) {
    DeviceModel device({kind, 0, 1, 20});
    std::set<int> pages;
    for (const auto& [page, frame] : pagesOf(device, 0.0, 21))
      pages.insert(page);
    EXPECT_EQ(pages, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  }
  DeviceModel ubx({DeviceKind::Ubx, 5, 1, 20});
  EXPECT_EQ(pagesOf(ubx, 0.0, 8).size(), 8u);
}

TEST(SimulatorPagesTest, AUmkAndAUbxReportTheirOwnIdentities) {
  DeviceModel umk({DeviceKind::Umk, 0, 1, 20});
  const Field umkFields[] = {
      {0, 28, Type::I16, 3456},  // the uMK's serial
      {0, 34, Type::I16, 871},   // its magnetic sensor's
      {3, 28, Type::I16, 1021},
  };
  expectFields(pagesOf(umk), umkFields);

  DeviceModel ubx({DeviceKind::Ubx, 5, 1, 20});
  const Field ubxFields[] = {
      {3, 22, Type::U8, 2},  // the NSG behind the unit is the heading reference
      {4, 23, Type::U8, 26},     {4, 34, Type::I16, 2051}, {7, 22, Type::U8, 2},  // uHM valid
      {7, 23, Type::U8, 2},                                                       // gyro valid
      {7, 24, Type::U32, 20417}, {7, 28, Type::I16, 2},                           // NSG valid
      {7, 30, Type::I16, 5},     {7, 32, Type::I16, 0},    {7, 34, Type::I16, 255},
  };
  expectFields(pagesOf(ubx), ubxFields);
}

// What the device reports after it has acted on a command.
TEST(SimulatorPagesTest, PagesFollowTheCommandsReceived) {
  struct Case {
    const char* name;
    DeviceKind device;
    std::vector<Bytes> commands;
    std::vector<Field> fields;
  };
  const Case cases[] = {
      {"latitude south: the earth turns it clockwise",
       DeviceKind::Urt,
       {command(26, 0, -523)},
       {{0, 32, Type::I16, -523}, {1, 23, Type::U8, 1}, {4, 28, Type::I16, 165}}},
      {"slaving off: no push", DeviceKind::Urt, {command(10)}, {{3, 24, Type::I32, 0}}},
      {"bias correction off",
       DeviceKind::Urt,
       {command(31, 0, 0)},
       {{1, 22, Type::U8, 0}, {4, 24, Type::I32, 0}}},
      {"user bias selected",
       DeviceKind::Urt,
       {command(28, 0, -300), command(31, 0, 2)},
       {{1, 22, Type::U8, 2}, {1, 30, Type::I16, -300}, {4, 24, Type::I32, -42}}},
      {"slaving rate and offsets",
       DeviceKind::Urt,
       {command(33, 0, 450), command(19, 0, -25), command(20, 0, 15)},
       {{1, 32, Type::I16, 450}, {2, 28, Type::I16, -25}, {2, 30, Type::I16, 15}}},
      {"offsets cleared",
       DeviceKind::Urt,
       {command(19, 0, -25), command(20, 0, 15), command(130)},
       {{2, 28, Type::I16, 0}, {2, 30, Type::I16, 0}}},
      {"serial number", DeviceKind::Urt, {command(32, 0, 4321)}, {{0, 28, Type::I16, 4321}}},
      {"board serial and hours run cleared",
       DeviceKind::Ubx,
       {command(96, 0, 7), command(97)},
       {{4, 23, Type::U8, 7}, {7, 24, Type::U32, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceModel device({c.device, 5, 1, 20});
    for (const Bytes& frame : c.commands)
      device.receive(frame, 0.0);
    expectFields(pagesOf(device, 0.0), c.fields);
  }
}

// Answers (frames other than the data frames) to one command, from a fresh device.
std::vector<std::uint8_t> answerTypes(DeviceKind kind, int number, int ubxMode = 5) {
  DeviceModel device({kind, ubxMode, 1, 20});
  device.receive(command(number), 0.0);
  std::vector<std::uint8_t> types;
  for (double now = 0.0; now < 0.5; now += 0.01) {
    for (const Bytes& frame : device.poll(now)) {
      if (frame[2] != kSensorData && frame[2] != kUhmStandardData) types.push_back(frame[2]);
    }
  }
  return types;
}

TEST(SimulatorPagesTest, EachDeviceAnswersOnlyWhatIsMeantForIt) {
  struct Case {
    const char* name;
    DeviceKind device;
    int ubxMode;
    int command;
    bool answered;
  };
  const Case cases[] = {
      {"uRT, EEPROM system record", DeviceKind::Urt, 0, 23, true},
      {"uMK, EEPROM bias records", DeviceKind::Umk, 0, 24, true},
      {"uHM, EEPROM request", DeviceKind::Uhm, 0, 23, false},
      {"uHM, RAM table", DeviceKind::Uhm, 0, 49, true},
      {"uRT passes the uHM's table on", DeviceKind::Urt, 0, 49, true},
      {"uMK has no uHM", DeviceKind::Umk, 0, 49, false},
      {"uMK, calibration table", DeviceKind::Umk, 0, 133, true},
      {"uRT, calibration table", DeviceKind::Urt, 0, 133, false},
      {"uBX in mode 6, calibration table of its uMK", DeviceKind::Ubx, 6, 133, true},
      {"uBX in mode 5, calibration table", DeviceKind::Ubx, 5, 133, false},
      {"uBX in mode 3, EEPROM request without a gyro", DeviceKind::Ubx, 3, 23, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!answerTypes(c.device, c.command, c.ubxMode).empty(), c.answered) << c.name;
  }
}

TEST(SimulatorPagesTest, OnlyAUmkStreamsCalibrationProgress) {
  for (const DeviceKind kind : {DeviceKind::Uhm, DeviceKind::Urt, DeviceKind::Umk}) {
    const auto types = answerTypes(kind, 131);
    const bool progress = std::find(types.begin(), types.end(), kUmkCalStatus) != types.end();
    EXPECT_EQ(progress, kind == DeviceKind::Umk) << static_cast<int>(kind);
  }
}

// Stopped by the user is status 3, within its first five minutes or after them; 4 is for a
// measurement that movement stopped.
TEST(SimulatorPagesTest, ABiasMeasurementStoppedByTheUserSaysSoEarlyOrLate) {
  const struct {
    double stopAt;
    std::int64_t state;
  } cases[] = {{2.0, 3}, {13.0, 3}};  // before and after its five minutes (at 30× time)
  for (const auto& c : cases) {
    DeviceModel device({DeviceKind::Urt, 0, 1, 20});
    device.receive(command(29), 0.0);
    device.poll(c.stopAt);
    device.receive(command(30), c.stopAt);
    const Field stopped[] = {{3, 23, Type::U8, c.state}};
    expectFields(pagesOf(device, c.stopAt), stopped);
  }
}

}  // namespace
}  // namespace uhm

namespace uhm {
namespace {

// The EEPROM answers, after the device has measured a bias and been cleared at the factory.
Bytes answerTo(DeviceModel& device, int number, double now) {
  device.receive(command(number), now);
  for (const Bytes& frame : device.poll(now)) {
    if (frame[2] != kSensorData) return frame;
  }
  return {};
}

TEST(SimulatorEepromTest, AStoppedMeasurementIsKeptAsTheNewestBiasRecord) {
  DeviceModel device({DeviceKind::Urt, 0, 1, 20});
  const Bytes before = answerTo(device, 23, 0.0);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kEepromSystemLength));
  EXPECT_EQ(before[77], 6);   // records held
  EXPECT_EQ(before[78], 13);  // newest slot
  const std::uint16_t measurements = u16le(before, 73);

  device.receive(command(29), 1.0);
  device.poll(13.0);  // six simulated minutes: a valid result
  device.receive(command(30), 13.0);
  const Bytes system = answerTo(device, 23, 13.0);
  EXPECT_EQ(system[77], 7);
  EXPECT_EQ(system[78], 14);
  EXPECT_EQ(u16le(system, 73), measurements + 1);
  const Bytes records = answerTo(device, 24, 13.0);
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kEepromBiasLength));
  const std::size_t newest = 3 + 16 * (14 - 8);
  EXPECT_EQ(i16le(records, newest + 4), 6);  // minutes measured
  EXPECT_EQ(records[newest + 8], 3);         // stopped by the user with a valid result
  EXPECT_EQ(i16le(records, newest + 6), 505);
  EXPECT_EQ(i16le(records, newest + 9), device.pageWord(3, 2));  // the bias it measured
}

TEST(SimulatorEepromTest, FactoryClearsEmptyTheRecordAreas) {
  DeviceModel device({DeviceKind::Umk, 0, 1, 20});
  for (const int clear : {128, 129})
    device.receive(command(clear), 0.0);
  const Bytes system = answerTo(device, 23, 0.0);
  EXPECT_EQ(system[75], 0);  // power-up records
  EXPECT_EQ(system[77], 0);  // bias records
  device.receive(command(32, 0, 4321), 0.0);
  EXPECT_EQ(i16le(answerTo(device, 23, 0.0), 3), 4321);
}

}  // namespace
}  // namespace uhm
