// One port slot on the network: a serial device server's port, raw TCP or with RFC 2217
// com-port control, or NMEA sentences heard on a UDP port. To the program it is a serial
// port: bytes in, bytes out, a line to set. Connecting never blocks (the host is looked up and
// connected to by the event loop), and a connection that fails, drops or falls silent (a
// sensor's) is tried again by itself, 1 s after, then 2, 4, ... up to 30 s apart, the wait
// starting again at 1 s after a connection that held. What happens is told as notices for the
// status list.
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
  // A rate change (RFC 2217) is asked and never waited for: the answer is taken when it
  // comes, however slow the link. One not come in this time is said (and still taken).
  static constexpr int kLineAnswerMs = 5000;
  // An rfc2217:// server that answers none of our options in this time is a raw port: the
  // connection is taken as raw from then on, so no more telnet bytes reach the sensor's line
  // and its 0xFF bytes are not taken for commands.
  static constexpr int kComPortAnswerMs = 2000;
  // TCP keepalive on every connection: a server that rebooted or a cable cut for good is
  // found within about 25 s (10 s idle, then 3 probes 5 s apart) even when nothing is sent.
  static constexpr int kKeepAliveIdleS = 10;
  static constexpr int kKeepAliveIntervalS = 5;
  static constexpr int kKeepAliveProbes = 3;
  // A sensor's connection silent this long is made again: a server that lost its side of it
  // (rebooted behind a router that still answers the probes) sends nothing ever again. Ten
  // times the link's own loss time; an output port's connection, silent by nature, is kept.
  static constexpr std::int64_t kSensorSilentMs = 20000;
  static constexpr std::size_t kQueueBytes = 65536;
  static constexpr std::int64_t kMaxPendingWrite = 4096;
  // Our answers to a server's option requests that may wait for it to read them: a real
  // negotiation is a few dozen bytes. A server that asks and asks and never reads (a flood of
  // DO ECHO) is dropped past this instead of taking the program's memory.
  static constexpr std::int64_t kMaxPendingAnswers = 16 * 1024;

  // `silentReconnectMs`: a connection that brings nothing this long is made again; 0: never.
  NetworkPort(const PortAddress& address, const LineSettings& line, MonotonicMs now,
              std::int64_t silentReconnectMs = 0);
  ~NetworkPort();
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  // Starts listening (UDP: false when the port cannot be listened on) or connecting (TCP:
  // always true; a failure is a notice and a retry).
  [[nodiscard]] bool start();
  // Raw TCP and UDP: the line is the server's business. RFC 2217: asked of the server at once
  // while connected, else at the next connection; nothing waits for the answer, and a refusal
  // is a notice when it comes.
  void setLine(const LineSettings& line);
  enum class LineState {
    Set,      // the server holds the line last asked for (or the line is not ours to set)
    Asked,    // its answer has not come yet
    Refused,  // it holds another
  };
  LineState lineState() const;
  void drain();
  int bytesWaiting() const;
  int read(std::span<std::uint8_t> into);
  void write(std::span<const std::uint8_t> bytes);
  bool connected() const;
  // Why the last try to connect failed or the connection went ("connection refused"); empty
  // while connected or before the first try has ended.
  const std::string& failure() const;
  // What a server wrote before it closed a connection it had just taken ("Port already in
  // use": a device server whose port another client holds); empty when none did.
  const std::string& serverSaid() const;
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
