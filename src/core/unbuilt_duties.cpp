// Duties of subsystems that are not built yet. Each keeps its place in the start-up, the timer
// schedule and the shutdown, and does nothing for now; when its subsystem is built, the body
// moves to that subsystem's own file and leaves this list.
#include "calibration/heading_calibration.h"
#include "calibration/lut_transfer.h"
#include "calibration/mag_calibration.h"
#include "display/alarms.h"
#include "display/instruments.h"
#include "display/main_display.h"
#include "display/main_window.h"
#include "display/readouts.h"
#include "maintenance/data_forms.h"
#include "maintenance/form_refresh.h"
#include "output/third_party_output.h"
#include "setup/data_logger.h"
#include "setup/settings_file.h"
#include "setup/setup_form.h"

namespace uhm {

// Sensor link: ports, decoder, lamps of a lost link.

// Pictures and the main panel's drawing.
void placeUnitPictures(App&) {}
void drawInitialInstruments(App&) {}
void drawHeadingDial(App&, std::int32_t) {}
void drawPitch(App&, std::int32_t) {}
void drawRoll(App&, std::int32_t) {}
void drawHeaveBar(App&, float, std::int32_t) {}
void showHsiFlag(App&) {}
void showFreeFlag(App&) {}
void resetTurns(App&) {}
void drawClock(App&, int, std::int32_t, std::string_view) {}
void drawHeadingReadouts(App&, std::int32_t) {}
void drawPitchReadout(App&, std::int32_t) {}
void drawRollReadout(App&, std::int32_t) {}
void drawHeaveReadout(App&, std::int32_t) {}
void drawTemperatureReadout(App&, std::int32_t) {}
void updateMainDisplay(App&) {}

// Settings, setup form, logging and output.
void loadSettingsAtStartup(App&) {}
void refreshSetupForm(App&) {}
void writeLogRecord(App&) {}
void stopLogging(App&) {}
void saveSettings(App&) {}
void markSetupChangesPending(App&) {}
void transmitTelegram(App&) {}

// Alarms.
void checkAlarms(App&) {}
void updateSystemAlarm(App&) {}
void updateAlarmLamps(App&) {}

// Maintenance forms.
void updateDataForms(App&) {}
void refreshOffsetsForm(App&) {}
void refreshLatitudeForm(App&) {}
void refreshBiasForm(App&) {}
void refreshSlavingRateForm(App&) {}
void refreshBiasDataForm(App&) {}
void refreshEepromForm(App&) {}

// Calibration.
void takeCalibrationSample(App&) {}
void readReferenceHeading(App&) {}
void refreshCalibrationForm(App&) {}
void receiveLookUpTable(App&) {}
void umkCalTableUpdate(App&) {}
void umkCalPlotUpdate(App&) {}
void umkCalStatusUpdate(App&) {}

}  // namespace uhm
