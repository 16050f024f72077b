// SIGTERM and SIGINT (a desktop logout, a system shutdown, Ctrl+C in a terminal) run the
// program's own shutdown on the GUI thread, so a running log still gets its footer.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace uhm {

class SignalShutdown {
 public:
  explicit SignalShutdown(std::function<void()> onSignal);
  ~SignalShutdown();
  SignalShutdown(const SignalShutdown&) = delete;
  SignalShutdown& operator=(const SignalShutdown&) = delete;

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace uhm
