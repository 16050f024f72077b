#include "platform/mosquitto_telemetry.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/telemetry_outbox.h"

namespace uhm {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// How long the end may hold up the program: the events still waiting and the goodbye reach
// a broker on a good link in a millisecond; on a bad one the last will says the same a moment
// later.
constexpr milliseconds kEventsGrace(500);
constexpr milliseconds kGoodbyeGrace(250);
constexpr milliseconds kStopWait(1000);
// The worker looks at the connection at least this often: the client library's keep-alive
// and the connection's deadline are checked then.
constexpr int kLongestWaitMs = 1000;
// A broker that has not answered a connection by then will not: try again, whatever the
// keep-alive (which may be long for a satellite link).
constexpr seconds kLongestAnswerWait(30);
// A connection that lasted this long held: the next wait starts again from a second. One that
// dropped sooner (a broker that takes the connection and then refuses what it is sent) goes on
// doubling the wait.
constexpr seconds kHeldConnection(30);
// States are not handed to a connection with more than this waiting in its socket: on a slow
// link only the newest goes, not minutes of old ones queued in the system's buffer.
constexpr int kStateBacklogBytes = 4096;

// A broker answers what this client sends with a few bytes: the connection's acknowledgement,
// one per event, one per keep-alive; with TLS its certificates and session tickets come first.
// Anything more is what nobody asked for, and the client library would keep it whole: it reads
// every message a broker sends, however long, and holds each QoS 2 one until it is released,
// with no bound of its own on either. So the client counts what the system has taken in on its
// socket, and the socket's buffer is kept small, so that one read pass cannot take much past
// the allowance before it is counted.
constexpr std::uint64_t kAnswerAllowanceBytes = 256 * 1024;
constexpr std::uint64_t kAnswerBytesPerEvent = 64;
constexpr std::uint64_t kAnswerBytesPerSecond = 64;
constexpr int kReceiveBufferBytes = 32 * 1024;

struct ConnectionEnd {
  int result;
  int savedErrno;
  int refusal;  // the broker's answer to the connection; 0: none or accepted
  bool wasConnected;
  bool pastDeadline;
  std::string libraryError;
  std::string closedFor;  // the broker sent what it should not: what
};

// "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed" says
// "certificate verify failed" to an operator.
std::string lastPartOf(const std::string& libraryError) {
  const std::size_t colon = libraryError.rfind(':');
  return colon == std::string::npos ? libraryError : libraryError.substr(colon + 1);
}

std::string reasonFor(int result, int savedErrno, const std::string& libraryError) {
  if (result == MOSQ_ERR_ERRNO) return std::strerror(savedErrno);
  if (result == MOSQ_ERR_TLS && !libraryError.empty()) return "TLS: " + lastPartOf(libraryError);
  // This library's version has no text of its own for it.
  if (result == MOSQ_ERR_KEEPALIVE) return "no answer within the keep-alive";
  return mosquitto_strerror(result);
}

// The status-list text of a connection's end, the same for every retry that ends alike.
std::string describeEnd(const std::string& broker, int answerSeconds, const ConnectionEnd& end) {
  if (!end.closedFor.empty()) {
    return "connection to " + broker + " closed: it " + end.closedFor + "; trying again";
  }
  if (end.refusal != 0) {
    return broker + " refused the connection (" + mosquitto_connack_string(end.refusal) +
           "); trying again";
  }
  if (end.wasConnected) {
    return "connection to " + broker + " lost (" +
           reasonFor(end.result, end.savedErrno, end.libraryError) + "); reconnecting";
  }
  // The client library gives up on a silent broker at the keep-alive, as the deadline does.
  if (end.pastDeadline || end.result == MOSQ_ERR_KEEPALIVE) {
    return broker + " did not answer within " + std::to_string(answerSeconds) + " s; trying again";
  }
  return broker + " cannot be reached (" + reasonFor(end.result, end.savedErrno, end.libraryError) +
         "); trying again";
}

// Bytes written to the socket that the system has not sent yet.
int unsentBytes(int socket) {
  int bytes = 0;
  if (socket < 0 || ::ioctl(socket, SIOCOUTQNSD, &bytes) != 0) return 0;
  return bytes;
}

// What the system has taken in on the socket since it connected, read by the program or not;
// nothing when the system does not say.
std::optional<std::uint64_t> bytesReceived(int socket) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (socket < 0 || ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) {
    return std::nullopt;
  }
  return info.tcpi_bytes_received;
}

void initialiseLibraryOnce() {
  // Never cleaned up: a worker left to finish a name lookup may still use it at the end.
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

}  // namespace

