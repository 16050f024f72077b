// What waits to go to the broker, and what the connection has to tell the program. Plain
// records: the publisher's worker and the program's thread share them under one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace uhm {

// Events kept while the broker cannot be reached: at 20 frames a second a flapping link makes
// two a second, so a quarter of an hour's worth; older ones are dropped and counted.
inline constexpr std::size_t kTelemetryEventCapacity = 1000;
// Events handed to the client library and not yet acknowledged by the broker: the broker's
// own default window, so acknowledgements keep up without holding messages twice.
inline constexpr std::size_t kTelemetryEventsInFlight = 20;

class TelemetryOutbox {
 public:
  explicit TelemetryOutbox(std::size_t eventCapacity = kTelemetryEventCapacity)
      : capacity_(eventCapacity) {}

  // The newest state replaces one not yet taken.
  void putState(std::string message) { state_ = std::move(message); }
  std::optional<std::string> takeState();

  // Queues an event; past the capacity the oldest is dropped (sent or not) and counted.
  void putEvent(std::string message);

  struct Outgoing {
    std::uint64_t key;  // names the event for sent()
    std::string message;
  };
  // The events to hand over now, oldest first: those not yet sent, as far as the window of
  // unacknowledged ones allows.
  std::vector<Outgoing> eventsToSend();
  // The client library took the event under its message id; an event dropped meanwhile is
  // let go.
  void sent(std::uint64_t key, int messageId);
  // The broker has the event with this message id.
  void acknowledged(int messageId);
  // The connection ended: events sent but not acknowledged go again, in their order, on the
  // next one (the broker may then have one twice, which the sequence numbers show).
  void connectionEnded();

  std::size_t eventsWaiting() const { return events_.size(); }
  // Events dropped since the last call.
  std::uint64_t takeDropped();

 private:
  struct Entry {
    std::uint64_t key;
    std::string message;
    std::optional<int> messageId;  // set while sent and not acknowledged
  };
  std::size_t capacity_;
  std::optional<std::string> state_;
  std::deque<Entry> events_;
  // The message ids on their way, dropped from the queue or not: the window counts them all.
  std::set<int> inFlight_;
  std::uint64_t nextKey_ = 1;
  std::uint64_t dropped_ = 0;
};

// 1 s after the first failure, doubling to 60 s; from 1 s again after a connection that held.
class ReconnectBackoff {
 public:
  int nextDelaySeconds();
  void reset() { next_ = kFirst; }

  static constexpr int kFirst = 1;
  static constexpr int kMost = 60;

 private:
  int next_ = kFirst;
};

// The connection's changes as status-list texts, each once: a failure that repeats at every
// retry is told the first time, and again only after something else happened.
class ConnectionNews {
 public:
  void connected(const std::string& text);
  void failed(const std::string& text);
  void note(const std::string& text) { pending_.push_back(text); }
  std::vector<std::string> take();

 private:
  std::vector<std::string> pending_;
  std::string lastFailure_;
};

}  // namespace uhm
