// Correction tables between the program and a simulated uHM: sent to RAM, read back equal,
// copied to flash, erased.
#include "calibration/lut_transfer.h"

#include <gtest/gtest.h>

#include "app/after_good_frame.h"
#include "app/startup.h"
#include "device_model.h"
#include "link/commands.h"
#include "link/frame_receiver.h"
#include "protocol/lut_record.h"
#include "test_app.h"

namespace uhm {
namespace {

class LutTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
  }
  // What the program wrote since the last call reaches the device.
  void toDevice() {
    device.receive(t.ports.sensor().written, now);
    t.ports.sensor().written.clear();
  }
  // The device's answers come back through the receiver.
  void fromDevice() {
    for (const auto& frame : device.poll(now)) {
      t.ports.feedSensor(frame);
      while (receiveAndDispatch(*t.app) != kNothingWaiting) {
      }
    }
  }
  // The slow timer's two phases: the follow-up command goes out in phase B.
  void oneSecond() { t.ticks(kSlowTimer, 2); }

  test::TestApp t;
  sim::DeviceModel device{{sim::DeviceKind::Uhm, 0, 1, 10}};
  double now = 0.0;
};

TEST_F(LutTransferTest, PcTableGoesToRamComesBackEqualAndIsKeptInFlash) {
  NavState& s = t.state();
  s.pcLut.valid = 1;
  for (std::size_t k = 0; k < s.pcLut.entries.size(); ++k)
    s.pcLut.entries[k] = static_cast<std::int16_t>(static_cast<int>(k % 7) - 3);
  s.pcLut.description = lutDescription({{2026, 12, 15}, {10, 0, 0, 0}});
  t.ports.sensor().written.clear();
  sendPcLut(*t.app);
  ASSERT_EQ(t.ports.sensor().writes.size(), 1u);  // one write of the whole record
  EXPECT_EQ(t.ports.sensor().writes[0].size(), 748u);
  toDevice();
  ASSERT_TRUE(device.ramTable().valid);

  sendCommand(*t.app, Command::ReadRamLut);
  EXPECT_FALSE(s.ramLut.valid);  // forgotten until the answer comes
  toDevice();
  fromDevice();
  oneSecond();  // 50 follows 49 within a second
  toDevice();
  fromDevice();
  ASSERT_EQ(s.ramLut.valid, 1);
  EXPECT_EQ(s.ramLut.entries, s.pcLut.entries);
  EXPECT_EQ(s.ramLut.description, s.pcLut.description);
  EXPECT_EQ(s.flashLut.valid, 0);  // nothing in flash yet: the answer says so

  sendCommand(*t.app, Command::CopyRamLutToFlash);
  sendCommand(*t.app, Command::ReadRamLut);
  toDevice();
  fromDevice();
  oneSecond();
  toDevice();
  fromDevice();
  ASSERT_EQ(s.flashLut.valid, 1);
  EXPECT_EQ(s.flashLut.entries, s.pcLut.entries);

  sendCommand(*t.app, Command::EraseFlashLut);
  oneSecond();
  toDevice();
  EXPECT_FALSE(device.ramTable().valid);
  EXPECT_FALSE(device.flashTable().valid);
  EXPECT_EQ(s.ramLut.valid, 0);
  EXPECT_EQ(s.flashLut.valid, 0);
}

TEST_F(LutTransferTest, EmptyTablesMoveNothing) {
  t.ports.sensor().writes.clear();
  sendPcLut(*t.app);
  EXPECT_TRUE(t.ports.sensor().writes.empty());
  const LutTable before = t.state().pcLut;
  copyRamLutToPc(*t.app);
  EXPECT_EQ(t.state().pcLut.valid, before.valid);
  EXPECT_EQ(t.state().pcLut.description, before.description);
}

TEST_F(LutTransferTest, RamCopyReachesThePcBuffer) {
  NavState& s = t.state();
  s.ramLut.valid = 1;
  s.ramLut.entries[10] = 42;
  s.ramLut.description = lutDescription({{2026, 1, 2}, {3, 4, 5, 0}});
  copyRamLutToPc(*t.app);
  EXPECT_EQ(s.pcLut.valid, 1);
  EXPECT_EQ(s.pcLut.entries[10], 42);
  EXPECT_EQ(s.pcLut.description, s.ramLut.description);
}

}  // namespace
}  // namespace uhm