// Shared by the program's thread and the worker. The outbox, the news and the flags are
// guarded by the mutex; the connection's own fields belong to the worker alone.
struct MosquittoTelemetry::Worker {
  enum class Ending { Stopped, Failed, Lost };

  ~Worker() {
    for (const int descriptor : {wakeRead, wakeWrite})
      if (descriptor >= 0) ::close(descriptor);
  }

  void run();
  Ending connectOnce();
  mosquitto* newClient();
  bool publishWaiting(mosquitto* client);
  void sayGoodbye(mosquitto* client);
  bool brokerMisbehaved(mosquitto* client);
  bool stopRequested() {
    const std::lock_guard lock(mutex);
    return stopping;
  }
  void wake() const {
    // A full pipe already wakes the worker: the byte that did not fit is not missed.
    const char byte = 1;
    static_cast<void>(::write(wakeWrite, &byte, 1));
  }
  void drainWake() const {
    char bytes[256];
    while (::read(wakeRead, bytes, sizeof bytes) > 0) {
    }
  }
  int answerSeconds() const {
    return static_cast<int>(
        std::min<std::int64_t>(session.keepAliveSeconds, kLongestAnswerWait.count()));
  }

  static void onConnect(mosquitto*, void* self, int reason) {
    auto* worker = static_cast<Worker*>(self);
    if (reason == 0) {
      worker->connected = true;
    } else {
      worker->refusal = reason;
    }
  }
  static void onPublish(mosquitto*, void* self, int messageId) {
    auto* worker = static_cast<Worker*>(self);
    const std::lock_guard lock(worker->mutex);
    worker->outbox.acknowledged(messageId);
  }
  static void onMessage(mosquitto*, void* self, const mosquitto_message*) {
    static_cast<Worker*>(self)->unaskedMessage = true;
  }
  static void onLog(mosquitto*, void* self, int level, const char* text) {
    if (text == nullptr) return;
    auto* worker = static_cast<Worker*>(self);
    if (level == MOSQ_LOG_ERR) worker->libraryError = text;
    // A QoS 2 message reaches no callback until the broker releases it, which a hostile one
    // never does; the library tells of every message it takes in its debug lines.
    if (level == MOSQ_LOG_DEBUG && std::strstr(text, " received PUBLISH ") != nullptr)
      worker->unaskedMessage = true;
  }

  TelemetrySession session;  // set before the thread starts, then read only
  std::string brokerText;
  int wakeRead = -1;
  int wakeWrite = -1;

  std::mutex mutex;
  std::condition_variable changed;  // a stop asked for, or the worker done
  bool stopping = false;
  bool done = false;
  TelemetryOutbox outbox;
  ConnectionNews news;

  // The worker's alone, set in the client library's callbacks on its thread.
  bool connected = false;
  int refusal = 0;
  std::string libraryError;
  bool unaskedMessage = false;
  Clock::time_point attemptStarted{};
  std::uint64_t eventsSent = 0;  // in this connection, each answered with a few bytes
  std::string closedFor;
};

void MosquittoTelemetry::Worker::run() {
  ReconnectBackoff backoff;
  for (;;) {
    const Ending ending = connectOnce();
    if (ending == Ending::Stopped) return;
    if (ending == Ending::Lost) backoff.reset();
    std::unique_lock lock(mutex);
    const seconds delay(backoff.nextDelaySeconds());
    if (changed.wait_for(lock, delay, [this] { return stopping; })) return;
  }
}

mosquitto* MosquittoTelemetry::Worker::newClient() {
  // One id for the installation: a program started again after a power cut takes over the
  // session its last run left, rather than the old session's will telling "offline" after it.
  mosquitto* client = mosquitto_new(session.clientId.c_str(), true, this);
  if (client == nullptr) return nullptr;
  mosquitto_connect_callback_set(client, &Worker::onConnect);
  mosquitto_publish_callback_set(client, &Worker::onPublish);
  mosquitto_log_callback_set(client, &Worker::onLog);
  mosquitto_message_callback_set(client, &Worker::onMessage);
  mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
  const char offline[] = "offline";
  bool ready = mosquitto_will_set(client, session.topics.status.c_str(), sizeof offline - 1,
                                  offline, 1, true) == MOSQ_ERR_SUCCESS;
  if (ready && !session.user.empty()) {
    ready = mosquitto_username_pw_set(
                client, session.user.c_str(),
                session.password.empty() ? nullptr : session.password.c_str()) == MOSQ_ERR_SUCCESS;
  }
  if (ready && session.tls) {
    // Without a CA file of its own, the system's authorities vouch for the broker.
    const char* caFile = session.caFile.empty() ? nullptr : session.caFile.c_str();
    const char* caPath = caFile == nullptr ? "/etc/ssl/certs" : nullptr;
    ready =
        mosquitto_tls_set(client, caFile, caPath, nullptr, nullptr, nullptr) == MOSQ_ERR_SUCCESS &&
        mosquitto_tls_opts_set(client, 1, nullptr, nullptr) == MOSQ_ERR_SUCCESS;
  }
  if (!ready) {
    mosquitto_destroy(client);
    return nullptr;
  }
  return client;
}

