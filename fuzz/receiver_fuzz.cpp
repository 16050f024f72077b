// libFuzzer target: any byte stream through the frame receiver and the decoder, in chunks the
// first input byte chooses, must neither crash nor read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frames.h"
#include "link/frame_receiver.h"
#include "test_app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static uhm::test::TestApp* t = [] {
    auto* app = new uhm::test::TestApp;
    app->start();
    app->openSensorLink();
    return app;
  }();
  const std::size_t chunk = 1 + data[0] % 64;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    t->ports.feedSensor(stream.subspan(at, std::min(chunk, stream.size() - at)));
    while (uhm::receiveFrames(*t->app) != uhm::kNothingWaiting) {
    }
  }
  return 0;
}
