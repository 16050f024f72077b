// "uRT / uMK Internal EEPROM Data": the device's stored settings and counters, its last 20
// bias measurements and its last 100 power-ups, read on request.
#include <array>
#include <vector>

#include "core/form_events.h"
#include "core/form_names.h"
#include "core/form_registry.h"
#include "link/commands.h"
#include "link/service_events.h"
#include "maintenance/eeprom_records.h"
#include "maintenance/form_refresh.h"
#include "maintenance/maintenance_form_builders.h"
#include "maintenance/maintenance_form_controls.h"
#include "maintenance/maintenance_forms.h"
#include "protocol/json_text.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kForm = kEepromForm;

constexpr ControlSpec value(int id, double column, double row, double width) {
  return valueLabel(id, cells(column, row, width, 1));
}

// clang-format off
constexpr std::array kControls = {
    frame(SystemFrame, cells(2.5, 1, 97, 8.25), "System EEPROM Settings"),
    frame(BiasRecordFrame, cells(2.5, 10, 97, 14), "Last 20 Recorded Bias Measurement readings (most recent at top of list) :"),
    frame(PowerUpRecordFrame, cells(2.5, 24.75, 97, 14), "Last 100 Recorded Power-up Cycles (most recent at top of list) :"),
    label(SerialNumberCaption + 0, cells(5, 2.75, 12.5, 1), "uRT Serial Number"),
    label(SerialNumberCaption + 1, cells(5, 4.25, 12.5, 1), "Firmware Version"),
    label(SerialNumberCaption + 2, cells(27.5, 2.75, 11, 1), "Total Hours Run"),
    label(SerialNumberCaption + 3, cells(50, 5.75, 12.5, 1), "Current Latitude"),
    label(SerialNumberCaption + 4, cells(50, 2.75, 12.5, 1), "Factory Bias Setting"),
    label(SerialNumberCaption + 5, cells(50, 4.25, 12.5, 1), "User Bias Setting"),
    label(SerialNumberCaption + 6, cells(27, 4.25, 11.5, 1), "Power-up Cycles"),
    label(SerialNumberCaption + 7, cells(26, 5.75, 12.5, 1), "Bias Measurements"),
    label(SerialNumberCaption + 8, cells(5, 5.75, 12.5, 1), "Special Mode"),
    label(SerialNumberCaption + 9, cells(50, 7.25, 12.5, 1), "uHM Slaving Rate"),
    label(SerialNumberCaption + 10, cells(74.5, 2.75, 12.5, 1), "uHM Heading Offset"),
    label(SerialNumberCaption + 11, cells(4, 7.25, 13.5, 1), "Bias Corrections Used"),
    label(SerialNumberCaption + 12, cells(74.5, 4.25, 12.5, 1), "NSG Heading Offset"),
    label(SerialNumberCaption + 13, cells(73, 5.75, 14, 1), "uHM/NSG Pitch Offset"),
    label(SerialNumberCaption + 14, cells(74.5, 7.25, 12.5, 1), "uHM/NSG Roll Offset"),
    value(SerialNumberValue, 18, 2.75, 7),
    value(FirmwareValue, 18, 4.25, 7),
    value(SpecialModeValue, 18, 5.75, 7),
    aligned(TextAlign::Left, value(CorrectionsValue, 18, 7.25, 30.5)),
    value(RunTimeValue, 39, 2.75, 9.5),
    value(PowerUpCyclesValue, 39, 4.25, 9.5),
    value(BiasMeasurementsValue, 39, 5.75, 9.5),
    value(FactoryBiasValue, 63, 2.75, 9.5),
    value(UserBiasValue, 63, 4.25, 9.5),
    value(LatitudeValue, 63, 5.75, 9.5),
    value(SlavingRateValue, 63, 7.25, 9.5),
    value(StoredUhmOffsetValue, 87.5, 2.75, 9.5),
    value(StoredNsgOffsetValue, 87.5, 4.25, 9.5),
    value(StoredPitchOffsetValue, 87.5, 5.75, 9.5),
    value(StoredRollOffsetValue, 87.5, 7.25, 9.5),
    reportList(BiasRecordList, cells(5, 11.5, 92, 11.25), "Rdg. No.{8}|Timestamp{12}{C}|Measured Bias (\u00B0/Hr){15}{C}|Measurement Duration{18}{C}|uRT Latitude{10}{C}|Status{25}{L}"),
    reportList(PowerUpRecordList, cells(5, 26.25, 92, 11.25), "I.D.{8}|Timestamp{12}{C}|Bias Value (\u00B0/Hr){15}{C}|Correction Used{18}{C}|uRT Latitude{10}{C}|uHM Slaving{15}{C}|Firmware{10}|"),
    button(RefreshSystemButton, cells(2.5, 39.375, 16.5, 2), "Refresh System Data"),
    button(RefreshBiasButton, cells(21, 39.375, 16.5, 2), "Refresh Bias Data"),
    button(RefreshPowerUpButton, cells(39.5, 39.375, 16.5, 2), "Refresh Power-up Data"),
    button(EepromCloseButton, cells(85, 39.375, 14.5, 2), "Close Window"),
};
// clang-format on

