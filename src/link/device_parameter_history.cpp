#include "link/device_parameter_history.h"

#include <array>
#include <optional>
#include <string_view>

#include "link/service_events.h"
#include "protocol/json_text.h"

namespace uhm {
namespace {

// A parameter a device reports in a data page and a command sets. Values travel as whole
// units of `scale` (tenths of a degree: 10); the history keeps them in the unit named.
struct DeviceParameter {
  // The key `recordCommandSent` searches by; the first row with the command is the one used.
  Command command;
  std::string_view field;  // the JSON name
  std::string_view label;  // for the time line
  std::string_view unit;
  int scale;
  int page;  // the data page that reports it; -1: none does
  // Null when the state holds no reported value, as for the output rate, so call it only after
  // `reportedNow` has said yes.
  std::int32_t (*reported)(const NavState&);
  // Called without a null check for each parameter sent, so a new row must supply it.
  std::int32_t (*toSend)(const NavState&);
};

// Enough decimals to show one whole step of the scale: 100 gives 2, 10 gives 1 and 1 gives 0.
constexpr int decimalsOf(int scale) {
  return scale >= 100 ? 2 : scale >= 10 ? 1 : 0;
}

// clang-format off
constexpr std::array kParameters = {
    DeviceParameter{Command::SetLatitude, "latitude", "latitude", "deg", 10, 0,
        [](const NavState& s) { return s.latitude; }, [](const NavState& s) { return s.latitudeToSend; }},
    DeviceParameter{Command::SelectBiasCorrection, "biasSelection", "bias correction", "", 1, 1,
        [](const NavState& s) -> std::int32_t { return s.biasSelection; },
        [](const NavState& s) -> std::int32_t { return s.biasSelectionToSend; }},
    DeviceParameter{Command::SetFactoryBias, "factoryBias", "factory bias", "deg/hr", 100, 1,
        [](const NavState& s) -> std::int32_t { return s.factoryBias; },
        [](const NavState& s) -> std::int32_t { return s.factoryBiasToSend; }},
    DeviceParameter{Command::SetUserBias, "userBias", "user bias", "deg/hr", 100, 1,
        [](const NavState& s) -> std::int32_t { return s.userBias; },
        [](const NavState& s) -> std::int32_t { return s.userBiasToSend; }},
    DeviceParameter{Command::SetSlavingRate, "slavingRate", "slaving rate", "deg/hr", 10, 1,
        [](const NavState& s) -> std::int32_t { return s.slavingRate; },
        [](const NavState& s) -> std::int32_t { return s.slavingRateToSend; }},
    DeviceParameter{Command::SetUhmHeadingOffset, "uhmHeadingOffset", "uHM heading offset", "deg", 10, 2,
        [](const NavState& s) { return s.urtUhmHeadingOffset; },
        [](const NavState& s) { return s.urtUhmHeadingOffsetToSend; }},
    DeviceParameter{Command::SetNsgHeadingOffset, "nsgHeadingOffset", "NSG heading offset", "deg", 10, 2,
        [](const NavState& s) { return s.urtNsgHeadingOffset; },
        [](const NavState& s) { return s.urtNsgHeadingOffsetToSend; }},
    DeviceParameter{Command::SetUrtSerialNumber, "urtSerialNumber", "uRT serial number", "", 1, 0,
        [](const NavState& s) { return s.urtSerialNumber; }, [](const NavState& s) { return s.urtSerialToSend; }},
    DeviceParameter{Command::SetUbxSerialNumber, "ubxSerialNumber", "uBX serial number", "", 1, -1,
        [](const NavState& s) { return s.ubxSerialNumber; }, [](const NavState& s) { return s.ubxSerialToSend; }},
    DeviceParameter{Command::SetOutputRate, "outputRate", "output rate", "Hz", 1, -1,
        nullptr, [](const NavState& s) { return s.commandRate; }},
};
// clang-format on

// Commands that change the device or what it holds, written by what they do. Behind a uBX,
// those of the uRT or uMK go to that unit's history, the rest to the uBX's.
enum class ActionOf { DeviceInHand, UnitBehindUbx };
struct DeviceAction {
  Command command;
  std::string_view kind;
  std::string_view text;
  ActionOf of = ActionOf::DeviceInHand;
};

constexpr std::array kActions = {
    DeviceAction{Command::ResetUhm, "factoryAction", "uHM reset"},
    DeviceAction{Command::ResetUrt, "factoryAction", "uRT reset", ActionOf::UnitBehindUbx},
    DeviceAction{Command::CaptureBias, "factoryAction", "Bias captured"},
    DeviceAction{Command::SetUrtHeadingToUhm, "factoryAction", "uRT heading set to the uHM's",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::ZeroAutoheadTurns, "factoryAction", "Autohead turns zeroed"},
    DeviceAction{Command::ClearPowerUpRecords, "factoryAction", "Power-up records cleared",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::ClearBiasRecords, "factoryAction", "Bias records cleared",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::ClearUrtOffsets, "factoryAction", "uRT offsets cleared",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::ClearUbxHoursRun, "factoryAction", "uBX hours run cleared"},
    DeviceAction{Command::ClearUbxOffsets, "factoryAction", "uBX offsets cleared"},
    DeviceAction{Command::StartBiasMeasurement, "biasMeasurement", "Bias measurement started",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::StopBiasMeasurement, "biasMeasurement", "Bias measurement stopped",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::CopyRamLutToFlash, "tableCopiedToFlash", "RAM table copied to flash"},
    DeviceAction{Command::EraseFlashLut, "tablesErased", "Flash and RAM tables erased"},
    DeviceAction{Command::StartMagCalibration, "magCalibration", "Magnetic calibration started",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::StopMagCalibration, "magCalibration", "Magnetic calibration stopped",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::SaveMagCalTable, "magCalibration", "Magnetic calibration table saved",
                 ActionOf::UnitBehindUbx},
    DeviceAction{Command::EraseMagCalTable, "magCalibration", "Magnetic calibration table erased",
                 ActionOf::UnitBehindUbx},
};

// Bias measurement statuses: running, then stopped by the user or by movement.
constexpr std::int32_t kMeasurementAcquiring = 1;
constexpr std::int32_t kMeasurementImproving = 2;
constexpr std::int32_t kMeasurementStoppedByUser = 3;
constexpr std::int32_t kMeasurementStoppedByMovement = 4;

// The cast comes before the division so the fraction survives: a latitude held as 455 with scale
// 10 becomes 45.5, where integer division would give 45.
double inUnit(const DeviceParameter& parameter, std::int32_t value) {
  return static_cast<double>(value) / parameter.scale;
}

// The value for the time line, with its unit after a space; a user bias of -125 with scale 100
// reads "-1.25 deg/hr". A parameter without a unit gets no trailing space.
std::string valueText(const DeviceParameter& parameter, std::int32_t value) {
  std::string text;
  appendJsonNumber(text, inUnit(parameter, value), decimalsOf(parameter.scale));
  if (!parameter.unit.empty()) text += " " + std::string(parameter.unit);
  return text;
}

// Page n is bit n of `dataPagesSeen`, so page 2 is tested with mask 4. The page check must stay
// ahead of the shift, because shifting by -1 is undefined. The uBX serial number has a getter but
// page -1, so it is not taken as known here.
bool reportedNow(const NavState& s, const DeviceParameter& parameter) {
  return parameter.reported != nullptr && parameter.page >= 0 &&
         (s.dataPagesSeen & (1u << parameter.page)) != 0;
}

void recordParameterSent(App& app, const DeviceParameter& parameter) {
  const NavState& s = app.state;
  const std::int32_t sent = parameter.toSend(s);
  const bool replacedKnown = reportedNow(s, parameter);
  const std::int32_t replaced = replacedKnown ? parameter.reported(s) : 0;
  const int decimals = decimalsOf(parameter.scale);
  const std::string details =
      JsonObject()
          .text("parameter", parameter.field)
          .number("value", inUnit(parameter, sent), decimals)
          .number("replaced",
                  replacedKnown ? std::optional(inUnit(parameter, replaced)) : std::nullopt,
                  decimals)
          .text("unit", parameter.unit)
          .integer("command", static_cast<std::int32_t>(parameter.command))
          .str();
  std::string summary = "Sent " + std::string(parameter.label) + " " + valueText(parameter, sent);
  summary += replacedKnown ? " (was " + valueText(parameter, replaced) + ")" : " (was not known)";
  // A setting the record pages report is the uRT's or uMK's, behind a uBX too.
  const HistoryDevice device =
      parameter.page >= 0 ? historyDeviceOfRecordPages(app) : historyDeviceInHand(app);
  static_cast<void>(recordServiceEvent(app, device, "parameterSent", std::move(summary), details));
}

void recordMeasurementEnd(App& app, std::int32_t status) {
  const BiasMeasurement& m = app.state.biasMeasurement;
  std::string gradients = "[";
  for (std::size_t i = 0; i < m.gradients.size(); ++i) {
    if (i > 0) gradients += ',';
    appendJsonNumber(gradients, m.gradients[i] / 100.0, 2);
  }
  gradients += ']';
  const bool byMovement = status == kMeasurementStoppedByMovement;
  const std::string details = JsonObject()
                                  .text("stoppedBy", byMovement ? "movement" : "user")
                                  .integer("elapsedMinutes", m.elapsedMinutes)
                                  .number("averageBias", m.averageBias / 100.0, 2)
                                  .json("gradients", gradients)
                                  .integer("movementPercent", m.movementPercent)
                                  .str();
  std::string average;
  appendJsonNumber(average, m.averageBias / 100.0, 2);
  const std::string summary = "Bias measured: " + average + " deg/hr over " +
                              std::to_string(m.elapsedMinutes) + " min" +
                              (byMovement ? ", stopped by movement" : "");
  static_cast<void>(recordServiceEvent(app, historyDeviceOfRecordPages(app), "biasMeasurement",
                                       summary, details));
}

}  // namespace

// Goes through the table in order and leaves out each parameter whose page has not been seen, so
// the result may cover only part of the device. The JSON and the summary are built in the same
// pass and list the same values.
ParametersRead parametersRead(const NavState& s) {
  JsonObject values;
  std::string summary;
  bool any = false;
  for (const DeviceParameter& parameter : kParameters) {
    if (!reportedNow(s, parameter)) continue;
    const std::int32_t value = parameter.reported(s);
    values.number(parameter.field, inUnit(parameter, value), decimalsOf(parameter.scale));
    // The first value found brings the heading and later ones a comma, whichever row happens to
    // come first.
    summary += (any ? ", " : "Parameters read: ") + std::string(parameter.label) + " " +
               valueText(parameter, value);
    any = true;
  }
  // Both strings stay empty when nothing was reported, so a caller can test for that without
  // parsing an empty JSON object.
  if (!any) return {};
  return {values.str(), summary};
}

void recordCommandSent(App& app, Command number) {
  // A closed port sent nothing.
  if (app.history == nullptr || app.state.linkState <= LinkState::Closed) return;
  for (const DeviceParameter& parameter : kParameters) {
    if (parameter.command == number) {
      recordParameterSent(app, parameter);
      return;
    }
  }
  for (const DeviceAction& action : kActions) {
    if (action.command == number) {
      const std::string details = JsonObject()
                                      .text("action", action.text)
                                      .integer("command", static_cast<std::int32_t>(number))
                                      .str();
      const HistoryDevice device = action.of == ActionOf::UnitBehindUbx
                                       ? historyDeviceOfRecordPages(app)
                                       : historyDeviceInHand(app);
      static_cast<void>(
          recordServiceEvent(app, device, action.kind, std::string(action.text), details));
      return;
    }
  }
}

// Works by comparing the status with the one from the previous call: 2 followed by 3 writes the
// end, and 3 followed by 3 on the next tick writes nothing. A measurement already stopped when
// first seen is not written either, as it was not seen running.
void followBiasMeasurement(App& app) {
  const NavState& s = app.state;
  constexpr int kStatusPage = 3;
  // Until the status page has arrived, the remembered status is left alone as well. A run seen
  // before the page bits were cleared can therefore still have its end written once the page is
  // back.
  if ((s.dataPagesSeen & (1u << kStatusPage)) == 0) return;
  const std::int32_t status = s.biasMeasurement.status;
  // A reference into the app, so the assignment below is what carries the status over to the next
  // tick.
  std::int32_t& before = app.historyProgress.biasMeasurementStatus;
  // Must be worked out before `before` is overwritten, or the change from running to stopped would
  // be lost.
  const bool wasRunning = before == kMeasurementAcquiring || before == kMeasurementImproving;
  const bool ended = status == kMeasurementStoppedByUser || status == kMeasurementStoppedByMovement;
  before = status;
  if (wasRunning && ended) recordMeasurementEnd(app, status);
}

}  // namespace uhm
