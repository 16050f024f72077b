// The form operations over the registry the program installed in App (core/form_entry.h):
// open, close, design and dispatch by registered name, found without regard to case; unknown
// names are ignored.
#pragma once

#include <string_view>

#include "core/app.h"
#include "core/form_entry.h"

namespace uhm {

const FormEntry* findForm(const App& app, std::string_view name);

// The FormSpec the kit needs to create a registered form.
FormSpec formSpec(const FormEntry& entry);
// Creates a registered form (its design runs during the call); false when it is open already
// or not registered.
[[nodiscard]] bool openForm(App& app, std::string_view name);
// Shows a registered form as its buttons elsewhere do: through its open routine when it has
// one (which may refuse), else created as openForm does. A form can be shown from any other
// without knowing what its opening takes.
void showForm(App& app, std::string_view name);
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
