/*
 * Turns the outcome of calibration work into service history events. Each record function gathers
 * figures from its arguments, and some also from app.state, then builds a JSON text of details and
 * a one-line summary and hands both to recordServiceEvent under a kind name. A calibration has to
 * be recorded before the next startAcquisition, which clears the samples and the PC table it
 * reads. What recordServiceEvent returns is dropped, so callers learn nothing from it.
 */
#include "calibration/calibration_history.h"

#include <cmath>

#include "calibration/lut_build.h"
#include "calibration/reference_latency.h"
#include "deviation/deviation_model.h"
#include "link/service_events.h"
#include "protocol/json_text.h"

namespace uhm {
namespace {

std::string numbersJson(const auto& values, int decimals) {
  std::string out = "[";
  for (const auto& value : values) {
    // A length above 1 means something already follows the bracket, so the first value gets no
    // comma and an empty list gives "[]".
    if (out.size() > 1) out += ',';
    appendJsonNumber(out, value, decimals);
  }
  return out + "]";
}

// binCount stops rising at kCalibrationSlots while samplesTaken goes on counting, so the bins need
// not add up to "samples".
std::string acquisitionJson(const CalibrationAcquisition& a) {
  int binsFilled = 0;
  int binsWithSamples = 0;
  for (const std::int32_t count : a.binCount) {
    // With a minimum of 5, counts of 0, 3 and 8 give one bin filled and two with samples.
    binsFilled += count >= a.minimumPerBin ? 1 : 0;
    binsWithSamples += count > 0 ? 1 : 0;
  }
  // How fast the vessel turned, on average over the samples of both directions.
  double rateSum = 0;
  std::int64_t rateCount = 0;
  for (const TurnDirectionSums& direction : a.byDirection) {
    for (std::size_t bin = 0; bin < direction.rate.size(); ++bin) {
      // The sums are signed: positive turns go to the first direction, negative ones to the
      // second. Without fabs a swing both ways would cancel out: sums of 6 and -4 over four
      // samples give 2.5 degrees a second, not 0.5. fileSample leaves out samples below
      // kLeastDirectedTurn, so the mean covers directed turning only, and with no such sample
      // there is no mean rather than a division by zero.
      rateSum += std::fabs(direction.rate[bin]);
      rateCount += direction.count[bin];
    }
  }
  const std::optional<double> estimated = residualReferenceLatencyMs(a);
  return JsonObject()
      .integer("samples", a.samplesTaken)
      .integer("fastSamples", a.fastSamples)
      .integer("minimumPerBin", a.minimumPerBin)
      .integer("binsFilled", binsFilled)
      .integer("binsWithSamples", binsWithSamples)
      .number(
          "meanTurnRate",
          rateCount > 0 ? std::optional(rateSum / static_cast<double>(rateCount)) : std::nullopt, 2)
      .integer("latencySetMs", a.latencyMs)
      .number("latencyEstimatedMs", estimated, 0)
      .str();
}

std::string coefficientsJson(const DeviationModel& model) {
  return JsonObject()
      .number("a", model.a, 3)
      .number("b", model.b, 3)
      .number("c", model.c, 3)
      .number("d", model.d, 3)
      .number("e", model.e, 3)
      .number("residualRms", model.residualRms, 3)
      .number("largest", model.largest, 2)
      .number("largestAt", model.largestAtDegrees, 0)
      .str();
}

std::string warningsJson(const std::vector<std::string>& warnings) {
  std::string out = "[";
  for (const std::string& warning : warnings) {
    if (out.size() > 1) out += ',';
    // jsonString supplies the quotes, so even an empty warning lengthens the text and the comma
    // test above holds.
    out += jsonString(warning);
  }
  return out + "]";
}

// Strips leading spaces only; trailing ones stay, and a text of nothing but spaces becomes empty.
// The loop narrows the view, not the caller's string.
std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  return std::string(text);
}

}  // namespace

// Only a valid of exactly 1 is written as true. The entries are written whatever valid says, as
// whole tenths: 15 stands for 1.5 degrees.
std::string tableJson(const LutTable& table) {
  return JsonObject()
      .boolean("valid", table.valid == 1)
      .text("description", lutDescriptionText(table))
      .json("tenths", numbersJson(table.entries, 0))
      .str();
}

