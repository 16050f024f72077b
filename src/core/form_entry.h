// What the program's forms are, as data: one row a form (its name, caption, parent,
// background, size, control table and the routines that open it, design it, answer its
// events, refresh it and tidy up after it), and the order the display tick refreshes them in. The
// program's start installs its registry in App; the form operations of form_registry.h read
// it from there.
#pragma once

#include <span>
#include <string_view>

#include "platform/kit.h"

namespace uhm {

struct App;

using FormRoutine = void (*)(App&);
using EventRoutine = void (*)(App&, int controlId, EventKind event, int value);
using ControlTable = std::span<const ControlSpec> (*)();

struct FormEntry {
  std::string_view name;
  std::string_view caption;
  std::string_view parent;      // registered name of the parent form, empty for the main window
  std::string_view background;  // "%NAME" of a shaped form, empty for a plain one
  int width;                    // pixels of the client area
  int height;
  // The controls; the design routine adds them itself when it has one (the main window adds
  // its own in the middle of the start-up work), otherwise the dispatcher adds them all.
  ControlTable controls;  // nullptr: no table yet
  // What showing the form takes besides creating it (a port to open, a precondition to check,
  // a companion form); nullptr: the form is just created.
  FormRoutine open;
  FormRoutine design;   // nullptr: nothing beyond the table
  EventRoutine event;   // nullptr: the form answers no events yet
  FormRoutine refresh;  // run by the 46 ms tick while the form exists; nullptr for none
  FormRoutine closed;   // run after the form has been unloaded; nullptr for none
};

struct FormRegistry {
  std::span<const FormEntry> rows;
  std::span<const std::string_view> refreshOrder;  // the open forms the display tick refreshes
};

}  // namespace uhm
