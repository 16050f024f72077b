/*
 * Feeds bytes to a fake sensor port and checks what the receiver makes of them: its result, the
 * stored frame, the counters and the state it keeps between calls. A frame is two sync bytes, EF
 * and FE, a type that fixes the length, a payload and a CRC. One call yields at most one frame,
 * good or bad, and a partly received frame waits in NavState for the next call. The counter label
 * changes only at a display tick, so tests tick that timer before reading it.
 */
#include "link/frame_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/startup.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "protocol/frame_types.h"
#include "test_app.h"

namespace uhm {
namespace {

using test::append;
using test::makeFrame;
using Bytes = std::vector<std::uint8_t>;

// SetUp starts the program and opens the sensor link, so a test can feed bytes at once.
class ReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.start();
    t.openSensorLink();
  }

  std::int32_t receive() { return receiveFrames(*t.app).result; }
  void feed(const Bytes& bytes) { t.ports.feedSensor(bytes); }
  std::string counterLabel() { return t.kit.text(kMainForm, PacketCounterLabel); }

  // A uHM standard frame with a recognisable payload.
  static Bytes uhmFrame(std::uint8_t seed = 1) {
    // Each byte depends on the seed: seed 1 gives 1, 8, 15 and so on, seed 2 gives 2, 9, 16.
    // Frames with different seeds therefore differ in each payload byte, which shows which one was
    // stored.
    Bytes payload(13);
    for (std::size_t i = 0; i < payload.size(); ++i) {
      payload[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    return makeFrame(kUhmStandardData, payload);
  }

  test::TestApp t;
};

TEST_F(ReceiverTest, GoodFrameIsStoredCountedAndShown) {
  const Bytes frame = uhmFrame();
  feed(frame);
  EXPECT_EQ(receive(), kGoodFrame);

  const NavState& s = t.state();
  // The store keeps the frame from its first sync byte, so payload byte 0 is at index 3.
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), s.uhmStdFrame.begin()));
  EXPECT_EQ(s.goodPacketCount, 1);
  EXPECT_EQ(s.badPacketCount, 0);
  EXPECT_EQ(s.linkState, LinkState::Flowing);
  // State and index are back at 0, ready to hunt for the next frame.
  EXPECT_EQ(s.frameState, 0);
  EXPECT_EQ(s.frameIndex, 0);
  // Shown by the next display tick, with the panel's other values.
  EXPECT_EQ(counterLabel(), "no data received");
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(counterLabel(), "Gp= 1 Mp= 0");
  EXPECT_EQ(receive(), kNothingWaiting);
}

TEST_F(ReceiverTest, GoodFrameResetsWatchdogAndBadRun) {
  NavState& s = t.state();
  // Planted nonzero values, so that the reset can be seen.
  s.commsWatchdog = 33;
  s.badPacketRun = 4;
  feed(uhmFrame());
  receive();
  EXPECT_EQ(s.commsWatchdog, 0);
  EXPECT_EQ(s.badPacketRun, 0);
}

TEST_F(ReceiverTest, AnySingleChangedByteGivesOneBadFrameAndKeepsTheStore) {
  const Bytes good = uhmFrame(3);
  feed(good);
  ASSERT_EQ(receive(), kGoodFrame);
  // A copy, so later frames cannot change what the store is compared with.
  const auto storeBefore = t.state().uhmStdFrame;

  // Bytes 3 onwards: a change in the sync or type bytes means no frame at all.
  for (std::size_t offset = 3; offset < good.size(); ++offset) {
    SCOPED_TRACE("changed byte " + std::to_string(offset));
    Bytes bad = good;
    // Flips a single bit. The last offsets fall in the CRC itself, so damage there has to be
    // caught as well.
    bad[offset] ^= 0x10;
    feed(bad);
    EXPECT_EQ(receive(), kBadFrame);
    EXPECT_EQ(t.state().uhmStdFrame, storeBefore);
  }
  EXPECT_EQ(t.state().badPacketCount, static_cast<std::int32_t>(good.size() - 3));
  EXPECT_EQ(t.state().badPacketRun, static_cast<std::int16_t>(good.size() - 3));
  EXPECT_EQ(t.state().goodPacketCount, 1);
}

TEST_F(ReceiverTest, BadFrameLeavesWatchdogCountersAndLabelAlone) {
  feed(uhmFrame());
  receive();
  t.kit.tick(kDisplayTimer);
  NavState& s = t.state();
  s.commsWatchdog = 17;
  Bytes bad = uhmFrame(9);
  bad[5] ^= 0xFF;
  feed(bad);
  EXPECT_EQ(receive(), kBadFrame);
  // Only a good frame resets the watchdog, so a line that delivers nothing but damage still counts
  // towards a lost link.
  EXPECT_EQ(s.commsWatchdog, 17);
  EXPECT_EQ(s.goodPacketCount, 1);
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(counterLabel(), "Gp= 1 Mp= 0");

  // The failed frames show in the next good frame's count.
  feed(uhmFrame(2));
  receive();
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(counterLabel(), "Gp= 2 Mp= 1");
}

