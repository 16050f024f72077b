/*
 * Runs a mosquitto process out of a temporary folder that holds its configuration, certificates,
 * passwords, stored state and log. The constructor writes all the files, start() launches the
 * broker and polls its port, and stop() ends it but leaves the folder, so a later start() finds
 * the same port and state. The openssl and password tools are launched through the same spawn
 * helper as the broker. The process id is the shared state: it is positive while there is a child
 * to signal and wait for.
 */
#include "mosquitto_broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace uhm::test {
namespace {

// A port nobody listens on now: the system's choice for a socket bound to port 0.
std::uint16_t freeLocalPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Stays 0 when bind or getsockname fails.
  std::uint16_t port = 0;
  // getsockname overwrites the address with the one really bound, which is where the chosen port
  // number comes from.
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(s);
  return port;
}

// Probes by making a real connection and closing it at once; start() calls this repeatedly until
// the broker listens.
bool acceptsConnections(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return connected;
}

// Starts a program without waiting for it and returns its process id, or -1 on failure. The first
// argument is used as a path as it stands, with no search through PATH. The caller has to wait for
// the child, or it remains a zombie.
pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
  // These pointers borrow the strings in `arguments`, which outlive the spawn call; the list must
  // end in a null pointer.
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Appending lets successive programs, and a restarted broker, share one log without erasing what
  // came before.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // File actions run in the order they were added, so standard output is already the log when
  // standard error is duplicated from it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the program to end; being killed by a signal counts as failure, just like a nonzero
// exit code.
bool run(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
  const pid_t pid = spawn(arguments, output);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

bool makeTestCertificates(const std::filesystem::path& folder, std::string& error,
                          const std::string& host) {
  const std::string f = folder.string() + "/";
  const std::filesystem::path output = folder / "openssl.log";
  const bool address = host.find_first_not_of("0123456789.") == std::string::npos;
  // The temporary stream closes at the end of this statement, so the extension file is complete
  // before openssl reads it.
  std::ofstream(folder / "server.ext")
      << "subjectAltName=" << (address ? "IP:" : "DNS:") << host << "\n";
  // Elliptic-curve keys: made in a millisecond, where RSA takes a good part of a second.
  const std::vector<std::vector<std::string>> steps = {
      {UHM_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
       "-nodes", "-keyout", f + "ca.key", "-out", f + "ca.pem", "-days", "2", "-subj",
       "/CN=uhmnav test authority"},
      {UHM_OPENSSL, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", f + "server.key", "-out", f + "server.csr", "-subj", "/CN=" + host},
      {UHM_OPENSSL, "x509", "-req", "-in", f + "server.csr", "-CA", f + "ca.pem", "-CAkey",
       f + "ca.key", "-CAcreateserial", "-out", f + "server.pem", "-days", "2", "-extfile",
       f + "server.ext"},
  };
  // The order matters: the last step signs the request from the second with the authority from the
  // first. The first failure ends the loop and returns the whole log as the error.
  for (const auto& step : steps) {
    if (!run(step, output)) {
      std::ifstream file(output);
      std::stringstream text;
      text << file.rdbuf();
      error = "openssl could not make the test certificates:\n" + text.str();
      return false;
    }
  }
  return true;
}

// The port is chosen once here and not in start(), which is what keeps it the same across
// restarts.
MosquittoBroker::MosquittoBroker(const Options& options) : port_(freeLocalPort()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "uhm-broker-XXXXXX").string();
  // mkdtemp replaces the X's in place, so afterwards the pattern holds the name of the folder it
  // made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  // This stream closes when the constructor returns, so the configuration is fully written before
  // start() can be called.
  std::ofstream config(folder_ / "mosquitto.conf");
  config << "listener " << port_ << " 127.0.0.1\n"
         << "persistence true\n"
         << "persistence_location " << folder_.string() << "/\n";
  // Run by root, the broker would become the user "mosquitto", who may not read this folder.
  if (::geteuid() == 0) config << "user root\n";
  if (options.tls) {
    std::string error;
    if (!makeTestCertificates(folder_, error, options.certificateHost))
      throw std::runtime_error(error);
    config << "cafile " << (folder_ / "ca.pem").string() << "\n"
           << "certfile " << (folder_ / "server.pem").string() << "\n"
           << "keyfile " << (folder_ / "server.key").string() << "\n";
  }
  if (options.user.empty()) {
    config << "allow_anonymous true\n";
  } else {
    const std::filesystem::path passwords = folder_ / "passwords";
    const pid_t maker = spawn(
        {UHM_MOSQUITTO_PASSWD, "-b", "-c", passwords.string(), options.user, options.password},
        folder_ / "broker.log");
    int status = 0;
    // Waiting here means the password tool has finished with its file before a broker can be
    // started on it.
    if (maker > 0) ::waitpid(maker, &status, 0);
    config << "allow_anonymous false\n"
           << "password_file " << passwords.string() << "\n";
  }
}

MosquittoBroker::~MosquittoBroker() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // The child has been waited for by now, so it no longer writes into the folder. The error_code
  // overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

// When the time runs out the process is left alive and its id kept, so running() stays true and
// stop() or the destructor still ends it.
bool MosquittoBroker::start(std::string& error) {
  if (std::string(UHM_MOSQUITTO_BROKER).empty()) {
    error = "no mosquitto broker on this machine: scripts/install-deps.sh installs it";
    return false;
  }
  pid_ = spawn({UHM_MOSQUITTO_BROKER, "-c", (folder_ / "mosquitto.conf").string()},
               folder_ / "broker.log");
  if (pid_ <= 0) {
    error = std::string("mosquitto could not be started from ") + UHM_MOSQUITTO_BROKER;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (acceptsConnections(port_)) return true;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the broker lives. Once it returns the id the child is
    // reaped, and the id must be forgotten, because the system may give it to another process that
    // stop() would then signal.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error = "mosquitto ended at once:\n" + log();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error = "mosquitto did not take connections on port " + std::to_string(port_) + ":\n" + log();
  return false;
}

// SIGTERM lets mosquitto save its persistent state before it exits, which SIGKILL would not.
// Waiting for the end also frees the port for the next start(). Without a running broker this does
// nothing.
void MosquittoBroker::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Holds the output of every start so far, and the password tool's as well, since all of them
// append to this file.
std::string MosquittoBroker::log() const {
  std::ifstream file(folder_ / "broker.log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace uhm::test
