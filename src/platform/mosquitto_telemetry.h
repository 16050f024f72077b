// The telemetry publisher on libmosquitto. One worker thread owns the connection: it connects
// (never on the program's thread: a name lookup or a broker across a satellite link can take
// seconds), publishes what the outbox holds, reconnects with a growing delay, and is woken
// through a pipe whenever the program hands it a message.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/telemetry_outbox.h"
#include "platform/telemetry_publisher.h"

struct mosquitto;

namespace uhm {

class MosquittoTelemetry final : public TelemetryPublisher {
 public:
  MosquittoTelemetry();
  ~MosquittoTelemetry() override;
  MosquittoTelemetry(const MosquittoTelemetry&) = delete;
  MosquittoTelemetry& operator=(const MosquittoTelemetry&) = delete;

  bool start(const TelemetrySession& session, std::string& error) override;
  void stop() override;
  bool running() const override { return worker_.joinable(); }
  void publishState(std::string message) override;
  void publishEvent(std::string message) override;
  std::vector<std::string> takeNews() override;

 private:
  // How a connection ended: stopped by the program, never made, or made and then lost.
  enum class Ending { Stopped, Failed, Lost };
  void work();
  // One connection from its attempt to its end.
  Ending connectOnce();
  mosquitto* newClient();
  // Publishes what the outbox holds; false when the client library refused.
  bool publishWaiting(mosquitto* client);
  void sayGoodbye(mosquitto* client);
  bool stopping();
  void wake();
  void drainWake();

  static void onConnect(mosquitto* client, void* self, int reason);
  static void onPublish(mosquitto* client, void* self, int messageId);
  static void onLog(mosquitto* client, void* self, int level, const char* text);

  TelemetrySession session_;
  std::string brokerText_;
  std::thread worker_;
  std::mutex mutex_;  // guards everything below it
  std::condition_variable stopRequested_;
  bool stopping_ = false;
  TelemetryOutbox outbox_;
  ConnectionNews news_;
  // Written by the worker only, in the client library's callbacks.
  bool connected_ = false;
  int refusal_ = 0;
  std::string libraryError_;  // the client library's last error message (the TLS's reason)
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};

}  // namespace uhm