MosquittoTelemetry::Worker::Ending MosquittoTelemetry::Worker::connectOnce() {
  drainWake();
  connected = false;
  refusal = 0;
  libraryError.clear();
  unaskedMessage = false;
  eventsSent = 0;
  closedFor.clear();
  attemptStarted = Clock::now();
  mosquitto* client = newClient();
  if (client == nullptr) {
    const std::lock_guard lock(mutex);
    news.failed("the connection to " + brokerText + " could not be set up; trying again");
    return Ending::Failed;
  }
  int result =
      mosquitto_connect_async(client, session.host.c_str(), session.port, session.keepAliveSeconds);
  int savedErrno = errno;
  if (const int socket = mosquitto_socket(client); socket >= 0) {
    static_cast<void>(::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes,
                                   sizeof kReceiveBufferBytes));
  }
  const auto deadline = Clock::now() + seconds(answerSeconds());
  Clock::time_point connectedAt{};
  bool pastDeadline = false;
  while (result == MOSQ_ERR_SUCCESS) {
    if (stopRequested()) {
      if (connected) sayGoodbye(client);
      mosquitto_destroy(client);
      return Ending::Stopped;
    }
    pollfd waits[2] = {
        {mosquitto_socket(client),
         static_cast<short>(POLLIN | (mosquitto_want_write(client) ? POLLOUT : 0)), 0},
        {wakeRead, POLLIN, 0}};
    static_cast<void>(::poll(waits, 2, kLongestWaitMs));
    if (waits[1].revents != 0) drainWake();
    result = mosquitto_loop(client, 0, 1);
    savedErrno = errno;
    if (brokerMisbehaved(client)) break;
    if (result != MOSQ_ERR_SUCCESS) break;
    if (connected && connectedAt == Clock::time_point{}) {
      connectedAt = Clock::now();
      const char online[] = "online";
      mosquitto_publish(client, nullptr, session.topics.status.c_str(), sizeof online - 1, online,
                        1, true);
      const std::lock_guard lock(mutex);
      news.connected("connected to " + brokerText);
    }
    if (!connected && Clock::now() > deadline) {
      pastDeadline = true;
      break;
    }
    if (connected && !publishWaiting(client)) {
      result = MOSQ_ERR_CONN_LOST;
      savedErrno = errno;
    }
  }
  const bool wasConnected = connectedAt != Clock::time_point{};
  const std::string ended = describeEnd(
      brokerText, answerSeconds(),
      {result, savedErrno, refusal, wasConnected, pastDeadline, libraryError, closedFor});
  mosquitto_destroy(client);
  const std::lock_guard lock(mutex);
  outbox.connectionEnded();
  news.failed(ended);
  const bool held = wasConnected && Clock::now() - connectedAt >= kHeldConnection;
  return held ? Ending::Lost : Ending::Failed;
}

bool MosquittoTelemetry::Worker::publishWaiting(mosquitto* client) {
  std::optional<std::string> state;
  std::vector<TelemetryOutbox::Outgoing> events;
  const bool socketFree =
      !mosquitto_want_write(client) && unsentBytes(mosquitto_socket(client)) < kStateBacklogBytes;
  {
    const std::lock_guard lock(mutex);
    events = outbox.eventsToSend();
    // A state that cannot go now is replaced by the next one, not queued behind.
    if (socketFree) state = outbox.takeState();
    if (const std::uint64_t dropped = outbox.takeDropped(); dropped > 0) {
      news.note(std::to_string(dropped) +
                " events dropped while the broker could not take them (the oldest first)");
    }
  }
  for (const TelemetryOutbox::Outgoing& event : events) {
    int messageId = 0;
    const int result =
        mosquitto_publish(client, &messageId, session.topics.event.c_str(),
                          static_cast<int>(event.message.size()), event.message.data(), 1, false);
    if (result != MOSQ_ERR_SUCCESS) return false;
    ++eventsSent;
    const std::lock_guard lock(mutex);
    outbox.sent(event.key, messageId);
  }
  if (state) {
    const int result = mosquitto_publish(client, nullptr, session.topics.state.c_str(),
                                         static_cast<int>(state->size()), state->data(), 0, false);
    if (result != MOSQ_ERR_SUCCESS) return false;
  }
  return true;
}

