// libFuzzer target: the sensor link from the wire to the forms. The input's first byte sets
// the state the link is found in (waiting for its first frame, or lost after a source was
// detected, so a recovery follows); the rest is read as records,
// each a frame to build: its type (every receivable type, or raw bytes), how to spoil it (a
// wrong CRC, a stray byte before it, a split between two reads) and its payload. Frames are
// built with their CRC, so the decoder sees every type, every uBX mode and every data page
// rather than a stream that fails its check. Each input runs on a fresh program state, with a
// kit that keeps nothing and takes every form to be open, so the form updates run as well.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "app/after_good_frame.h"
#include "core/app.h"
#include "core/form_names.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "frames.h"
#include "link/frame_receiver.h"
#include "null_kit.h"
#include "protocol/frame_types.h"

namespace {

using namespace uhm;

constexpr std::array<std::uint8_t, 16> kTypes = {
    kUhmStandardData, kUhmExtendedData, kCommand,      kLookUpTable, kFrameC0, kShortSensorData,
    kFrameC4,         kFrameC5,         kSensorData,   kFrameD0,     kFrameD1, kEepromSystem,
    kEepromBias,      kEepromPowerUp,   kUmkCalStatus, kUmkCalTable};

constexpr std::uint8_t kWrongCrc = 0x01;
constexpr std::uint8_t kStrayByteBefore = 0x02;
constexpr int kSplitShift = 2;  // the flags' upper six bits: where the frame is cut in two

class Input {
 public:
  explicit Input(std::span<const std::uint8_t> data) : data_(data) {}
  bool empty() const { return at_ >= data_.size(); }
  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
  std::span<const std::uint8_t> bytes(std::size_t count) {
    count = std::min(count, data_.size() - at_);
    const auto taken = data_.subspan(at_, count);
    at_ += count;
    return taken;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
};

// The frame the test builder makes, with the payload cut to the type's length and, when
// asked, a CRC that does not match.
std::vector<std::uint8_t> buildFrame(std::uint8_t type, std::span<const std::uint8_t> payload,
                                     bool wrongCrc) {
  const int length = receivedFrameLength(type);
  const std::size_t room = (length > 0 ? static_cast<std::size_t>(length) : kCommandLength) - 5;
  const auto kept = payload.first(std::min(payload.size(), room));
  std::vector<std::uint8_t> frame =
      test::makeFrame(type, std::vector<std::uint8_t>(kept.begin(), kept.end()));
  if (wrongCrc) frame[frame.size() - 2] ^= 0x5A;
  return frame;
}

void feed(App& app, test::FakePorts& ports, std::span<const std::uint8_t> bytes) {
  ports.feedSensor(bytes);
  while (receiveAndDispatch(app) != kNothingWaiting) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path home =
      std::filesystem::temp_directory_path() / "uhm-link-fuzz";
  test::NullKit kit(true);
  test::FakePorts ports;
  test::FakeClock clock;
  App app(kit, ports, clock, Paths::under(home, home));
  initialiseNavState(app.state);
  ports.open(PortSlot::Sensor, "/dev/fake-sensor", LineSettings{});
  app.state.linkState = LinkState::Waiting;

  Input input(std::span(data, size));
  const std::uint8_t start = input.byte();
  if ((start & 1) != 0) {  // a link that flowed from a known source and was then lost
    app.state.dataSource = static_cast<DataSource>((start >> 1) % 6);
    app.state.announcedDataSource = app.state.dataSource;
    app.state.linkState = LinkState::Lost;
    app.state.recoveryDue = true;
  }
  while (!input.empty()) {
    const std::uint8_t kind = input.byte();
    const std::uint8_t flags = input.byte();
    // Lengths past 239 come in steps of 128, to fill the long EEPROM and table frames.
    const std::size_t length = input.byte();
    const std::span<const std::uint8_t> payload =
        input.bytes(length < 0xF0 ? length : (length - 0xEF) * 128);
    if (kind % (kTypes.size() + 1) == kTypes.size()) {  // raw bytes, as the line gives them
      feed(app, ports, payload);
      continue;
    }
    const std::vector<std::uint8_t> frame =
        buildFrame(kTypes[kind % (kTypes.size() + 1)], payload, (flags & kWrongCrc) != 0);
    if ((flags & kStrayByteBefore) != 0) {
      const std::uint8_t stray = kSync1;  // the worst stray: it starts a false frame
      feed(app, ports, std::span(&stray, 1));
    }
    const std::size_t split = std::min<std::size_t>(flags >> kSplitShift, frame.size());
    feed(app, ports, std::span(frame).first(split));
    feed(app, ports, std::span(frame).subspan(split));
  }
  return 0;
}
