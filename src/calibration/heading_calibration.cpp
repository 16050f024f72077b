#include "calibration/heading_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "calibration/calibration_form_controls.h"
#include "calibration/verification_swing.h"
#include "core/form_names.h"
#include "deviation/angles.h"
#include "link/commands.h"
#include "text/digit_mask.h"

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

// A bin's bar: up to half the canvas while short of its minimum, from half to the top as it
// fills beyond it, so a bin with what the table needs reads as done at a glance (the minimum
// is a few samples of the fifty a bin keeps).
int barHeight(const CalibrationAcquisition& a, std::int32_t count) {
  constexpr int kHalf = kProgressBase / 2;
  const std::int32_t least = std::max(1, a.minimumPerBin);
  if (count < least) return kHalf * count / least;
  const std::int32_t beyond = std::max(1, kCalibrationSlots - least);
  return kHalf + kHalf * std::min(count - least, beyond) / beyond;
}

void drawBar(App& app, int bin, std::int32_t count, int colour) {
  const CalibrationAcquisition& a = app.state.calibration;
  app.kit.drawLine(kHeadingCalForm, ProgressCanvas, bin, kProgressBase, bin,
                   kProgressBase - barHeight(a, count), colour);
}

// The heading field of an HDT sentence: digits with at most one decimal point, from 0 to below
// 360. An empty field (a gyro still settling sends "$HEHDT,,T"), a sign, an exponent or any
// other text is no heading at all, rather than north.
std::optional<float> headingField(std::string_view field) {
  if (field.empty() || field.size() > 16) return std::nullopt;
  bool point = false;
  bool digit = false;
  for (const char c : field) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  const double heading = std::strtod(std::string(field).c_str(), nullptr);
  if (!(heading >= 0.0 && heading < 360.0)) return std::nullopt;
  return static_cast<float>(heading);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A sentence that carries a checksum ("*hh" after the data) must match it: the XOR of every
// character between "$" and "*". Without one the sentence is taken as it is.
bool checksumAgrees(std::string_view sentence) {
  const std::size_t star = sentence.find('*');
  if (star == std::string_view::npos) return true;
  if (sentence.size() < star + 3) return false;
  const int high = hexDigit(sentence[star + 1]);
  const int low = hexDigit(sentence[star + 2]);
  if (high < 0 || low < 0) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i)
    sum ^= static_cast<unsigned char>(sentence[i]);
  return sum == static_cast<unsigned>(high * 16 + low);
}

void takeReferenceLine(App& app, std::string_view line) {
  if (line.substr(0, kHdtStart.size()) != kHdtStart) return;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  if (!checksumAgrees(line)) return;
  const std::string_view rest = line.substr(kHdtStart.size());
  const std::optional<float> heading = headingField(rest.substr(0, rest.find_first_of(",*")));
  if (!heading) return;
  noteReferenceHeading(app, *heading);
}

}  // namespace

