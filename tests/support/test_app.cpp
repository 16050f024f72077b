#include "test_app.h"

namespace uhm::test {

TestApp::TestApp()
    : app(std::make_unique<App>(kit, ports, clock,
                                Paths::under("/nonexistent/uhmnav", "/nonexistent/bin"))),
      client(*app) {}

void TestApp::start() {
  kit.run(client);
}

void TestApp::openSensorLink() {
  ports.open(PortSlot::Sensor, "/dev/fake-sensor", LineSettings{});
  app->state.linkState = 1;
}

void TestApp::ticks(int timerId, int count) {
  for (int i = 0; i < count; ++i)
    kit.tick(timerId);
}

}  // namespace uhm::test
