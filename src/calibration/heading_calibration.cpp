#include "calibration/heading_calibration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calibration/calibration_form_controls.h"
#include "core/digit_mask.h"
#include "core/form_names.h"
#include "link/commands.h"

namespace uhm {
namespace {

constexpr std::int32_t kReferenceLifetimeSeconds = 5;
constexpr std::size_t kLongestSentence = 100;
constexpr std::string_view kHdtStart = "$HEHDT,";
constexpr int kProgressBase = 100;  // the progress bars stand on this row of their canvas

// The progress bar of a bin: red while short of the minimum, light green when the bin is
// full, green between; the bin just filled is yellow.
int barColour(const CalibrationAcquisition& a, std::int32_t count) {
  if (count < a.minimumPerBin) return 4;
  if (count >= kCalibrationSlots) return 10;
  return 2;
}

void drawBar(App& app, int bin, std::int32_t count, int colour) {
  app.kit.drawLine(kHeadingCalForm, ProgressCanvas, bin, kProgressBase, bin,
                   kProgressBase - 2 * count, colour);
}

// The numeric value at the start of a text: the conversion stops at the first character that
// cannot belong to a number.
float leadingNumber(std::string_view text) {
  const std::string field(text);
  return static_cast<float>(std::strtod(field.c_str(), nullptr));
}

void takeReferenceLine(App& app, std::string_view line) {
  if (line.substr(0, kHdtStart.size()) != kHdtStart) return;
  ReferenceHeading& reference = app.state.referenceHeading;
  reference.heading = leadingNumber(line.substr(kHdtStart.size(), 5));
  reference.valid = 1;
  reference.age = 0;
}

}  // namespace

void ageReferenceHeading(App& app) {
  ReferenceHeading& reference = app.state.referenceHeading;
  if (reference.age >= kReferenceLifetimeSeconds) return;
  ++reference.age;
  if (reference.age == kReferenceLifetimeSeconds) {
    reference.valid = 0;
    reference.heading = 0.0f;
  }
}

void updateUhmGood(App& app) {
  NavState& s = app.state;
  s.uhmGood = s.linkState == LinkState::Flowing && s.headingState == HeadingState::Magnetic;
}

void readReferenceHeading(App& app) {
  std::string& line = app.state.referenceHeading.line;
  std::uint8_t byte = 0;
  while (app.ports.bytesWaiting(PortSlot::Output) > 0 &&
         app.ports.readBytes(PortSlot::Output, std::span(&byte, 1)) == 1) {
    line += static_cast<char>(byte);
    if (byte == '\n') {
      takeReferenceLine(app, line);
      line.clear();
    } else if (line.size() > kLongestSentence) {
      line.clear();  // no line end in sight: not a sentence
    }
  }
}

int missingBins(const CalibrationAcquisition& a) {
  int missing = 0;
  for (const std::int32_t count : a.binCount)
    missing += count < a.minimumPerBin ? 1 : 0;
  return missing;
}

void sendCalibrationMode(App& app, bool on) {
  app.state.commandFrame[4] = on ? 1 : 0;
  sendCommand(app, Command::CalibrationMode);
}

void startAcquisition(App& app) {
  NavState& s = app.state;
  CalibrationAcquisition& a = s.calibration;
  a.binCount.fill(0);
  a.binNext.fill(0);
  for (auto& slot : a.samples)
    slot.fill(0.0f);
  s.pcLut.entries.fill(0);
  s.pcLut.valid = 0;
  a.state = 1;
  sendCalibrationMode(app, true);
}

bool stopAcquisition(App& app) {
  CalibrationAcquisition& a = app.state.calibration;
  a.state = 2;
  sendCalibrationMode(app, false);
  return missingBins(a) == 0;
}

void takeCalibrationSample(App& app) {
  NavState& s = app.state;
  CalibrationAcquisition& a = s.calibration;
  if (a.state != 1 || !s.uhmGood || s.referenceHeading.valid != 1) return;
  int bin = static_cast<int>(std::nearbyint(s.referenceHeading.heading));
  if (bin < 0 || bin > kCalibrationBins - 1) bin = 0;
  const auto b = static_cast<std::size_t>(bin);
  if (a.binCount[b] < kCalibrationSlots) ++a.binCount[b];
  a.samples[static_cast<std::size_t>(a.binNext[b])][b] = s.heading;
  a.binNext[b] = (a.binNext[b] + 1) % kCalibrationSlots;

  drawBar(app, a.lastBin, a.lastBinCount, barColour(a, a.lastBinCount));
  drawBar(app, bin, a.binCount[b], 14);
  app.kit.refreshCanvas(kHeadingCalForm, ProgressCanvas);
  a.lastBin = bin;
  a.lastBinCount = a.binCount[b];

  char fog[8];
  std::snprintf(fog, sizeof fog, "%03d", bin);
  // The difference is not wrapped: bin 0 against 359.8 shows -359.8.
  const double delta = static_cast<double>(bin) - static_cast<double>(s.heading);
  app.kit.setText(kHeadingCalForm, CalStatusLabel,
                  std::string("FOG=") + fog + "  uHM=" + maskNumber(s.heading, 3, 1) + "  Delta=" +
                      maskNumber(delta, 1, 1) + " Bins Missing=" + std::to_string(missingBins(a)));
}

}  // namespace uhm
