// A form's events as a table: control id and kind of event to the routine that answers it.
#pragma once

#include <span>

#include "core/app.h"

namespace uhm {

using EventHandler = void (*)(App& app, int value);

struct EventEntry {
  int control;
  EventKind kind;
  EventHandler handler;
};

// Runs the handler of the first entry for this control and kind; false when there is none.
inline bool answerEvent(std::span<const EventEntry> table, App& app, int controlId, EventKind event,
                        int value) {
  for (const EventEntry& entry : table) {
    if (entry.control == controlId && entry.kind == event) {
      entry.handler(app, value);
      return true;
    }
  }
  return false;
}

}  // namespace uhm
