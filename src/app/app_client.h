// Connects the kit's callbacks to the program: the start routine, the form registry's
// dispatchers and the main window's timer hook.
#pragma once

#include <optional>

#include "core/app.h"

namespace uhm {

class AppClient final : public KitClient {
 public:
  // Installs the program's form registry and its shutdown in `app`.
  explicit AppClient(App& app);

  // The Trends form opened once the program has started, at span 0 (1 min), 1 or 2 (1 h).
  void openTrendsAtStart(int spanChoice) { trendsAtStart_ = spanChoice; }

  void start() override;
  void designForm(std::string_view formName) override;
  void formEvent(std::string_view formName, int controlId, EventKind event, int value) override;
  int timerTick(WindowHandle window, int timerId) override;

 private:
  App& app_;
  std::optional<int> trendsAtStart_;
};

}  // namespace uhm