TEST_F(ReceiverTest, RepeatedFirstSyncByteLosesTheFrame) {
  Bytes stream = {0xEF};
  append(stream, uhmFrame());
  feed(stream);
  // The second EF is dropped in state 1; FE then arrives while hunting and the frame is lost.
  EXPECT_EQ(receive(), kInputRanOut);
  // The frame was never begun, so it counts as neither good nor bad.
  EXPECT_EQ(t.state().goodPacketCount, 0);
  EXPECT_EQ(t.state().badPacketCount, 0);
}

TEST_F(ReceiverTest, UnknownTypeByteDropsBackToHunting) {
  // 55 is no known type, so the receiver must give up this start and still notice the EF that
  // follows.
  Bytes stream = {0xEF, 0xFE, 0x55};
  append(stream, uhmFrame());
  feed(stream);
  EXPECT_EQ(receive(), kGoodFrame);
  EXPECT_EQ(t.state().goodPacketCount, 1);
}

TEST_F(ReceiverTest, LeadingGarbageIsSkipped) {
  // Holds an FE with no EF before it, a type byte without sync, and an EF not followed by FE. The
  // last byte is not EF, since an EF directly before the frame would lose it.
  Bytes stream = {0x00, 0xFE, 0xA0, 0x13, 0xEF, 0x01, 0xFF};
  append(stream, uhmFrame());
  feed(stream);
  EXPECT_EQ(receive(), kGoodFrame);
}

TEST_F(ReceiverTest, FrameSplitAtEveryOffsetIsDecodedOnTheSecondCall) {
  const Bytes frame = uhmFrame();
  // A split at 0 feeds nothing first, hence the different result. Other splits leave the receiver
  // in the sync bytes, at the type, in the payload or in the CRC, and it has to resume from there.
  for (std::size_t split = 0; split < frame.size(); ++split) {
    SCOPED_TRACE("split at " + std::to_string(split));
    const std::int32_t goodBefore = t.state().goodPacketCount;
    feed(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(split)));
    EXPECT_EQ(receive(), split == 0 ? kNothingWaiting : kInputRanOut);
    feed(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(split), frame.end()));
    EXPECT_EQ(receive(), kGoodFrame);
    EXPECT_EQ(t.state().goodPacketCount, goodBefore + 1);
  }
}

TEST_F(ReceiverTest, OneFramePerCallWhenTwoArriveTogether) {
  Bytes stream = uhmFrame(1);
  append(stream, makeFrame(kSensorData, {0x11, 0x22}));
  feed(stream);
  EXPECT_EQ(receive(), kGoodFrame);
  EXPECT_EQ(t.state().goodPacketCount, 1);
  EXPECT_EQ(receive(), kGoodFrame);
  EXPECT_EQ(t.state().goodPacketCount, 2);
  EXPECT_EQ(t.state().sensorFrame[3], 0x11);
  EXPECT_EQ(receive(), kNothingWaiting);
}

TEST_F(ReceiverTest, SyncBytesInsideAPayloadAreData) {
  // The payload looks like the start of a frame. Once the type is known the receiver counts bytes
  // up to the length and no longer looks for sync.
  const Bytes frame = makeFrame(kUhmStandardData, {0xEF, 0xFE, 0xA0, 0xEF, 0xFE});
  feed(frame);
  EXPECT_EQ(receive(), kGoodFrame);
  EXPECT_EQ(t.state().uhmStdFrame[3], 0xEF);
}

TEST_F(ReceiverTest, TruncatedFrameSwallowsTheNextOne) {
  // A frame that lost its last bytes takes the start of the next frame, fails its CRC, and
  // that next frame is lost with it; the one after is found again.
  Bytes stream = uhmFrame(1);
  // The four missing bytes are taken from the second frame: its EF, FE, type and first payload
  // byte. What is left of that frame holds no sync pair, so the second call skips it and finds the
  // third.
  stream.resize(stream.size() - 4);
  append(stream, uhmFrame(2));
  append(stream, uhmFrame(3));
  feed(stream);
  EXPECT_EQ(receive(), kBadFrame);
  EXPECT_EQ(receive(), kGoodFrame);
  EXPECT_EQ(t.state().uhmStdFrame, [] {
    const Bytes f = uhmFrame(3);
    FrameStore<kUhmStandardLength> store{};
    std::copy(f.begin(), f.end(), store.begin());
    return store;
  }());
}

// The length is that of the whole frame, with sync, type and CRC.
struct TypeCase {
  std::uint8_t type;
  int length;
};

