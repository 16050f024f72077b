#include "hostile_broker.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "loopback_listener.h"

namespace uhm::test {
namespace {

void appendRemainingLength(std::string& packet, std::uint32_t length) {
  do {
    auto byte = static_cast<unsigned char>(length % 128);
    length /= 128;
    if (length > 0) byte |= 0x80;
    packet.push_back(static_cast<char>(byte));
  } while (length > 0);
}

constexpr char kTopic[] = "x";

std::string topicField() {
  return std::string("\x00\x01", 2) + kTopic;
}

}  // namespace

std::string HostileBroker::connack() {
  return std::string("\x20\x02\x00\x00", 4);
}

std::string HostileBroker::publish(int qos, std::uint16_t packetId, std::size_t payloadBytes) {
  std::string variable = topicField();
  if (qos > 0) {
    variable.push_back(static_cast<char>(packetId >> 8));
    variable.push_back(static_cast<char>(packetId & 0xFF));
  }
  std::string packet(1, static_cast<char>(0x30 | (qos << 1)));
  appendRemainingLength(packet, static_cast<std::uint32_t>(variable.size() + payloadBytes));
  packet += variable;
  packet.append(payloadBytes, 'p');
  return packet;
}

std::string HostileBroker::publishHeader(std::uint32_t remainingLength) {
  std::string packet(1, '\x30');
  appendRemainingLength(packet, remainingLength);
  return packet + topicField();
}

HostileBroker::HostileBroker(bool acceptConnection, Script script)
    : acceptConnection_(acceptConnection), script_(std::move(script)) {
  const LoopbackListener listener = listenOnLoopback(4);
  listener_ = listener.descriptor;
  port_ = listener.port;
  if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
}

HostileBroker::~HostileBroker() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

void HostileBroker::serve() {
  pollfd waitForClient = {listener_, POLLIN, 0};
  while (!stopping_ && ::poll(&waitForClient, 1, 50) <= 0) {
  }
  const int client = stopping_ ? -1 : ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) {
    done_ = true;
    return;
  }
  std::string pending;
  std::size_t pendingSent = 0;
  std::uint64_t piece = 0;
  bool scriptEnded = false;
  bool connectRead = false;
  while (!stopping_) {
    const bool wantWrite =
        connectRead && released_ && (pendingSent < pending.size() || !scriptEnded);
    pollfd wait = {client, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
    if (::poll(&wait, 1, 50) <= 0) continue;
    if ((wait.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char discard[65536];
      const ssize_t got = ::recv(client, discard, sizeof discard, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        closedByClient_ = true;
        break;
      }
      if (got > 0 && !connectRead) {
        // The CONNECT comes first and whole: a client's is a few dozen bytes.
        connectRead = true;
        heardConnect_ = true;
        if (acceptConnection_) pending = connack();
      }
    }
    if ((wait.revents & POLLOUT) == 0) continue;
    if (pendingSent == pending.size() && !scriptEnded) {
      pending = script_(piece++);
      pendingSent = 0;
      scriptEnded = pending.empty();
    }
    if (pendingSent == pending.size()) continue;
    const ssize_t sent = ::send(client, pending.data() + pendingSent, pending.size() - pendingSent,
                                MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      bytesSent_ += static_cast<std::uint64_t>(sent);
      pendingSent += static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
      closedByClient_ = true;
      break;
    }
  }
  ::close(client);
  done_ = true;
}

}  // namespace uhm::test
