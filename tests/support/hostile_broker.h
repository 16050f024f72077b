// A broker that misbehaves on purpose, for the telemetry's bounds: it takes one connection on
// a free loopback port, reads the client's CONNECT, optionally accepts it, then sends what it
// was given as fast as the client's socket takes it, reading and discarding whatever the client
// sends meanwhile. It never keeps what it sends: the packets are made as they go, so a flood of
// hundreds of megabytes costs the test nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace uhm::test {

class HostileBroker {
 public:
  // The bytes to send after the CONNECT, piece by piece; an empty piece ends the sending (the
  // connection stays open until the client closes it or the broker is destroyed).
  using Script = std::function<std::string(std::uint64_t piece)>;

  HostileBroker(bool acceptConnection, Script script);
  ~HostileBroker();
  HostileBroker(const HostileBroker&) = delete;
  HostileBroker& operator=(const HostileBroker&) = delete;

  std::uint16_t port() const { return port_; }
  // Nothing is answered to the CONNECT until this is called: a test measures the client at rest
  // first.
  void release() { released_ = true; }
  bool heardConnect() const { return heardConnect_; }
  // The client closed the connection (or reset it) while the broker was still sending.
  bool closedByClient() const { return closedByClient_; }
  std::uint64_t bytesSent() const { return bytesSent_; }
  bool done() const { return done_; }

  // MQTT 3.1.1 packets.
  static std::string connack();
  static std::string publish(int qos, std::uint16_t packetId, std::size_t payloadBytes);
  // A PUBLISH's fixed header and topic declaring remainingLength bytes, without the rest.
  static std::string publishHeader(std::uint32_t remainingLength);

 private:
  void serve();

  bool acceptConnection_;
  Script script_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> released_{false};
  std::atomic<bool> heardConnect_{false};
  std::atomic<bool> closedByClient_{false};
  std::atomic<bool> done_{false};
  std::atomic<std::uint64_t> bytesSent_{0};
  std::thread thread_;
};

}  // namespace uhm::test
