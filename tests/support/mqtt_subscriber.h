// A dashboard in the office, for the tests: an MQTT client on libmosquitto's own thread that
// subscribes to a topic filter, keeps every message in the order it came, and reconnects by
// itself. Its session is kept by the broker, so what is published while it is away reaches
// it when it is back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace uhm::test {

struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retained = false;
  std::chrono::steady_clock::time_point arrival;
};

class MqttSubscriber {
 public:
  struct Options {
    std::uint16_t port = 0;
    std::string filter;  // "uhmnav/ship-1/#"
    std::string clientId;
    std::string user;
    std::string password;
  };
  // Returns once the broker has confirmed the subscription (or after 10 s without it).
  explicit MqttSubscriber(const Options& options);
  ~MqttSubscriber();
  MqttSubscriber(const MqttSubscriber&) = delete;
  MqttSubscriber& operator=(const MqttSubscriber&) = delete;

  std::vector<MqttMessage> messages();
  // Waits until `done` holds for the messages so far; false when the time ran out.
  bool waitFor(const std::function<bool(const std::vector<MqttMessage>&)>& done,
               std::chrono::milliseconds timeout);

 private:
  static void onConnect(mosquitto* client, void* self, int reason);
  static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
  static void onSubscribe(mosquitto* client, void* self, int messageId, int count,
                          const int* grantedQos);

  Options options_;
  mosquitto* client_ = nullptr;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<MqttMessage> messages_;
  bool subscribed_ = false;
};

// The messages on one topic.
std::vector<MqttMessage> onTopic(const std::vector<MqttMessage>& messages,
                                 const std::string& topic);

}  // namespace uhm::test
