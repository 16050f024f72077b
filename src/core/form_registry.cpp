/*
 * Carries out form operations by finding a row in App's form table and then calling the kit or the
 * row's own routines. A null routine pointer is a choice: without an open routine the form is
 * simply created, and without a design routine its controls table is used. Lookup is a linear
 * search.
 */
#include "core/form_registry.h"

#include <cctype>

#include "core/form_names.h"

namespace uhm {

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      // The cast to unsigned char comes first because std::tolower is undefined for negative
      // values other than EOF.
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Of two rows with the same name the first wins. The pointer is to the row itself, so it is good
// only while the row stays in place.
const FormEntry* findForm(const App& app, std::string_view name) {
  for (const FormEntry& entry : app.forms.rows) {
    if (sameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

FormSpec formSpec(const FormEntry& entry) {
  return {entry.name, entry.caption, entry.parent, entry.width, entry.height, entry.background};
}

bool openForm(App& app, std::string_view name) {
  const FormEntry* entry = findForm(app, name);
  return entry != nullptr && app.kit.createForm(formSpec(*entry));
}

void showForm(App& app, std::string_view name) {
  const FormEntry* entry = findForm(app, name);
  if (entry == nullptr) return;
  if (entry->open != nullptr) {
    entry->open(app);
  } else {
    static_cast<void>(app.kit.createForm(formSpec(*entry)));
  }
}

void addFormControls(App& app, const FormEntry& entry) {
  if (entry.controls == nullptr) return;
  for (const ControlSpec& row : entry.controls()) {
    if (row.id != 0) app.kit.addControl(entry.name, row);
  }
}

void refreshOpenForms(App& app) {
  for (const std::string_view name : app.forms.refreshOrder) {
    const FormEntry* entry = findForm(app, name);
    // A name in the refresh order may be unregistered, have no refresh routine or not be open;
    // each case is passed over.
    if (entry != nullptr && entry->refresh != nullptr && app.kit.formExists(name)) {
      entry->refresh(app);
    }
  }
}

void dispatchDesign(App& app, std::string_view formName) {
  const FormEntry* entry = findForm(app, formName);
  if (entry == nullptr) return;
  if (entry->design != nullptr) {
    entry->design(app);
  } else {
    addFormControls(app, *entry);
  }
}

void dispatchEvent(App& app, std::string_view formName, int controlId, EventKind event, int value) {
  const FormEntry* entry = findForm(app, formName);
  if (entry == nullptr) return;
  if (entry->event != nullptr) entry->event(app, controlId, event, value);
}

// Closing goes depth first. With B open on A, the order is: unload B, B's closed routine, unload
// A, A's closed routine.
void closeForm(App& app, std::string_view name) {
  const FormEntry* entry = findForm(app, name);
  if (entry == nullptr || !app.kit.formExists(name)) return;
  // The forms on this one close first, each tidying up after itself (the calibration form
  // gives its port back and takes the uHM out of calibration mode).
  for (const FormEntry& child : app.forms.rows) {
    // A child that is not open returns at once, so nothing beneath it is looked at.
    if (sameName(child.parent, entry->name)) closeForm(app, child.name);
  }
  app.kit.unloadForm(name);
  if (entry->closed != nullptr) entry->closed(app);
}

}  // namespace uhm
