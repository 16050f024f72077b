#include "core/form_registry.h"

#include <array>
#include <cctype>

#include "calibration/calibration_form_layout.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_forms.h"
#include "calibration/mag_calibration.h"
#include "core/form_names.h"
#include "core/startup.h"
#include "display/main_window.h"
#include "maintenance/data_form_layout.h"
#include "maintenance/data_forms.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_forms.h"
#include "setup/setup_form.h"

namespace uhm {

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

namespace {

constexpr int cellsWide(double columns) {
  return form::cellX(columns);
}
constexpr int cellsHigh(double rows) {
  return form::cellY(rows);
}

// clang-format off
constexpr std::array<FormEntry, 19> kForms = {{
    // name              caption                                    parent           background      width              height              controls                      design          event            refresh                 closed
    {kMainForm,          "uHM Navigation Display",                  "",              "%UHMNAVBK",    kMainWindowWidth,  kMainWindowHeight,  mainWindowControls,           runStartupWork, mainWindowEvent, nullptr,                nullptr},
    {kSetupForm,         "System Setup",                            kMainForm,       "",             cellsWide(88),     cellsHigh(38),      setupFormControls,            designSetupForm, setupFormEvent, refreshSetupForm,       setupFormClosed},
    {kUhmDataForm,       "uHM Data Display",                        kMainForm,       "%UHMDATABK",   kUhmDataFormWidth, kUhmDataFormHeight, uhmDataFormFields,            designUhmDataForm, uhmDataFormEvent, nullptr,           sensorDataFormClosed},
    {kUrtDataForm,       "uRT Data Display",                        kMainForm,       "%URTDATABK",   kUrtDataFormWidth, kUrtDataFormHeight, urtDataFormFields,            designUrtDataForm, urtDataFormEvent, nullptr,           sensorDataFormClosed},
    {kUmkDataForm,       "uMK Data Display",                        kMainForm,       "%UMKDATABK",   kUmkDataFormWidth, kUmkDataFormHeight, umkDataFormFields,            designUmkDataForm, umkDataFormEvent, nullptr,           sensorDataFormClosed},
    {kUbxDataForm,       "uBX Data Display",                        kMainForm,       "%UBXDATABK",   kUbxDataFormWidth, kUbxDataFormHeight, ubxDataFormFields,            designUbxDataForm, ubxDataFormEvent, nullptr,           nullptr},
    {kUbxModesForm,      "uBX Modes Display",                       kMainForm,       "%UBXPMODESBK", kUbxModesFormWidth, kUbxModesFormHeight, ubxModesFormFields,         designUbxModesForm, ubxModesFormEvent, nullptr,         nullptr},
    {kBiasForm,          "Setup FOG Bias",                          kSetupForm,      "",             cellsWide(47),     cellsHigh(33),      biasFormControls,             designBiasForm, biasFormEvent,   refreshBiasForm,        nullptr},
    {kOffsetsForm,       "EEPROM Sensor Offsets in uRT",            kSetupForm,      "",             cellsWide(53),     cellsHigh(21),      offsetsFormControls,          designOffsetsForm, offsetsFormEvent, refreshOffsetsForm, nullptr},
    {kSlavingRateForm,   "Set Slaving Rate of FOG to Magnetic",     kSetupForm,      "",             cellsWide(47),     cellsHigh(24),      slavingRateFormControls,      designSlavingRateForm, slavingRateFormEvent, refreshSlavingRateForm, nullptr},
    {kLatitudeForm,      "Set Latitude of Operations",              kSetupForm,      "",             cellsWide(47),     cellsHigh(24),      latitudeFormControls,         designLatitudeForm, latitudeFormEvent, refreshLatitudeForm, nullptr},
    {kEepromForm,        "uRT / uMK Internal EEPROM Data",          kSetupForm,      "",             cellsWide(102),    cellsHigh(42),      eepromFormControls,           designEepromForm, eepromFormEvent, refreshEepromForm,      nullptr},
    {kMeasureBiasForm,   "uRT / uMK Bias Measurement",              kSetupForm,      "",             cellsWide(47),     cellsHigh(24),      measureBiasFormControls,      nullptr,        measureBiasFormEvent, nullptr,           nullptr},
    {kBiasDataForm,      "Live Bias Measurement Data",              kMainForm,       "",             cellsWide(42),     cellsHigh(17),      biasDataFormControls,         nullptr,        biasDataFormEvent, refreshBiasDataForm,  nullptr},
    {kFactoryForm,       "Brenlow Systems uRT / uMK Factory Setup", kSetupForm,      "",             cellsWide(62),     cellsHigh(19),      factoryFormControls,          designFactoryForm, factoryFormEvent, nullptr,            nullptr},
    {kMagCalForm,        "uMK Magnetic Calibration",                kSetupForm,      "%uMKCal01",    kMagCalFormWidth,  kMagCalFormHeight,  magneticCalibrationFormFields, designMagCalibrationForm, magCalibrationFormEvent, nullptr, nullptr},
    {kHeadingCalForm,    "uHM Calibration",                         kSetupForm,      "%uHMCal02",    kHeadingCalFormWidth, kHeadingCalFormHeight, headingCalibrationFormFields, designCalibrationForm, calibrationFormEvent, refreshCalibrationForm, calibrationFormClosed},
    {kLutManagementForm, "uHM Look-Up Table Management Utilities",  kHeadingCalForm, "",             cellsWide(82),     cellsHigh(15),      lutManagementControls,        nullptr,        lutManagementEvent, nullptr,             nullptr},
    {kLutFileForm,       "uHM Look-Up Table File Utilities",        kHeadingCalForm, "",             cellsWide(82),     cellsHigh(15),      lutFileControls,              nullptr,        lutFileEvent,    nullptr,                nullptr},
}};
// clang-format on

// The order in which the display tick refreshes the open forms.
constexpr std::array<std::string_view, 8> kRefreshOrder = {
    kOffsetsForm,     kSetupForm,    kLatitudeForm, kBiasForm,
    kSlavingRateForm, kBiasDataForm, kEepromForm,   kHeadingCalForm,
};

}  // namespace

std::span<const FormEntry> formRegistry() {
  return kForms;
}

const FormEntry* findForm(std::string_view name) {
  for (const FormEntry& entry : kForms) {
    if (sameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

FormSpec formSpec(const FormEntry& entry) {
  return {entry.name, entry.caption, entry.parent, entry.width, entry.height, entry.background};
}

bool openForm(App& app, std::string_view name) {
  const FormEntry* entry = findForm(name);
  return entry != nullptr && app.kit.createForm(formSpec(*entry));
}

void addFormControls(App& app, const FormEntry& entry) {
  if (entry.controls == nullptr) return;
  for (const ControlSpec& row : entry.controls()) {
    if (row.id != 0) app.kit.addControl(entry.name, row);
  }
}

void refreshOpenForms(App& app) {
  for (const std::string_view name : kRefreshOrder) {
    const FormEntry* entry = findForm(name);
    if (entry->refresh != nullptr && app.kit.formExists(name)) entry->refresh(app);
  }
}

void dispatchDesign(App& app, std::string_view formName) {
  const FormEntry* entry = findForm(formName);
  if (entry == nullptr) return;
  if (entry->design != nullptr) {
    entry->design(app);
  } else {
    addFormControls(app, *entry);
  }
}

void dispatchEvent(App& app, std::string_view formName, int controlId, EventKind event, int value) {
  const FormEntry* entry = findForm(formName);
  if (entry == nullptr) return;
  if (entry->event != nullptr) entry->event(app, controlId, event, value);
}

void closeForm(App& app, std::string_view name) {
  const FormEntry* entry = findForm(name);
  if (entry == nullptr || !app.kit.formExists(name)) return;
  // The forms on this one close first, each tidying up after itself (the calibration form
  // gives its port back and takes the uHM out of calibration mode).
  for (const FormEntry& child : kForms) {
    if (sameName(child.parent, entry->name)) closeForm(app, child.name);
  }
  app.kit.unloadForm(name);
  if (entry->closed != nullptr) entry->closed(app);
}

}  // namespace uhm
