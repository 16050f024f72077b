#include "app/form_rows.h"

#include <array>

#include "app/startup.h"
#include "calibration/calibration_form_layout.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_forms.h"
#include "calibration/mag_calibration.h"
#include "core/form_names.h"
#include "display/main_window.h"
#include "maintenance/data_form_layout.h"
#include "maintenance/data_forms.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_forms.h"
#include "maintenance/service_history_form.h"
#include "maintenance/trends_form.h"
#include "setup/ports_form.h"
#include "setup/setup_form.h"

namespace uhm {
namespace {

// A sensor data form gone, however it went: the main window offers "Show Data" again.
void sensorDataFormGone(App& app) {
  // A row has room for one closed function, so this joins the two steps needed when a sensor data
  // form goes. The uHM, uRT and uMK rows share it. It is given the app but not the form, so
  // anything that depends on which form closed has to come from the app's state.
  sensorDataFormClosed(app);
  // The offer comes last, once sensorDataFormClosed has returned. With sensorDataFormClosed placed
  // in the table directly, these forms would close without this offer being made.
  offerShowData(app);
}

// Lets a row state its width in layout columns: Setup's cellsWide(88) is whatever form::cellX
// gives for column 88, so a change to that grid resizes these forms too. Rows that name a
// background take their size from constants instead. It has to stay constexpr, because kForms is a
// compile-time constant and calls it in its rows.
constexpr int cellsWide(double columns) {
  return form::cellX(columns);
}
// The counterpart for heights, on the grid's own vertical step: Setup's 38 rows go through
// form::cellY. The two are not interchangeable, since each direction has its own function.
constexpr int cellsHigh(double rows) {
  return form::cellY(rows);
}

// clang-format off
constexpr std::array<FormEntry, 22> kForms = {{
    // name              caption                                    parent           background      width                 height                 controls                       open                    design                    event                    refresh                    closed
    {kMainForm,          "uHM Navigation Display",                  "",              "%UHMNAVBK",    kMainWindowWidth,     kMainWindowHeight,     mainWindowControls,            nullptr,                runStartupWork,           mainWindowEvent,         nullptr,                   nullptr},
    {kSetupForm,         "System Setup",                            kMainForm,       "",             cellsWide(88),        cellsHigh(38),         setupFormControls,             openSetupForm,          designSetupForm,          setupFormEvent,          refreshSetupForm,          setupFormClosed},
    {kUhmDataForm,       "uHM Data Display",                        kMainForm,       "%UHMDATABK",   kUhmDataFormWidth,    kUhmDataFormHeight,    uhmDataFormFields,             showUhmDataForm,        designUhmDataForm,        uhmDataFormEvent,        nullptr,                   sensorDataFormGone},
    {kUrtDataForm,       "uRT Data Display",                        kMainForm,       "%URTDATABK",   kUrtDataFormWidth,    kUrtDataFormHeight,    urtDataFormFields,             showUrtDataForm,        designUrtDataForm,        urtDataFormEvent,        nullptr,                   sensorDataFormGone},
    {kUmkDataForm,       "uMK Data Display",                        kMainForm,       "%UMKDATABK",   kUmkDataFormWidth,    kUmkDataFormHeight,    umkDataFormFields,             showUmkDataForm,        designUmkDataForm,        umkDataFormEvent,        nullptr,                   sensorDataFormGone},
    {kUbxDataForm,       "uBX Data Display",                        kMainForm,       "%UBXDATABK",   kUbxDataFormWidth,    kUbxDataFormHeight,    ubxDataFormFields,             showUbxDataForm,        designUbxDataForm,        ubxDataFormEvent,        nullptr,                   nullptr},
    {kUbxModesForm,      "uBX Modes Display",                       kMainForm,       "%UBXPMODESBK", kUbxModesFormWidth,   kUbxModesFormHeight,   ubxModesFormFields,            nullptr,                designUbxModesForm,       ubxModesFormEvent,       nullptr,                   nullptr},
    {kBiasForm,          "Setup FOG Bias",                          kSetupForm,      "",             cellsWide(47),        cellsHigh(33),         biasFormControls,              nullptr,                designBiasForm,           biasFormEvent,           refreshBiasForm,           nullptr},
    {kOffsetsForm,       "EEPROM Sensor Offsets in uRT",            kSetupForm,      "",             cellsWide(53),        cellsHigh(21),         offsetsFormControls,           nullptr,                designOffsetsForm,        offsetsFormEvent,        refreshOffsetsForm,        nullptr},
    {kSlavingRateForm,   "Set Slaving Rate of FOG to Magnetic",     kSetupForm,      "",             cellsWide(47),        cellsHigh(24),         slavingRateFormControls,       nullptr,                designSlavingRateForm,    slavingRateFormEvent,    refreshSlavingRateForm,    nullptr},
    {kLatitudeForm,      "Set Latitude of Operations",              kSetupForm,      "",             cellsWide(47),        cellsHigh(24),         latitudeFormControls,          nullptr,                designLatitudeForm,       latitudeFormEvent,       refreshLatitudeForm,       nullptr},
    {kEepromForm,        "uRT / uMK Internal EEPROM Data",          kSetupForm,      "",             cellsWide(102),       cellsHigh(42),         eepromFormControls,            nullptr,                designEepromForm,         eepromFormEvent,         refreshEepromForm,         nullptr},
    {kMeasureBiasForm,   "uRT / uMK Bias Measurement",              kSetupForm,      "",             cellsWide(47),        cellsHigh(24),         measureBiasFormControls,       openBiasMeasurement,    nullptr,                  measureBiasFormEvent,    nullptr,                   nullptr},
    {kBiasDataForm,      "Live Bias Measurement Data",              kMainForm,       "",             cellsWide(42),        cellsHigh(17),         biasDataFormControls,          nullptr,                nullptr,                  biasDataFormEvent,       refreshBiasDataForm,       nullptr},
    {kFactoryForm,       "Brenlow Systems uRT / uMK Factory Setup", kSetupForm,      "",             cellsWide(62),        cellsHigh(19),         factoryFormControls,           nullptr,                designFactoryForm,        factoryFormEvent,        nullptr,                   nullptr},
    {kMagCalForm,        "uMK Magnetic Calibration",                kSetupForm,      "%uMKCal01",    kMagCalFormWidth,     kMagCalFormHeight,     magneticCalibrationFormFields, nullptr,                designMagCalibrationForm, magCalibrationFormEvent, refreshMagCalibrationForm, nullptr},
    {kHeadingCalForm,    "uHM Calibration",                         kSetupForm,      "%uHMCal02",    kHeadingCalFormWidth, kHeadingCalFormHeight, headingCalibrationFormFields,  openHeadingCalibration, designCalibrationForm,    calibrationFormEvent,    refreshCalibrationForm,    calibrationFormClosed},
    {kLutManagementForm, "uHM Look-Up Table Management Utilities",  kHeadingCalForm, "",             cellsWide(82),        cellsHigh(15),         lutManagementControls,         nullptr,                nullptr,                  lutManagementEvent,      nullptr,                   nullptr},
    {kLutFileForm,       "uHM Look-Up Table File Utilities",        kHeadingCalForm, "",             cellsWide(82),        cellsHigh(15),         lutFileControls,               nullptr,                nullptr,                  lutFileEvent,            nullptr,                   nullptr},
    {kPortsForm,         "Serial Ports",                            kSetupForm,      "",             cellsWide(90),        cellsHigh(33),         portsFormControls,             nullptr,                designPortsForm,          portsFormEvent,          refreshPortsForm,          portsFormClosed},
    {kTrendsForm,        "Trends",                                  kMainForm,       "",             cellsWide(100),       cellsHigh(37),         trendsFormControls,            nullptr,                designTrendsForm,         trendsFormEvent,         refreshTrendsForm,         nullptr},
    {kServiceHistoryForm, "Service History",                        kSetupForm,      "",             cellsWide(100),       cellsHigh(37.25),      serviceHistoryFormControls,    openServiceHistoryForm, designServiceHistoryForm, serviceHistoryFormEvent, refreshServiceHistoryForm, nullptr},
}};
// clang-format on

// The order in which the display tick refreshes the open forms.
constexpr std::array<std::string_view, 12> kRefreshOrder = {
    kOffsetsForm,     kSetupForm,    kLatitudeForm, kBiasForm,
    kSlavingRateForm, kBiasDataForm, kEepromForm,   kHeadingCalForm,
    kPortsForm,       kMagCalForm,   kTrendsForm,   kServiceHistoryForm,
};

}  // namespace

// A new form needs a row in kForms and a higher count in the array's type, as more rows than the
// declared 22 do not compile. Values go to columns by position, so an unused function still needs
// its nullptr to keep the later ones in place. A form with a refresh function also goes into
// kRefreshOrder, at the point where its turn should come, and the 11 there rises too.
FormRegistry programForms() {
  // Both arrays have static storage and last for the whole run, so the registry can be used at any
  // time even where it merely refers to them.
  return {kForms, kRefreshOrder};
}

}  // namespace uhm