void MosquittoTelemetry::Worker::sayGoodbye(mosquitto* client) {
  // The events the program made last (an alarm just before it ended) go first, and are waited
  // for a moment; then "offline".
  const auto eventsDeadline = Clock::now() + kEventsGrace;
  while (Clock::now() < eventsDeadline && publishWaiting(client)) {
    {
      const std::lock_guard lock(mutex);
      if (outbox.eventsWaiting() == 0 && !mosquitto_want_write(client)) break;
    }
    pollfd wait = {mosquitto_socket(client),
                   static_cast<short>(POLLIN | (mosquitto_want_write(client) ? POLLOUT : 0)), 0};
    static_cast<void>(::poll(&wait, 1, 20));
    if (mosquitto_loop(client, 0, 1) != MOSQ_ERR_SUCCESS || brokerMisbehaved(client)) return;
  }
  const char offline[] = "offline";
  mosquitto_publish(client, nullptr, session.topics.status.c_str(), sizeof offline - 1, offline, 1,
                    true);
  mosquitto_disconnect(client);
  const auto deadline = Clock::now() + kGoodbyeGrace;
  while (mosquitto_socket(client) >= 0 && mosquitto_want_write(client) && Clock::now() < deadline) {
    pollfd wait = {mosquitto_socket(client), POLLOUT, 0};
    static_cast<void>(::poll(&wait, 1, 20));
    if (mosquitto_loop(client, 0, 1) != MOSQ_ERR_SUCCESS || brokerMisbehaved(client)) break;
  }
}

bool MosquittoTelemetry::Worker::brokerMisbehaved(mosquitto* client) {
  if (!closedFor.empty()) return true;
  if (unaskedMessage) {
    closedFor = "sent a message nobody subscribed to";
    return true;
  }
  const std::optional<std::uint64_t> received = bytesReceived(mosquitto_socket(client));
  if (!received) return false;
  const auto connectedSeconds = static_cast<std::uint64_t>(
      std::chrono::duration_cast<seconds>(Clock::now() - attemptStarted).count());
  const std::uint64_t allowance = kAnswerAllowanceBytes + kAnswerBytesPerEvent * eventsSent +
                                  kAnswerBytesPerSecond * connectedSeconds;
  if (*received <= allowance) return false;
  closedFor =
      "sent " + std::to_string(*received / 1024) + " KiB unasked, more than a broker answers with";
  return true;
}

MosquittoTelemetry::MosquittoTelemetry() {
  initialiseLibraryOnce();
}

MosquittoTelemetry::~MosquittoTelemetry() {
  stop();
}

bool MosquittoTelemetry::start(const TelemetrySession& session, std::string& error) {
  if (running()) return true;
  if (session.tls && !session.caFile.empty() && ::access(session.caFile.c_str(), R_OK) != 0) {
    error = "the CA file " + session.caFile + " cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("no pipe to wake the publisher (") + std::strerror(errno) + ")";
    return false;
  }
  auto worker = std::make_shared<Worker>();
  worker->wakeRead = pipeEnds[0];
  worker->wakeWrite = pipeEnds[1];
  worker->session = session;
  worker->brokerText = brokerText(session.host, session.port);
  thread_ = std::thread([worker] {
    worker->run();
    const std::lock_guard lock(worker->mutex);
    worker->done = true;
    worker->changed.notify_all();
  });
  worker_ = std::move(worker);
  lastNews_.clear();
  return true;
}

void MosquittoTelemetry::stop() {
  if (!running()) return;
  std::unique_lock lock(worker_->mutex);
  worker_->stopping = true;
  worker_->changed.notify_all();
  worker_->wake();
  // A name lookup cannot be interrupted: one still hanging on a dead link is left to end by
  // itself rather than hold up the program's end.
  const bool done = worker_->changed.wait_for(lock, kStopWait, [this] { return worker_->done; });
  lastNews_ = worker_->news.take();
  lock.unlock();
  if (done) {
    thread_.join();
  } else {
    thread_.detach();
  }
  worker_.reset();
}

void MosquittoTelemetry::publishState(std::string message) {
  if (!running()) return;
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->outbox.putState(std::move(message));
  }
  worker_->wake();
}

void MosquittoTelemetry::publishEvent(std::string message) {
  if (!running()) return;
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->outbox.putEvent(std::move(message));
  }
  worker_->wake();
}

std::vector<std::string> MosquittoTelemetry::takeNews() {
  if (!running()) return std::exchange(lastNews_, {});
  const std::lock_guard lock(worker_->mutex);
  return worker_->news.take();
}

}  // namespace uhm
