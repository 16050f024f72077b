// The service history written off the program's thread: a write another program's lock holds
// up (a SQLite tool with an edit pending, a backup, a slow share) would stop the display, the
// telegrams and the log for as long as it waits. Events are queued in order and written by a
// thread of its own through a connection of its own; one that cannot be written yet is tried
// again, a little later each time, with the events behind it kept in order; reads go through
// the program's own connection, which a writer never holds up. What happens is told once as
// news for the status list.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/service_history.h"

namespace uhm {

class QueuedServiceHistory final : public ServiceHistory {
 public:
  // Events kept while they cannot be written: days of a run's events (a few an hour).
  static constexpr std::size_t kMostWaiting = 10'000;
  // Waits between tries of an event that could not be written.
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kLongestRetryMs = 30'000;

  // `reader` answers reads on the program's thread; `writer`, a connection of its own to the
  // same history, is used on the queue's thread alone.
  QueuedServiceHistory(std::unique_ptr<ServiceHistory> reader,
                       std::unique_ptr<ServiceHistory> writer);
  // Writes what is queued (see finishWrites).
  ~QueuedServiceHistory() override;
  QueuedServiceHistory(const QueuedServiceHistory&) = delete;
  QueuedServiceHistory& operator=(const QueuedServiceHistory&) = delete;

  // Queued, never waited for: false only when kMostWaiting events already wait, or once
  // finishWrites has closed the queue.
  bool record(const HistoryDevice& device, const HistoryEvent& event, std::string& error) override;
  bool recordOrUpdate(const HistoryDevice& device, const HistoryEvent& event,
                      std::int64_t seenUtcMs, std::string& error) override;
  std::vector<HistoryDeviceRow> devices() override;
  std::vector<HistoryEvent> events(std::int64_t deviceId) override;
  std::vector<std::string> takeNews() override;
  std::int64_t revision() override;

  // Events queued and not written yet.
  std::size_t waiting() const;
  // Stops the queue's thread once what is queued is written, or once a write has failed after
  // the last wait (a lock still held: one wait of the writer's); what could not be written,
  // and why ("3 events not written: database is locked"); empty when all was.
  std::string finishWrites() override;

 private:
  struct Queued {
    HistoryDevice device;
    HistoryEvent event;
    std::optional<std::int64_t> updateSeenUtcMs;  // an update of an event under way
  };
  bool enqueue(Queued queued, std::string& error);
  void run();

  std::unique_ptr<ServiceHistory> reader_;
  std::unique_ptr<ServiceHistory> writer_;  // the queue's thread's alone
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Queued> queue_;
  bool stopping_ = false;
  bool failing_ = false;  // the front event's last try failed
  std::string lastError_;
  std::vector<std::string> news_;
  std::thread thread_;
};

}  // namespace uhm
