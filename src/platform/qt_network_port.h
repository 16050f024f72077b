// One port slot on the network: a serial device server's port, raw TCP or with RFC 2217
// com-port control, or NMEA sentences heard on a UDP port. To the program it is a serial
// port: bytes in, bytes out, a line to set. Connecting never blocks (the host is looked up and
// connected to by the event loop), and a connection that fails or drops is tried again by
// itself, 1 s after, then 2, 4, ... up to 30 s apart, the wait starting again at 1 s after a
// connection that held. What happens is told as notices for the status list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/port_address.h"
#include "platform/serial_ports.h"

namespace uhm {

class NetworkPort {
 public:
  using MonotonicMs = std::function<std::int64_t()>;

  // A connection up this long has held: the next failure waits 1 s again.
  static constexpr std::int64_t kHeldMs = 10000;
  static constexpr std::int64_t kFirstRetryMs = 1000;
  static constexpr std::int64_t kLongestRetryMs = 30000;
  // A host that neither accepts nor refuses within this is given up on for this try.
  static constexpr int kConnectTimeoutMs = 5000;
  // How long a rate change waits for the server's answer (RFC 2217).
  static constexpr int kLineAnswerMs = 500;
  static constexpr std::size_t kQueueBytes = 65536;
  static constexpr std::int64_t kMaxPendingWrite = 4096;

  NetworkPort(const PortAddress& address, const LineSettings& line, MonotonicMs now);
  ~NetworkPort();
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  // Starts listening (UDP: false when the port cannot be listened on) or connecting (TCP:
  // always true; a failure is a notice and a retry).
  [[nodiscard]] bool start();
  // Raw TCP and UDP: the line is the server's business, true. RFC 2217: asked of the server;
  // while connected the answer is waited for (at most kLineAnswerMs) and false when the server
  // refused a setting or did not answer; while not connected, asked at the next connection.
  [[nodiscard]] bool setLine(const LineSettings& line);
  void drain();
  int bytesWaiting() const;
  int read(std::span<std::uint8_t> into);
  void write(std::span<const std::uint8_t> bytes);
  bool connected() const;
  // Why the last try to connect failed or the connection went ("connection refused"); empty
  // while connected or before the first try has ended.
  const std::string& failure() const;
  std::int64_t pendingWrite() const;
  std::int64_t droppedWrites() const;

  // What happened since the last call ("tcp://10.1.1.5:4001: connection lost; retrying in
  // 4 s"), oldest first.
  std::vector<std::string> takeNotices();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace uhm
