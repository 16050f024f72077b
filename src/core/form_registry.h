// The form registry: every form the program can show, each described whole by one row: its
// name, caption, parent, background, size, control table and the routines that design it,
// answer its events, refresh it on the display tick and tidy up after it closes. The kit calls
// one design and one event dispatcher for all forms; they look the name up here without
// regard to case and ignore unknown names.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/app.h"

namespace uhm {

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
  FormRoutine design;     // nullptr: nothing beyond the table
  EventRoutine event;     // nullptr: the form answers no events yet
  FormRoutine refresh;    // run by the 46 ms tick while the form exists; nullptr for none
  FormRoutine closed;     // run after the form has been unloaded; nullptr for none
};

std::span<const FormEntry> formRegistry();
const FormEntry* findForm(std::string_view name);

// The FormSpec the kit needs to create a registered form.
FormSpec formSpec(const FormEntry& entry);
// Creates a registered form (its design runs during the call); false when it is open already
// or not registered.
[[nodiscard]] bool openForm(App& app, std::string_view name);
// Unloads a registered form and runs its closed routine; its open child forms are closed the
// same way first.
void closeForm(App& app, std::string_view name);
// Adds every control of a registered form's table (captions of the background alone, id 0,
// have no control).
void addFormControls(App& app, const FormEntry& entry);

// The open forms' refreshes, in the schedule's order.
void refreshOpenForms(App& app);

void dispatchDesign(App& app, std::string_view formName);
void dispatchEvent(App& app, std::string_view formName, int controlId, EventKind event, int value);

}  // namespace uhm
