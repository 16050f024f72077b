/*
 * An event stays queued until acknowledged() removes it or newer ones push it out. eventsToSend()
 * only copies, so each event handed over must be reported through sent() or the next call returns
 * it again.
 */
#include "platform/telemetry_outbox.h"

#include <algorithm>
#include <utility>

namespace uhm {

std::optional<std::string> TelemetryOutbox::takeState() {
  std::optional<std::string> state = std::move(state_);
  // A moved-from optional still holds a value; without the reset the next call would return a
  // leftover string.
  state_.reset();
  return state;
}

void TelemetryOutbox::putEvent(std::string message) {
  events_.push_back({nextKey_++, std::move(message), std::nullopt});
  while (events_.size() > capacity_) {
    events_.pop_front();
    ++dropped_;
  }
}

std::vector<TelemetryOutbox::Outgoing> TelemetryOutbox::eventsToSend() {
  std::vector<Outgoing> outgoing;
  for (const Entry& entry : events_) {
    // With 18 ids in flight and a limit of 20, at most two events are returned.
    if (inFlight_.size() + outgoing.size() >= kTelemetryEventsInFlight) break;
    if (!entry.messageId) outgoing.push_back({entry.key, entry.message});
  }
  return outgoing;
}

void TelemetryOutbox::sent(std::uint64_t key, int messageId) {
  const auto entry =
      std::find_if(events_.begin(), events_.end(), [&](const Entry& e) { return e.key == key; });
  if (entry != events_.end()) entry->messageId = messageId;
  // Added even when the entry was dropped, as the message still takes a place until acknowledged.
  inFlight_.insert(messageId);
}

void TelemetryOutbox::acknowledged(int messageId) {
  inFlight_.erase(messageId);
  const auto entry = std::find_if(events_.begin(), events_.end(),
                                  [&](const Entry& e) { return e.messageId == messageId; });
  if (entry != events_.end()) events_.erase(entry);
}

void TelemetryOutbox::connectionEnded() {
  for (Entry& entry : events_)
    entry.messageId.reset();
  inFlight_.clear();
}

std::uint64_t TelemetryOutbox::takeDropped() {
  return std::exchange(dropped_, 0);
}

int ReconnectBackoff::nextDelaySeconds() {
  const int delay = next_;
  // The delays run 1, 2, 4, 8, 16, 32, then 60, as 64 is cut to kMost.
  next_ = std::min(next_ * 2, kMost);
  return delay;
}

void ConnectionNews::connected(const std::string& text) {
  lastFailure_.clear();
  pending_.push_back(text);
}

void ConnectionNews::failed(const std::string& text) {
  if (text == lastFailure_) return;
  lastFailure_ = text;
  pending_.push_back(text);
}

std::vector<std::string> ConnectionNews::take() {
  return std::exchange(pending_, {});
}

}  // namespace uhm
