#include "platform/mosquitto_telemetry.h"

#include <fcntl.h>
#include <mosquitto.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace uhm {
namespace {

using Clock = std::chrono::steady_clock;

// How long the goodbye may hold up the program's end: the broker on a good link has it in a
// millisecond; on a bad one the last will says the same a moment later.
constexpr auto kGoodbyeGrace = std::chrono::milliseconds(500);
// The worker looks at the connection at least this often: the client library's keep-alive
// and the connection's deadline are checked then.
constexpr int kLongestWaitMs = 1000;

// "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed" says
// "certificate verify failed" to an operator.
std::string lastPartOf(const std::string& libraryError) {
  const std::size_t colon = libraryError.rfind(':');
  return colon == std::string::npos ? libraryError : libraryError.substr(colon + 1);
}

std::string reasonFor(int result, int savedErrno, const std::string& libraryError = {}) {
  if (result == MOSQ_ERR_ERRNO) return std::strerror(savedErrno);
  if (result == MOSQ_ERR_TLS && !libraryError.empty()) return "TLS: " + lastPartOf(libraryError);
  // This library's version has no text of its own for it.
  if (result == MOSQ_ERR_KEEPALIVE) return "no answer within the keep-alive";
  return mosquitto_strerror(result);
}

struct ConnectionEnd {
  int result;
  int savedErrno;
  int refusal;  // the broker's answer to the connection; 0: none or accepted
  bool wasConnected;
  bool pastDeadline;
  std::string libraryError;
};

// The status-list text of a connection's end, the same for every retry that ends alike.
std::string describeEnd(const std::string& broker, int keepAlive, const ConnectionEnd& end) {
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
    return broker + " did not answer within " + std::to_string(keepAlive) + " s; trying again";
  }
  return broker + " cannot be reached (" + reasonFor(end.result, end.savedErrno, end.libraryError) +
         "); trying again";
}

void closeDescriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

}  // namespace

MosquittoTelemetry::MosquittoTelemetry() {
  mosquitto_lib_init();
}

MosquittoTelemetry::~MosquittoTelemetry() {
  stop();
  mosquitto_lib_cleanup();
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
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  session_ = session;
  const bool bracketed = session.host.find(':') != std::string::npos;
  brokerText_ =
      (bracketed ? "[" + session.host + "]" : session.host) + ":" + std::to_string(session.port);
  {
    const std::lock_guard lock(mutex_);
    stopping_ = false;
    outbox_ = TelemetryOutbox();
    news_ = ConnectionNews();
  }
  worker_ = std::thread([this] { work(); });
  return true;
}

