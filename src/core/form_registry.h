// The form registry: every form the program can show, by registered name, with the routines
// that design it and answer its events. The kit calls one design and one event dispatcher for
// all forms; they look the name up here without regard to case and ignore unknown names.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/app.h"

namespace uhm {

using DesignRoutine = void (*)(App&);
using EventRoutine = void (*)(App&, int controlId, EventKind event, int value);

struct FormEntry {
  std::string_view name;
  std::string_view caption;
  std::string_view parent;      // registered name of the parent form, empty for the main window
  std::string_view background;  // "%NAME" of a shaped form, empty for a plain one
  DesignRoutine design;         // nullptr: nothing to design yet
  EventRoutine event;           // nullptr: the form answers no events yet
};

std::span<const FormEntry> formRegistry();
const FormEntry* findForm(std::string_view name);

// The FormSpec the kit needs to create a registered form of the given client size.
FormSpec formSpec(const FormEntry& entry, int width, int height);

void dispatchDesign(App& app, std::string_view formName);
void dispatchEvent(App& app, std::string_view formName, int controlId, EventKind event, int value);

}  // namespace uhm
