#include "platform/queued_service_history.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace uhm {
namespace {

std::string eventsText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " event" : " events");
}

}  // namespace

QueuedServiceHistory::QueuedServiceHistory(std::unique_ptr<ServiceHistory> reader,
                                           std::unique_ptr<ServiceHistory> writer)
    : reader_(std::move(reader)), writer_(std::move(writer)) {
  thread_ = std::thread([this] { run(); });
}

QueuedServiceHistory::~QueuedServiceHistory() {
  static_cast<void>(finishWrites());
}

bool QueuedServiceHistory::record(const HistoryDevice& device, const HistoryEvent& event,
                                  std::string& error) {
  return enqueue({device, event, std::nullopt}, error);
}

bool QueuedServiceHistory::recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event,
                                          std::int64_t seenUtcMs, std::string& error) {
  return enqueue({device, event, seenUtcMs}, error);
}

bool QueuedServiceHistory::enqueue(Queued queued, std::string& error) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) {
      error = "the history is closed";
      return false;
    }
    if (queue_.size() >= kMostWaiting) {
      error = eventsText(queue_.size()) + " already wait to be written (" + lastError_ + ")";
      return false;
    }
    queue_.push_back(std::move(queued));
  }
  changed_.notify_all();
  return true;
}

std::vector<HistoryDeviceRow> QueuedServiceHistory::devices() {
  return reader_->devices();
}

std::vector<HistoryEvent> QueuedServiceHistory::events(std::int64_t deviceId) {
  return reader_->events(deviceId);
}

// The queue's writes are another connection's commits to the reader.
std::int64_t QueuedServiceHistory::revision() {
  return reader_->revision();
}

std::vector<std::string> QueuedServiceHistory::takeNews() {
  const std::lock_guard lock(mutex_);
  return std::exchange(news_, {});
}

std::size_t QueuedServiceHistory::waiting() const {
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

void QueuedServiceHistory::run() {
  int retryMs = kFirstRetryMs;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and all written
    const Queued next = queue_.front();
    lock.unlock();
    std::string error;
    const bool written =
        next.updateSeenUtcMs
            ? writer_->recordOrUpdate(next.device, next.event, *next.updateSeenUtcMs, error)
            : writer_->record(next.device, next.event, error);
    lock.lock();
    if (written) {
      queue_.pop_front();
      if (failing_) {
        failing_ = false;
        news_.push_back(
            "Service history written again" +
            (queue_.empty() ? std::string() : ", " + eventsText(queue_.size()) + " still to go"));
      }
      retryMs = kFirstRetryMs;
      continue;
    }
    lastError_ = error;
    if (!failing_) {
      failing_ = true;
      news_.push_back("Service history not written yet: " + error + "; " +
                      eventsText(queue_.size()) + " kept and tried again");
    }
    // At the end, one try after the last wait: what is left then is told by finishWrites().
    if (stopping_) return;
    changed_.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return stopping_; });
    retryMs = std::min(retryMs * 2, kLongestRetryMs);
  }
}

std::string QueuedServiceHistory::finishWrites() {
  if (!thread_.joinable()) return {};
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  const std::lock_guard lock(mutex_);
  if (queue_.empty()) return {};
  return eventsText(queue_.size()) + " not written: " + lastError_;
}

}  // namespace uhm
