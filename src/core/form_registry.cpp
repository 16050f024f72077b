#include "core/form_registry.h"

#include <array>
#include <cctype>

#include "core/form_names.h"
#include "core/startup.h"
#include "display/main_window.h"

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

// clang-format off
constexpr std::array<FormEntry, 19> kForms = {{
    {kMainForm,          "uHM Navigation Display",                  "",                  "%UHMNAVBK",    runStartupWork, mainWindowEvent},
    {kSetupForm,         "System Setup",                            kMainForm,           "",             nullptr, nullptr},
    {kUhmDataForm,       "uHM Data Display",                        kMainForm,           "%UHMDATABK",   nullptr, nullptr},
    {kUrtDataForm,       "uRT Data Display",                        kMainForm,           "%URTDATABK",   nullptr, nullptr},
    {kUmkDataForm,       "uMK Data Display",                        kMainForm,           "%UMKDATABK",   nullptr, nullptr},
    {kUbxDataForm,       "uBX Data Display",                        kMainForm,           "%UBXDATABK",   nullptr, nullptr},
    {kUbxModesForm,      "uBX Modes Display",                       kUbxDataForm,        "%UBXPMODESBK", nullptr, nullptr},
    {kBiasForm,          "Setup FOG Bias",                          kMainForm,           "",             nullptr, nullptr},
    {kOffsetsForm,       "EEPROM Sensor Offsets in uRT",            kMainForm,           "",             nullptr, nullptr},
    {kSlavingRateForm,   "Set Slaving Rate of FOG to Magnetic",     kMainForm,           "",             nullptr, nullptr},
    {kLatitudeForm,      "Set Latitude of Operations",              kMainForm,           "",             nullptr, nullptr},
    {kEepromForm,        "uRT / uMK Internal EEPROM Data",          kMainForm,           "",             nullptr, nullptr},
    {kMeasureBiasForm,   "uRT / uMK Bias Measurement",              kMainForm,           "",             nullptr, nullptr},
    {kBiasDataForm,      "Live Bias Measurement Data",              kMainForm,           "",             nullptr, nullptr},
    {kFactoryForm,       "Brenlow Systems uRT / uMK Factory Setup", kMainForm,           "",             nullptr, nullptr},
    {kMagCalForm,        "uMK Magnetic Calibration",                kMainForm,           "%uMKCal01",    nullptr, nullptr},
    {kHeadingCalForm,    "uHM Calibration",                         kMainForm,           "%uHMCal02",    nullptr, nullptr},
    {kLutManagementForm, "uHM Look-Up Table Management Utilities",  kHeadingCalForm,     "",             nullptr, nullptr},
    {kLutFileForm,       "uHM Look-Up Table File Utilities",        kHeadingCalForm,     "",             nullptr, nullptr},
}};
// clang-format on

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

FormSpec formSpec(const FormEntry& entry, int width, int height) {
  return {entry.name, entry.caption, entry.parent, width, height, entry.background};
}

void dispatchDesign(App& app, std::string_view formName) {
  const FormEntry* entry = findForm(formName);
  if (entry != nullptr && entry->design != nullptr) entry->design(app);
}

void dispatchEvent(App& app, std::string_view formName, int controlId, EventKind event, int value) {
  const FormEntry* entry = findForm(formName);
  if (entry != nullptr && entry->event != nullptr) entry->event(app, controlId, event, value);
}

}  // namespace uhm