// Reuses the fixture's started program and adds the type and length as a parameter.
class ReceiverTypeTest : public ReceiverTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ReceiverTypeTest, EveryTypeIsAcceptedWithItsLengthIntoItsStore) {
  const TypeCase c = GetParam();
  const Bytes frame = makeFrame(c.type, {0x5A, 0xA5});
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(c.length));
  // One byte short of the frame: still collecting.
  feed(Bytes(frame.begin(), frame.end() - 1));
  EXPECT_EQ(receive(), kInputRanOut);
  feed(Bytes(frame.end() - 1, frame.end()));
  EXPECT_EQ(receive(), kGoodFrame);

  // The device's diagnostic frames are checked and counted; nothing reads them, so nothing
  // keeps them.
  const bool kept = c.type != kFrameC0 && c.type != kFrameC4 && c.type != kFrameC5 &&
                    c.type != kFrameD0 && c.type != kFrameD1;
  // The span is empty for types that are not kept, so the size check carries the test for them. A
  // short sensor frame shares the 38-byte sensor store but yields only its own 31 bytes.
  const std::span<std::uint8_t> store = lastFrameStore(t.state(), c.type);
  const std::size_t stored = !kept                        ? 0u
                             : c.type == kShortSensorData ? 31u
                                                          : static_cast<std::size_t>(c.length);
  ASSERT_EQ(store.size(), stored);
  EXPECT_TRUE(std::equal(store.begin(), store.end(), frame.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    LengthTable, ReceiverTypeTest,
    ::testing::Values(TypeCase{0xA0, 18}, TypeCase{0xA1, 27}, TypeCase{0xA7, 748},
                      TypeCase{0xC0, 22}, TypeCase{0xC1, 31}, TypeCase{0xC4, 35},
                      TypeCase{0xC5, 35}, TypeCase{0xC8, 38}, TypeCase{0xD0, 33},
                      TypeCase{0xD1, 42}, TypeCase{0xD8, 133}, TypeCase{0xD9, 325},
                      TypeCase{0xDA, 1605}, TypeCase{0x87, 365}, TypeCase{0x86, 10}),
    [](const ::testing::TestParamInfo<TypeCase>& param) {
      // GoogleTest allows only letters, digits and underscores in these names, so the type is
      // written in hex, as in TypeA0.
      char name[16];
      std::snprintf(name, sizeof name, "Type%02X", param.param.type);
      return std::string(name);
    });

TEST_F(ReceiverTest, ShortSensorFrameFillsOnlyTheStartOfTheSharedStore) {
  NavState& s = t.state();
  // A marker value shows which bytes the frame leaves untouched: index 30 is the last byte of the
  // 31-byte frame, 31 the first beyond it.
  s.sensorFrame.fill(0x77);
  feed(makeFrame(kShortSensorData, {0x01}));
  receive();
  EXPECT_EQ(s.sensorFrame[3], 0x01);
  EXPECT_EQ(s.sensorFrame[30], makeFrame(kShortSensorData, {0x01})[30]);
  EXPECT_EQ(s.sensorFrame[31], 0x77);
  EXPECT_EQ(s.sensorFrame[37], 0x77);
}

TEST_F(ReceiverTest, LookUpTableFrameIsAnnouncedInTheTrace) {
  // Three bytes are enough: the trace is written when the type is recognised, before the payload
  // arrives.
  feed({0xEF, 0xFE, 0xA7});
  receive();
  EXPECT_EQ(t.kit.traces.back(), "LUT Coming!");
}

TEST_F(ReceiverTest, LineErrorReadsAsNothingWaiting) {
  feed(uhmFrame());
  // The error uses up one call but no bytes, so the next call still finds the whole frame.
  t.ports.sensor().lineErrors = 1;
  EXPECT_EQ(receive(), kNothingWaiting);
  EXPECT_EQ(receive(), kGoodFrame);
}

// Random streams rich in sync and type bytes: the receiver must never step outside its
// buffer, and its state must stay consistent (run under the sanitizers).
TEST_F(ReceiverTest, RandomStreamsNeverBreakTheReceiver) {
  // A fixed seed makes a failing stream repeatable.
  std::mt19937 random(4711);
  const std::vector<std::uint8_t> interesting = {0xEF, 0xFE, 0xA0, 0xA1, 0xA7, 0xC1,
                                                 0xC8, 0xD8, 0xDA, 0x86, 0x87};
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> which(0, interesting.size() - 1);
  NavState& s = t.state();
  for (int round = 0; round < 200; ++round) {
    // Up to 255 * 8 = 2040 bytes, more than the longest frame of 1605, so a long frame can be
    // completed within a round.
    Bytes chunk(static_cast<std::size_t>(byte(random) * 8));
    for (auto& b : chunk) {
      // One byte in four is random and the rest come from the list, so sync pairs followed by a
      // type turn up often.
      b = pick(random) == 0 ? static_cast<std::uint8_t>(byte(random)) : interesting[which(random)];
    }
    if (round % 5 == 0) append(chunk, makeFrame(kSensorData, {static_cast<std::uint8_t>(round)}));
    feed(chunk);
    // The cap keeps a receiver that never reports the end of its input from hanging the test.
    for (int call = 0; call < 50; ++call) {
      const std::int32_t result = receive();
      ASSERT_GE(s.frameIndex, 0);
      ASSERT_LT(s.frameIndex, kReceiveBufferSize);
      ASSERT_GE(s.frameState, 0);
      ASSERT_LE(s.frameState, 3);
      if (result == kNothingWaiting || result == kInputRanOut) break;
    }
  }
  // Shows that some streams got as far as a finished frame, so the checks above were not passed by
  // hunting alone.
  EXPECT_GT(s.goodPacketCount + s.badPacketCount, 0);
}

}  // namespace
}  // namespace uhm