void recordCalibration(App& app, const LutVerdict& verdict) {
  const NavState& s = app.state;
  // Fitted to the PC table that also goes into the details, so the coefficients and the table in
  // one event belong together.
  const DeviationModel model = fitDeviation(s.pcLut);
  const std::string verdictJson = JsonObject()
                                      .number("largestCorrection", verdict.largestCorrection, 2)
                                      .number("rmsCorrection", verdict.rmsCorrection, 3)
                                      .number("rmsResidual", verdict.rmsResidual, 3)
                                      .integer("longestThinRun", verdict.longestThinRun)
                                      .json("warnings", warningsJson(verdict.warnings))
                                      .text("text", trimmed(verdict.text))
                                      .str();
  const std::string details = JsonObject()
                                  .json("acquisition", acquisitionJson(s.calibration))
                                  .json("coefficients", coefficientsJson(model))
                                  .json("verdict", verdictJson)
                                  .json("table", tableJson(s.pcLut))
                                  .str();
  char summary[160];
  // snprintf cuts a summary that is too long instead of overrunning the buffer. The plus flag
  // keeps the sign of a correction visible: 2.34 prints as +2.3. Warnings are only flagged here;
  // their texts are in the details.
  std::snprintf(summary, sizeof summary,
                "Calibration: B %+.2f C %+.2f, largest %+.1f deg, residual %.2f deg RMS%s", model.b,
                model.c, verdict.largestCorrection, verdict.rmsResidual,
                verdict.warnings.empty() ? "" : ", with warnings");
  static_cast<void>(recordServiceEvent(app, "calibration", summary, details));
}

void recordVerification(App& app, const VerificationFigures& figures) {
  const NavState& s = app.state;
  // Worked out from the swing still held in the state, while the figures come from the caller, so
  // both must belong to the same swing.
  const auto errors = verificationErrors(s.verification);
  // The before figures are passed on only when beforeKnown is set; otherwise no value is given, so
  // an unknown error is not recorded as a number.
  const std::string details =
      JsonObject()
          .number("rmsAfter", figures.rmsAfter, 3)
          .number("largestAfter", figures.largestAfter, 2)
          .number("rmsBefore",
                  figures.beforeKnown ? std::optional(figures.rmsBefore) : std::nullopt, 3)
          .number("largestBefore",
                  figures.beforeKnown ? std::optional(figures.largestBefore) : std::nullopt, 2)
          .json("errorByDegree", numbersJson(errors, 2))
          .text("text", trimmed(figures.text))
          .str();
  char summary[120];
  std::snprintf(summary, sizeof summary, "Verification swing: %.2f deg RMS left, largest %+.1f",
                figures.rmsAfter, figures.largestAfter);
  static_cast<void>(recordServiceEvent(app, "verification", summary, details));
}

void recordTableRead(App& app, std::string_view memory, const LutTable& table) {
  const std::string details =
      JsonObject().text("memory", memory).json("table", tableJson(table)).str();
  static_cast<void>(recordServiceEvent(
      app, "tableRead", "Table read from the uHM's " + std::string(memory), details));
}

void recordTableSent(App& app, const LutTable& table) {
  const NavState& s = app.state;
  // isBuiltTable is asked with the state as it is at this call, so record the sending before a new
  // acquisition resets builtLut.
  const std::string details = JsonObject()
                                  .text("memory", "RAM")
                                  .boolean("builtByCalibration", isBuiltTable(s, table))
                                  .json("table", tableJson(table))
                                  .str();
  static_cast<void>(recordServiceEvent(app, "tableSent", "Table sent to the uHM's RAM", details));
}

void recordTableFile(App& app, std::string_view kind, const std::string& path,
                     const LutTable& table) {
  const std::string details = JsonObject().text("file", path).json("table", tableJson(table)).str();
  static constexpr std::pair<std::string_view, std::string_view> kVerbs[] = {
      {"tableSaved", "Table saved to "},
      {"tableExported", "Table exported to "},
      {"tableLoaded", "Table loaded from "},
      {"tableImported", "Table imported from "},
  };
  // This start is kept only for a kind not in the list: "tableSaved" with a path ending in bow.lut
  // gives "Table saved to bow.lut", an unlisted "tableCopied" gives "tableCopied bow.lut". The
  // full path is kept in the details.
  std::string summary = std::string(kind) + " ";
  for (const auto& [name, verb] : kVerbs) {
    if (name == kind) summary = std::string(verb);
  }
  summary += std::filesystem::path(path).filename().string();
  static_cast<void>(recordServiceEvent(app, kind, summary, details));
}

}  // namespace uhm