void ageReferenceHeading(App& app) {
  ReferenceHeading& reference = app.state.referenceHeading;
  if (reference.age >= kReferenceLifetimeSeconds) return;
  ++reference.age;
  if (reference.age == kReferenceLifetimeSeconds) {
    reference.valid = 0;
    reference.heading = 0.0f;
    reference.stampedCount = 0;  // a later sentence does not bracket frames from before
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

void drawProgressBars(App& app) {
  const CalibrationAcquisition& a = app.state.calibration;
  for (int bin = 0; bin < kCalibrationBins; ++bin) {
    const std::int32_t count = a.binCount[static_cast<std::size_t>(bin)];
    if (count == 0) continue;
    const bool last = bin == a.lastBin && count == a.lastBinCount;
    drawBar(app, bin, count, last ? 14 : barColour(a, count));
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
  a.samplesTaken = 0;
  a.fastSamples = 0;
  a.byDirection = {};
  a.latencyMs = app.calibrationPreferences.referenceLatencyMs;
  a.errorSum = {};
  a.errorCount = {};
  a.tableSentToRam = false;
  s.pendingSamples.count = 0;
  for (auto& slot : a.samples)
    slot.fill(0.0f);
  s.pcLut.entries.fill(0);
  s.pcLut.valid = 0;
  s.builtLut = LutTable{};
  a.state = 1;
  sendCalibrationMode(app, true);
}

bool stopAcquisition(App& app) {
  CalibrationAcquisition& a = app.state.calibration;
  a.state = 2;
  sendCalibrationMode(app, false);
  return missingBins(a) == 0;
}

namespace {

constexpr std::int64_t kLongestWaitMs = 200;

constexpr double kLeastDirectedTurn = 1.0;  // degrees a second: slower is no direction

// Sentences further apart than this from the moment they are to tell the reference at, on
// either side, bracket a dropout: interpolating across it would guess seconds of a turn.
constexpr std::int64_t kLongestBracketMs = 250;

// The two sentences around a moment: the index of the later one in the history, or nothing
// when the moment is before the oldest or after the newest.
std::optional<std::size_t> laterAround(const ReferenceHeading& reference, std::int64_t ms) {
  const auto count = static_cast<std::size_t>(reference.stampedCount);
  for (std::size_t i = count; i-- > 1;) {
    if (reference.stamped[i - 1].ms <= ms && ms <= reference.stamped[i].ms) return i;
  }
  return std::nullopt;
}

// The rate the reference turned at around a moment; 0 where nothing brackets it.
double referenceTurnRate(const ReferenceHeading& reference, std::int64_t ms) {
  const std::optional<std::size_t> later = laterAround(reference, ms);
  if (!later) return 0.0;
  const StampedHeading& after = reference.stamped[*later];
  const StampedHeading& before = reference.stamped[*later - 1];
  if (after.ms <= before.ms) return 0.0;
  return wrap180(static_cast<double>(after.heading) - static_cast<double>(before.heading)) *
         1000.0 / static_cast<double>(after.ms - before.ms);
}

// One uHM heading filed under the reference heading's whole degree, and beside it, for the
// reference's latency, how far it was from the reference in a turn of this direction.
void fileSample(App& app, float referenceHeading, float uhmHeading, double referenceRate) {
  NavState& s = app.state;
  CalibrationAcquisition& a = s.calibration;
  const int bin = calibrationBin(referenceHeading);
  const auto b = static_cast<std::size_t>(bin);
  if (a.binCount[b] < kCalibrationSlots) ++a.binCount[b];
  a.samples[static_cast<std::size_t>(a.binNext[b])][b] = uhmHeading;
  a.binNext[b] = (a.binNext[b] + 1) % kCalibrationSlots;
  ++a.samplesTaken;
  a.errorSum[b] += wrap180(static_cast<double>(uhmHeading) - static_cast<double>(referenceHeading));
  ++a.errorCount[b];
  if (std::fabs(s.turnRate.degreesPerSecond) > kFastTurn) ++a.fastSamples;
  if (std::fabs(referenceRate) >= kLeastDirectedTurn) {
    TurnDirectionSums& sums = a.byDirection[referenceRate > 0 ? 0 : 1];
    sums.difference[b] +=
        wrap180(static_cast<double>(uhmHeading) - static_cast<double>(referenceHeading));
    sums.rate[b] += referenceRate;
    ++sums.count[b];
  }

  drawBar(app, a.lastBin, a.lastBinCount, barColour(a, a.lastBinCount));
  drawBar(app, bin, a.binCount[b], 14);
  app.kit.refreshCanvas(kHeadingCalForm, ProgressCanvas);
  a.lastBin = bin;
  a.lastBinCount = a.binCount[b];

  char fog[8];
  std::snprintf(fog, sizeof fog, "%03d", bin);
  // The difference is not wrapped: bin 0 against 359.8 shows -359.8.
  const double delta = static_cast<double>(bin) - static_cast<double>(uhmHeading);
  app.kit.setText(kHeadingCalForm, CalStatusLabel,
                  std::string("FOG=") + fog + "  uHM=" + maskNumber(uhmHeading, 3, 1) + "  Delta=" +
                      maskNumber(delta, 1, 1) + " Bins Missing=" + std::to_string(missingBins(a)));
}

// Files the waiting samples the reference now brackets; keeps those still within their wait
// for a later sentence, and lets the rest go.
void fileWaitingSamples(App& app) {
  NavState& s = app.state;
  PendingSamples& pending = s.pendingSamples;
  const ReferenceHeading& reference = s.referenceHeading;
  const std::int64_t now = app.clock.monotonicMilliseconds();
  // A sentence told late arrives that much later still.
  const std::int64_t wait =
      kLongestWaitMs + std::max(0, app.calibrationPreferences.referenceLatencyMs);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pending.count; ++i) {
    const StampedHeading sample = pending.samples[i];
    const bool sentenceAfter =
        reference.valid == 1 && reference.stampedCount > 0 &&
        sample.ms <= reference.stamped[static_cast<std::size_t>(reference.stampedCount - 1)].ms;
    if (sentenceAfter) {
      // Taken only when sentences close to it on both sides are kept.
      const std::optional<float> at = referenceAt(reference, sample.ms);
      if (at) {
        if (s.calibration.state == 1) {
          fileSample(app, *at, sample.heading, referenceTurnRate(reference, sample.ms));
        } else if (s.verification.state == 1) {
          fileVerificationSample(app, *at, sample.heading);
        }
      }
      continue;
    }
    if (now - sample.ms <= wait) pending.samples[kept++] = sample;
  }
  pending.count = kept;
}

}  // namespace

std::optional<float> referenceAt(const ReferenceHeading& reference, std::int64_t ms) {
  if (reference.valid != 1 || reference.stampedCount == 0) return std::nullopt;
  const StampedHeading& newest =
      reference.stamped[static_cast<std::size_t>(reference.stampedCount - 1)];
  if (ms > newest.ms) return std::nullopt;  // wait for the sentence after it
  if (ms == newest.ms) return newest.heading;
  const std::optional<std::size_t> later = laterAround(reference, ms);
  if (!later) return std::nullopt;
  const StampedHeading& after = reference.stamped[*later];
  const StampedHeading& before = reference.stamped[*later - 1];
  if (ms - before.ms > kLongestBracketMs || after.ms - ms > kLongestBracketMs) return std::nullopt;
  if (after.ms == before.ms) return after.heading;
  const double turn =
      wrap180(static_cast<double>(after.heading) - static_cast<double>(before.heading));
  const double fraction =
      static_cast<double>(ms - before.ms) / static_cast<double>(after.ms - before.ms);
  double heading = static_cast<double>(before.heading) + fraction * turn;
  if (heading < 0.0) heading += 360.0;
  if (heading >= 360.0) heading -= 360.0;
  return static_cast<float>(heading);
}

void noteReferenceHeading(App& app, float heading) {
  ReferenceHeading& reference = app.state.referenceHeading;
  reference.heading = heading;
  reference.valid = 1;
  reference.age = 0;
  if (reference.stampedCount == static_cast<std::int32_t>(kReferenceHistory)) {  // the oldest goes
    std::copy(reference.stamped.begin() + 1, reference.stamped.end(), reference.stamped.begin());
    --reference.stampedCount;
  }
  // Stamped with the moment it tells: its arrival less the reference's latency.
  reference.stamped[static_cast<std::size_t>(reference.stampedCount++)] = {
      heading, app.clock.monotonicMilliseconds() - app.calibrationPreferences.referenceLatencyMs};
  fileWaitingSamples(app);
}

void takeCalibrationSample(App& app) {
  NavState& s = app.state;
  if ((s.calibration.state != 1 && s.verification.state != 1) || !s.uhmGood) return;
  PendingSamples& pending = s.pendingSamples;
  if (pending.count == kPendingSamples) {  // the oldest gives way
    std::copy(pending.samples.begin() + 1, pending.samples.end(), pending.samples.begin());
    --pending.count;
  }
  pending.samples[pending.count++] = {s.heading, s.frameArrivalMs};
  fileWaitingSamples(app);
}

}  // namespace uhm