struct RecordList {
  int control;
  const RecordArea& area;
  std::span<const std::uint8_t> (*frame)(const NavState&);
  std::int32_t NavState::*received;  // record messages received so far
  std::string (*row)(std::span<const std::uint8_t>, int);
};

const std::array<RecordList, 2> kLists = {{
    {BiasRecordList, kBiasRecords,
     [](const NavState& s) { return std::span<const std::uint8_t>(s.eepromBiasFrame); },
     &NavState::eepromBiasCount, biasRecordRow},
    {PowerUpRecordList, kPowerUpRecords,
     [](const NavState& s) { return std::span<const std::uint8_t>(s.eepromPowerUpFrame); },
     &NavState::eepromPowerUpCount, powerUpRecordRow},
}};

// Rows newest first, once the system record (which says how many records there are and where
// the newest is) and a message of the list's own kind have both come, in either order; until
// then the list stays as it is. A device that holds no records (after a factory clear) shows
// an empty list.
void fillList(App& app, const RecordList& list) {
  const NavState& s = app.state;
  if (!s.eepromSystemSeen || s.*list.received == 0) return;
  app.kit.clearReportList(kForm, list.control);
  const std::span<const std::uint8_t> records = list.frame(s).subspan(kEepromRecordsStart);
  int rowNumber = 1;
  for (const int slot : slotsNewestFirst(s.eepromSystemFrame, list.area)) {
    const auto index = static_cast<std::size_t>(slot - list.area.firstSlot);
    app.kit.addReportRow(
        kForm, list.control,
        list.row(records.subspan(index * kEepromRecordSize, kEepromRecordSize), rowNumber++));
  }
}

// The system record's values under stable names, in the order systemRecordTexts gives them.
constexpr std::array<std::string_view, 15> kSystemRecordFields = {
    "serialNumber",  "firmware",         "specialMode", "correctionsUsed", "runTime",
    "powerUpCycles", "biasMeasurements", "factoryBias", "userBias",        "latitude",
    "slavingRate",   "uhmOffset",        "nsgOffset",   "pitchOffset",     "rollOffset",
};

// A system record that differs from the one last written goes into the service history.
void recordSystemRecord(App& app) {
  const NavState& s = app.state;
  std::vector<std::uint8_t>& written = app.historyProgress.eepromSystemWritten;
  if (std::equal(written.begin(), written.end(), s.eepromSystemFrame.begin(),
                 s.eepromSystemFrame.end())) {
    return;
  }
  const std::vector<std::string> texts = systemRecordTexts(s.eepromSystemFrame);
  JsonObject details;
  for (std::size_t i = 0; i < texts.size() && i < kSystemRecordFields.size(); ++i) {
    const std::string_view text = texts[i];
    details.text(kSystemRecordFields[i],
                 text.substr(std::min(text.find_first_not_of(' '), text.size())));
  }
  if (recordServiceEvent(app, "eepromRead", "EEPROM system record read", details.str())) {
    written.assign(s.eepromSystemFrame.begin(), s.eepromSystemFrame.end());
  }
}

void fillSystemLabels(App& app) {
  NavState& s = app.state;
  // Before the device has sent its record there is nothing to show.
  if (s.eepromSystemSeen) {
    const std::vector<std::string> texts = systemRecordTexts(s.eepromSystemFrame);
    for (std::size_t i = 0; i < texts.size(); ++i)
      app.kit.setText(kForm, SerialNumberValue + static_cast<int>(i), texts[i]);
    recordSystemRecord(app);
  }
  // A new system record may move the newest slot or change the count: both lists again.
  for (const RecordList& list : kLists)
    fillList(app, list);
}

const std::array kEvents = {
    EventEntry{RefreshSystemButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::RequestEepromSystem); }},
    EventEntry{RefreshBiasButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::RequestEepromBias); }},
    EventEntry{RefreshPowerUpButton, EventKind::Click,
               [](App& app, int) { sendCommand(app, Command::RequestEepromPowerUp); }},
    EventEntry{EepromCloseButton, EventKind::Click, [](App& app, int) { closeForm(app, kForm); }},
    EventEntry{0, EventKind::Close, [](App& app, int) { closeForm(app, kForm); }},
};

}  // namespace

std::span<const ControlSpec> eepromFormControls() {
  return kControls;
}

void designEepromForm(App& app) {
  addFormControls(app, *findForm(app, kForm));
  const PictureHandle icon = app.kit.loadPicture("%uHMicon");
  app.kit.setFormIcon(kForm, icon);
  app.kit.freePicture(icon);
  for (const RecordList& list : kLists)
    fillList(app, list);
  if (!app.state.eepromSystemSeen) sendCommand(app, Command::RequestEepromSystem);
  fillSystemLabels(app);
}

void eepromFormEvent(App& app, int controlId, EventKind event, int value) {
  answerEvent(kEvents, app, controlId, event, value);
}

void refreshEepromForm(App& app) {
  // Filled again only when a record has come in since the last filling.
  if (!app.state.eepromNewData) return;
  app.state.eepromNewData = false;
  fillSystemLabels(app);
}

}  // namespace uhm
