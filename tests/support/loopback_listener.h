// A TCP socket listening on a loopback port the system chose: where a peer of a test's own
// (a device server, a broker) waits for the program.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace uhm::test {

struct LoopbackListener {
  int descriptor = -1;  // -1, and port 0, when the system gave none
  std::uint16_t port = 0;
};

inline LoopbackListener listenOnLoopback(int backlog) {
  LoopbackListener listener;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(s, backlog) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s >= 0) ::close(s);
    return listener;
  }
  listener.descriptor = s;
  listener.port = ntohs(address.sin_port);
  return listener;
}

}  // namespace uhm::test
