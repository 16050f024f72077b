/*
 * Collects MQTT messages on the library's network thread and hands them to the test thread. The
 * constructor starts that thread and waits; onConnect subscribes, onSubscribe releases the
 * constructor, and onMessage appends to the list that messages() and waitFor() look at. The mutex
 * guards the list and the subscribed flag, and one condition variable announces changes to both.
 */
#include "mqtt_subscriber.h"

#include <mosquitto.h>

namespace uhm::test {

MqttSubscriber::MqttSubscriber(const Options& options) : options_(options) {
  mosquitto_lib_init();
  // False asks for a session that outlives the connection, which the broker finds again by the
  // client id. The last argument comes back as `self` in the callbacks.
  client_ = mosquitto_new(options.clientId.c_str(), false, this);
  mosquitto_connect_callback_set(client_, &MqttSubscriber::onConnect);
  mosquitto_message_callback_set(client_, &MqttSubscriber::onMessage);
  mosquitto_subscribe_callback_set(client_, &MqttSubscriber::onSubscribe);
  if (!options.user.empty()) {
    mosquitto_username_pw_set(client_, options.user.c_str(), options.password.c_str());
  }
  // Retries at a steady one second, without exponential growth.
  mosquitto_reconnect_delay_set(client_, 1, 1, false);
  mosquitto_connect_async(client_, "127.0.0.1", options.port, 5);
  mosquitto_loop_start(client_);
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, std::chrono::seconds(10), [this] { return subscribed_; });
}

MqttSubscriber::~MqttSubscriber() {
  // Disconnecting first lets the network thread finish, and loop_stop then joins it; only after
  // that can the client be freed with no callback still using this object.
  mosquitto_disconnect(client_);
  mosquitto_loop_stop(client_, false);
  mosquitto_destroy(client_);
  // The library stays initialised: the program's publisher in this process may still use it.
}

std::vector<MqttMessage> MqttSubscriber::messages() {
  const std::lock_guard lock(mutex_);
  return messages_;
}

// `done` runs with the mutex held, so it must not call messages() or waitFor() on the same
// subscriber, which would deadlock.
bool MqttSubscriber::waitFor(const std::function<bool(const std::vector<MqttMessage>&)>& done,
                             std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [&] { return done(messages_); });
}

// Runs after each successful connection, so a reconnect subscribes again too. QoS 1 is what lets
// the broker queue messages for an absent client.
void MqttSubscriber::onConnect(mosquitto* client, void* self, int reason) {
  if (reason != 0) return;
  const auto* subscriber = static_cast<MqttSubscriber*>(self);
  mosquitto_subscribe(client, nullptr, subscriber->options_.filter.c_str(), 1);
}

void MqttSubscriber::onSubscribe(mosquitto*, void* self, int, int, const int*) {
  auto* subscriber = static_cast<MqttSubscriber*>(self);
  {
    const std::lock_guard lock(subscriber->mutex_);
    subscriber->subscribed_ = true;
  }
  subscriber->arrived_.notify_all();
}

void MqttSubscriber::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* subscriber = static_cast<MqttSubscriber*>(self);
  // The library frees the message after the callback returns, so topic and payload are copied. The
  // payload goes by its length, since it may contain zero bytes.
  MqttMessage kept;
  kept.topic = message->topic;
  kept.payload.assign(static_cast<const char*>(message->payload),
                      static_cast<std::size_t>(message->payloadlen));
  kept.retained = message->retain;
  kept.arrival = std::chrono::steady_clock::now();
  {
    const std::lock_guard lock(subscriber->mutex_);
    subscriber->messages_.push_back(std::move(kept));
  }
  subscriber->arrived_.notify_all();
}

std::vector<MqttMessage> onTopic(const std::vector<MqttMessage>& messages,
                                 const std::string& topic) {
  std::vector<MqttMessage> found;
  for (const MqttMessage& message : messages)
    if (message.topic == topic) found.push_back(message);
  return found;
}

}  // namespace uhm::test
