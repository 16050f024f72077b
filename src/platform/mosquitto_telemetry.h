// The telemetry publisher on libmosquitto. One worker thread owns the connection: it connects
// (never on the program's thread: a name lookup or a broker across a satellite link can take
// seconds), publishes what the outbox holds, reconnects with a growing delay, and is woken
// through a pipe whenever the program hands it a message. Its state is shared with the thread,
// so that an end which cannot wait for it (a name lookup hanging on a dead link) leaves it to
// finish by itself.
#pragma once

#include <memory>
#include <thread>

#include "platform/telemetry_publisher.h"

namespace uhm {

class MosquittoTelemetry final : public TelemetryPublisher {
 public:
  MosquittoTelemetry();
  ~MosquittoTelemetry() override;
  MosquittoTelemetry(const MosquittoTelemetry&) = delete;
  MosquittoTelemetry& operator=(const MosquittoTelemetry&) = delete;

  bool start(const TelemetrySession& session, std::string& error) override;
  void stop() override;
  bool running() const override { return worker_ != nullptr; }
  void publishState(std::string message) override;
  void publishEvent(std::string message) override;
  std::vector<std::string> takeNews() override;

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
  std::thread thread_;
  // The last worker's news, told after it ended.
  std::vector<std::string> lastNews_;
};

}  // namespace uhm