void MosquittoTelemetry::stop() {
  if (!running()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopRequested_.notify_all();
  wake();
  worker_.join();
  closeDescriptor(wakeRead_);
  closeDescriptor(wakeWrite_);
  // The password goes with the session.
  session_ = TelemetrySession();
}

void MosquittoTelemetry::publishState(std::string message) {
  if (!running()) return;
  {
    const std::lock_guard lock(mutex_);
    outbox_.putState(std::move(message));
  }
  wake();
}

void MosquittoTelemetry::publishEvent(std::string message) {
  if (!running()) return;
  {
    const std::lock_guard lock(mutex_);
    outbox_.putEvent(std::move(message));
  }
  wake();
}

std::vector<std::string> MosquittoTelemetry::takeNews() {
  const std::lock_guard lock(mutex_);
  return news_.take();
}

bool MosquittoTelemetry::stopping() {
  const std::lock_guard lock(mutex_);
  return stopping_;
}

void MosquittoTelemetry::wake() {
  // A full pipe already wakes the worker: the byte that did not fit is not missed.
  const char byte = 1;
  static_cast<void>(::write(wakeWrite_, &byte, 1));
}

void MosquittoTelemetry::drainWake() {
  char bytes[256];
  while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
}

void MosquittoTelemetry::work() {
  ReconnectBackoff backoff;
  for (;;) {
    const Ending ending = connectOnce();
    if (ending == Ending::Stopped) return;
    if (ending == Ending::Lost) backoff.reset();
    std::unique_lock lock(mutex_);
    const auto delay = std::chrono::seconds(backoff.nextDelaySeconds());
    if (stopRequested_.wait_for(lock, delay, [this] { return stopping_; })) return;
  }
}

mosquitto* MosquittoTelemetry::newClient() {
  const std::string id = session_.clientId + "-" + std::to_string(::getpid());
  mosquitto* client = mosquitto_new(id.c_str(), true, this);
  if (client == nullptr) return nullptr;
  mosquitto_connect_callback_set(client, &MosquittoTelemetry::onConnect);
  mosquitto_publish_callback_set(client, &MosquittoTelemetry::onPublish);
  mosquitto_log_callback_set(client, &MosquittoTelemetry::onLog);
  mosquitto_int_option(client, MOSQ_OPT_TCP_NODELAY, 1);
  const char offline[] = "offline";
  bool ready = mosquitto_will_set(client, session_.topics.status.c_str(), sizeof offline - 1,
                                  offline, 1, true) == MOSQ_ERR_SUCCESS;
  if (ready && !session_.user.empty()) {
    ready =
        mosquitto_username_pw_set(
            client, session_.user.c_str(),
            session_.password.empty() ? nullptr : session_.password.c_str()) == MOSQ_ERR_SUCCESS;
  }
  if (ready && session_.tls) {
    // Without a CA file of its own, the system's authorities vouch for the broker.
    const char* caFile = session_.caFile.empty() ? nullptr : session_.caFile.c_str();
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

MosquittoTelemetry::Ending MosquittoTelemetry::connectOnce() {
  drainWake();
  connected_ = false;
  refusal_ = 0;
  libraryError_.clear();
  mosquitto* client = newClient();
  if (client == nullptr) {
    const std::lock_guard lock(mutex_);
    news_.failed("the connection to " + brokerText_ + " could not be set up; trying again");
    return Ending::Failed;
  }
  const int keepAlive = session_.keepAliveSeconds;
  int result = mosquitto_connect_async(client, session_.host.c_str(), session_.port, keepAlive);
  int savedErrno = errno;
  const auto deadline = Clock::now() + std::chrono::seconds(keepAlive);
  bool wasConnected = false;
  bool pastDeadline = false;
  while (result == MOSQ_ERR_SUCCESS) {
    if (stopping()) {
      if (connected_) sayGoodbye(client);
      mosquitto_destroy(client);
      return Ending::Stopped;
    }
    pollfd waits[2] = {
        {mosquitto_socket(client),
         static_cast<short>(POLLIN | (mosquitto_want_write(client) ? POLLOUT : 0)), 0},
        {wakeRead_, POLLIN, 0}};
    static_cast<void>(::poll(waits, 2, kLongestWaitMs));
    if (waits[1].revents != 0) drainWake();
    result = mosquitto_loop(client, 0, 1);
    savedErrno = errno;
    if (result != MOSQ_ERR_SUCCESS) break;
    if (connected_ && !wasConnected) {
      wasConnected = true;
      const char online[] = "online";
      mosquitto_publish(client, nullptr, session_.topics.status.c_str(), sizeof online - 1, online,
                        1, true);
      const std::lock_guard lock(mutex_);
      news_.connected("connected to " + brokerText_);
    }
    if (!connected_ && Clock::now() > deadline) {
      pastDeadline = true;
      break;
    }
    if (connected_ && !publishWaiting(client)) {
      result = MOSQ_ERR_CONN_LOST;
      savedErrno = errno;
    }
  }
  const std::string ended =
      describeEnd(brokerText_, keepAlive,
                  {result, savedErrno, refusal_, wasConnected, pastDeadline, libraryError_});
  mosquitto_destroy(client);
  const std::lock_guard lock(mutex_);
  outbox_.connectionEnded();
  news_.failed(ended);
  return wasConnected ? Ending::Lost : Ending::Failed;
}

bool MosquittoTelemetry::publishWaiting(mosquitto* client) {
  std::optional<std::string> state;
  std::vector<TelemetryOutbox::Outgoing> events;
  std::uint64_t dropped = 0;
  {
    const std::lock_guard lock(mutex_);
    events = outbox_.eventsToSend();
    dropped = outbox_.takeDropped();
    // A state still on its way is replaced, not queued behind: only the newest counts.
    if (!mosquitto_want_write(client)) state = outbox_.takeState();
    if (dropped > 0) {
      news_.note(std::to_string(dropped) +
                 " events dropped while the broker could not take them (the oldest first)");
    }
  }
  const std::string& eventTopic = session_.topics.event;
  for (const TelemetryOutbox::Outgoing& event : events) {
    int messageId = 0;
    const int result =
        mosquitto_publish(client, &messageId, eventTopic.c_str(),
                          static_cast<int>(event.message.size()), event.message.data(), 1, false);
    if (result != MOSQ_ERR_SUCCESS) return false;
    const std::lock_guard lock(mutex_);
    outbox_.sent(event.key, messageId);
  }
  if (state) {
    const int result = mosquitto_publish(client, nullptr, session_.topics.state.c_str(),
                                         static_cast<int>(state->size()), state->data(), 0, false);
    if (result != MOSQ_ERR_SUCCESS) return false;
  }
  return true;
}

void MosquittoTelemetry::sayGoodbye(mosquitto* client) {
  const char offline[] = "offline";
  mosquitto_publish(client, nullptr, session_.topics.status.c_str(), sizeof offline - 1, offline, 1,
                    true);
  mosquitto_disconnect(client);
  const auto deadline = Clock::now() + kGoodbyeGrace;
  while (mosquitto_socket(client) >= 0 && mosquitto_want_write(client) && Clock::now() < deadline) {
    pollfd wait = {mosquitto_socket(client), POLLOUT, 0};
    static_cast<void>(::poll(&wait, 1, 50));
    if (mosquitto_loop(client, 0, 1) != MOSQ_ERR_SUCCESS) break;
  }
}

void MosquittoTelemetry::onConnect(mosquitto*, void* self, int reason) {
  auto* publisher = static_cast<MosquittoTelemetry*>(self);
  if (reason == 0) {
    publisher->connected_ = true;
  } else {
    publisher->refusal_ = reason;
  }
}

void MosquittoTelemetry::onLog(mosquitto*, void* self, int level, const char* text) {
  if (level == MOSQ_LOG_ERR && text != nullptr) {
    static_cast<MosquittoTelemetry*>(self)->libraryError_ = text;
  }
}

void MosquittoTelemetry::onPublish(mosquitto*, void* self, int messageId) {
  auto* publisher = static_cast<MosquittoTelemetry*>(self);
  const std::lock_guard lock(publisher->mutex_);
  publisher->outbox_.acknowledged(messageId);
}

}  // namespace uhm
