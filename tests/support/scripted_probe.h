// A port probe over scripted devices: a device sends a uHM frame a read at its own rate and
// line format, bytes that never make a frame at any other, or nothing; a device may refuse to
// open as busy, forbidden or missing, and may send pages that tell nothing of it first. Each read
// moves the fake clock on by its wait.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "link/sensor_search.h"
#include "protocol/byte_order.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm::test {

struct ScriptedPort {
  ProbeOpen opens = ProbeOpen::Opened;
  bool talks = true;  // sends anything at all
  int baud = 19200;
  LineSettings format{19200, 8, Parity::None, 1};
  int pagesFirst = 0;         // frames that do not tell the device (pages, answers) before the data
  bool lineAtServer = false;  // a raw device-server port: what it sends, whatever we set
  bool noiseOnly = false;     // bytes that never make a frame, at every setting
  std::string connectionProblem = {};  // a device server that will not let us in, and why
  int lineAnswerMs = 0;  // a device server across a slow link: how long its answer to a rate takes
};

class ScriptedProbe final : public PortProbe {
 public:
  explicit ScriptedProbe(FakeClock& clock) : clock_(clock) {}

  ProbeOpen open(const std::string& device) override {
    const ScriptedPort& port = ports[device];
    ++opens[device];
    if (port.opens != ProbeOpen::Opened) return port.opens;
    device_ = device;
    listening_ = false;
    sent_ = 0;
    return ProbeOpen::Opened;
  }
  bool listenAt(const LineSettings& line) override {
    if (device_.empty()) return false;
    attempts.push_back(device_ + " " + std::to_string(line.baud) + " " + lineFormatText(line));
    line_ = line;
    listening_ = true;
    lineAskedMs_ = clock_.monotonicMs;
    return true;
  }
  bool lineAnswered() const override {
    const auto port = ports.find(device_);
    return port == ports.end() || clock_.monotonicMs - lineAskedMs_ >= port->second.lineAnswerMs;
  }
  std::vector<std::uint8_t> read(int waitMs) override {
    clock_.monotonicMs += waitMs;
    if (device_.empty() || !listening_) return {};
    const ScriptedPort& port = ports[device_];
    // Until the server has taken the rate, what it sends is passed over.
    if (!port.talks || !lineAnswered()) return {};
    const bool atItsLine = line_.baud == port.baud && line_.dataBits == port.format.dataBits &&
                           line_.parity == port.format.parity &&
                           line_.stopBits == port.format.stopBits;
    const bool right = !port.noiseOnly && (port.lineAtServer || atItsLine);
    if (right) {
      // One frame every 50 ms: the pages first, then uHM data.
      const bool page = sent_++ < port.pagesFirst;
      std::vector<std::uint8_t> frame(page ? kUmkCalStatusLength : kUhmStandardLength, 0x22);
      frame[0] = kSync1;
      frame[1] = kSync2;
      frame[2] = page ? kUmkCalStatus : kUhmStandardData;
      putU16le(frame, frame.size() - 2, linkCrc16(0, frame.data(), frame.size() - 2));
      return frame;
    }
    // The same frames read at the wrong rate or format: bytes that never make one.
    std::vector<std::uint8_t> garbage(40);
    for (std::size_t i = 0; i < garbage.size(); ++i)
      garbage[i] = static_cast<std::uint8_t>(0x80 | (i * 37 + noise_++));
    return garbage;
  }
  void close() override { device_.clear(); }
  ProbeOpen availability(const std::string& device) const override {
    const auto port = ports.find(device);
    return port == ports.end() ? ProbeOpen::Opened : port->second.opens;
  }
  std::string error() const override { return "scripted failure"; }
  bool setsTheLine() const override {
    const auto port = ports.find(device_);
    return port == ports.end() || !port->second.lineAtServer;
  }
  std::string connectionProblem() const override {
    const auto port = ports.find(device_);
    return port == ports.end() ? std::string() : port->second.connectionProblem;
  }
  bool isOpen() const { return !device_.empty(); }

  std::map<std::string, ScriptedPort> ports;
  std::vector<std::string> attempts;  // "device baud format", each setting listened at
  std::map<std::string, int> opens;   // by device

 private:
  FakeClock& clock_;
  std::string device_;
  LineSettings line_;
  bool listening_ = false;
  std::int64_t lineAskedMs_ = 0;
  int sent_ = 0;
  unsigned noise_ = 0;
};

}  // namespace uhm::test
