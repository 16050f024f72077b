// Runs the Qt event loop until a condition holds or the time is up, for tests on real sockets.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace uhm::test {

inline bool runEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done() && elapsed.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

}  // namespace uhm::test
