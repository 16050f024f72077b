// A real MQTT broker for the tests: Debian's mosquitto, started on a free local port with a
// configuration of its own in a temporary folder, stopped and started again on the same port.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace uhm::test {

class MosquittoBroker {
 public:
  struct Options {
    std::string user;  // with a password: only this user may connect
    std::string password;
    bool tls = false;  // TLS only, with a certificate for certificateHost signed by caFile()
    std::string certificateHost = "127.0.0.1";  // an address, or a host name
  };
  MosquittoBroker() : MosquittoBroker(Options{}) {}
  explicit MosquittoBroker(const Options& options);
  ~MosquittoBroker();
  MosquittoBroker(const MosquittoBroker&) = delete;
  MosquittoBroker& operator=(const MosquittoBroker&) = delete;

  // Starts the broker and waits until it takes connections; false with the reason otherwise.
  // Sessions and retained messages are kept across a stop and a start.
  bool start(std::string& error);
  // Ends it as a service manager would (SIGTERM) and waits for it.
  void stop();
  bool running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }
  // What the broker wrote about itself, for a failing test's message.
  std::string log() const;
  // The authority that signed the broker's certificate, with TLS.
  std::filesystem::path caFile() const { return folder_ / "ca.pem"; }

 private:
  std::filesystem::path folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

// A certificate authority of its own in `folder` (ca.pem, ca.key) and a certificate for `host`
// (an address or a host name) signed by it (server.pem, server.key), made with the openssl tool.
bool makeTestCertificates(const std::filesystem::path& folder, std::string& error,
                          const std::string& host = "127.0.0.1");

}  // namespace uhm::test
