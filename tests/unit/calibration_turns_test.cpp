// The calibration over whole turns of a vessel, on the fake clock: the reference's latency
// (set, kept in its file, and read back from turns both ways) and the verification swing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "calibration/calibration_form_controls.h"
#include "calibration/heading_calibration.h"
#include "calibration/lut_quality.h"
#include "calibration/reference_latency.h"
#include "calibration_fixture.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "platform/files.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

double wrap360(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360.0 : degrees;
}

// The compass's own error at a true heading, as a calibration finds it.
double compassError(double heading) {
  const double radians = heading * std::numbers::pi / 180.0;
  return 3.0 * std::sin(radians) + 1.5 * std::cos(2.0 * radians);
}

class CalibrationTurnsTest : public test::CalibrationFixture {
 protected:
  void SetUp() override {
    CalibrationFixture::SetUp();
    goodUhm();
  }
  void openCalibrationForm() {
    openCalibration();
    ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  }
  // The vessel turns at `rate` degrees a second for `seconds`. The uHM sends its heading, off
  // by `uhmError` of the true one, every 50 ms; the reference gyro a sentence 25 ms after each
  // frame, telling the heading of `referenceLateMs` before it arrives.
  template <typename UhmError>
  void turn(double rate, double seconds, UhmError uhmError) {
    for (double elapsed = 0; elapsed < seconds; elapsed += 0.05) {
      t.clock.monotonicMs = nowMs;
      t.state().frameArrivalMs = nowMs;
      t.state().heading = static_cast<float>(wrap360(heading + uhmError(heading)));
      takeCalibrationSample(*t.app);
      t.clock.monotonicMs = nowMs + 25;
      const double told = heading + rate * (0.025 - referenceLateMs / 1000.0);
      noteReferenceHeading(*t.app, static_cast<float>(std::round(wrap360(told) * 10) / 10));
      nowMs += 50;
      heading = wrap360(heading + rate * 0.05);
    }
  }
  void turn(double rate, double seconds) { turn(rate, seconds, compassError); }
  std::vector<std::string> statusLinesWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : t.statusLines()) {
      if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
  }
  // A uHM without error, its reference's latency set right: every bin holds its minimum, and
  // every sample of a bin is within a rounding of the bin itself.
  void expectEveryBinFilledAndTrue() {
    const CalibrationAcquisition& a = t.state().calibration;
    EXPECT_EQ(missingBins(a), 0);
    for (std::size_t bin = 0; bin < kCalibrationBins; bin += 45) {
      for (int i = 0; i < a.binCount[bin]; ++i) {
        double off = a.samples[static_cast<std::size_t>(i)][bin] - static_cast<double>(bin);
        if (off > 180) off -= 360;
        if (off < -180) off += 360;
        EXPECT_LT(std::fabs(off), 0.65) << bin;
      }
    }
  }
  std::filesystem::path preferencesFile() const { return t.home / "Configs" / "calibration.cfg"; }

  std::int64_t nowMs = 10000;
  double heading = 30.0;
  double referenceLateMs = 0;
};

// A reference 40 ms late, turned both ways twice: the acquisition tells the latency. Set to
// 40 ms, it is taken off the sentences and nothing is left to tell but that it is right.
TEST_F(CalibrationTurnsTest, TurnsBothWaysTellHowLateTheReferenceIs) {
  referenceLateMs = 40;
  const struct {
    int latencySetMs;
    const char* told;
  } cases[] = {
      {0, "; the reference appears 40 ms late (latency set: 0 ms; set 40 ms and calibrate again)"},
      {40, "; the reference appears 40 ms late"},
      {70,
       "; the reference appears 40 ms late (latency set: 70 ms; set 40 ms and calibrate again)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latencySetMs);
    t.app->calibrationPreferences.referenceLatencyMs = c.latencySetMs;
    startAcquisition(*t.app);
    turn(15.0, 48.0);
    turn(-15.0, 48.0);
    static_cast<void>(stopAcquisition(*t.app));
    const std::optional<double> residual = residualReferenceLatencyMs(t.state().calibration);
    ASSERT_TRUE(residual);
    EXPECT_NEAR(*residual, 40.0 - c.latencySetMs, 3.0);
    EXPECT_EQ(referenceLatencyText(t.state().calibration, c.latencySetMs), c.told);
  }
}

TEST_F(CalibrationTurnsTest, TurnsOneWayTellNoLatency) {
  referenceLateMs = 40;
  startAcquisition(*t.app);
  turn(15.0, 96.0);
  static_cast<void>(stopAcquisition(*t.app));
  EXPECT_EQ(missingBins(t.state().calibration), 0);
  EXPECT_FALSE(residualReferenceLatencyMs(t.state().calibration));
  EXPECT_EQ(referenceLatencyText(t.state().calibration, 0), "");
}

// The latency is taken off before the samples are filed: a late reference, set right, files
// each uHM heading under the degree the vessel was on when the frame came.
TEST_F(CalibrationTurnsTest, TheLatencySetIsTakenOffTheSentences) {
  referenceLateMs = 300;  // far later than a frame: the samples wait for it
  t.app->calibrationPreferences.referenceLatencyMs = 300;
  startAcquisition(*t.app);
  turn(15.0, 96.0, [](double) { return 0.0; });
  static_cast<void>(stopAcquisition(*t.app));
  expectEveryBinFilledAndTrue();
}

// A reference that tells its moment before the uHM (a negative latency): each frame's
// sentences came before it, and the sentences kept still bracket it.
TEST_F(CalibrationTurnsTest, ANegativeLatencyFillsEveryBin) {
  referenceLateMs = -100;
  t.app->calibrationPreferences.referenceLatencyMs = -100;
  startAcquisition(*t.app);
  turn(15.0, 96.0, [](double) { return 0.0; });
  static_cast<void>(stopAcquisition(*t.app));
  expectEveryBinFilledAndTrue();
}

// The verdict tells the latency against the one the samples were filed with, not the one set
// by the time of the build; and it never advises a latency the control cannot take.
TEST_F(CalibrationTurnsTest, TheVerdictJudgesTheLatencyTheSamplesWereFiledWith) {
  referenceLateMs = 40;
  startAcquisition(*t.app);
  turn(15.0, 48.0);
  turn(-15.0, 48.0);
  static_cast<void>(stopAcquisition(*t.app));
  t.app->calibrationPreferences.referenceLatencyMs = 40;  // set between Stop and Build
  const std::string told = judgeTable(LutTable{}, t.state().calibration).text;
  EXPECT_NE(told.find("; the reference appears 40 ms late (latency set: 0 ms; set 40 ms and "
                      "calibrate again)"),
            std::string::npos)
      << told;

  referenceLateMs = 1300;  // beyond the control's 1000 ms
  t.app->calibrationPreferences.referenceLatencyMs = 0;
  startAcquisition(*t.app);
  turn(15.0, 48.0);
  turn(-15.0, 48.0);
  static_cast<void>(stopAcquisition(*t.app));
  EXPECT_NE(referenceLatencyText(t.state().calibration, 0).find("; set 1000 ms and"),
            std::string::npos)
      << referenceLatencyText(t.state().calibration, 0);
}

TEST_F(CalibrationTurnsTest, TheLatencyIsKeptInItsFileAndADamagedOneIsSaid) {
  openCalibrationForm();
  EXPECT_EQ(t.kit.control(kHeadingCalForm, ReferenceLatencyUpDown)->position, 0);
  EXPECT_FALSE(std::filesystem::exists(preferencesFile()));  // nothing changed, nothing kept
  t.kit.change(kHeadingCalForm, ReferenceLatencyUpDown, 40);
  EXPECT_EQ(t.app->calibrationPreferences.referenceLatencyMs, 40);
  const std::optional<std::string> kept = readWholeFile(preferencesFile());
  ASSERT_TRUE(kept);
  EXPECT_NE(kept->find("\nreference-latency-ms = 40\n"), std::string::npos);

  t.kit.click(kHeadingCalForm, CalCloseButton);
  t.app->calibrationPreferences = {};
  openCalibrationForm();
  EXPECT_EQ(t.kit.control(kHeadingCalForm, ReferenceLatencyUpDown)->position, 40);
  EXPECT_EQ(t.app->calibrationPreferences.referenceLatencyMs, 40);

  t.kit.click(kHeadingCalForm, CalCloseButton);
  std::ofstream(preferencesFile()) << "reference-latency-ms = 40 ms\nlatency = 3\n";
  openCalibrationForm();
  EXPECT_EQ(t.app->calibrationPreferences.referenceLatencyMs, 0);
  EXPECT_EQ(statusLinesWith("calibration.cfg line 1: reference-latency-ms needs whole "
                            "milliseconds from -500 to 1000")
                .size(),
            1u);
  EXPECT_EQ(statusLinesWith("calibration.cfg line 2: only reference-latency-ms = N").size(), 1u);
  // Not while samples are being filed with it.
  t.kit.click(kHeadingCalForm, StartStopButton);
  EXPECT_FALSE(t.kit.control(kHeadingCalForm, ReferenceLatencyUpDown)->enabled);
}

// The table built from a clean acquisition, applied as the uHM applies it (the entry of the
// heading's nearest whole degree), puts every heading of the circle within a rounding of the
// truth, north included.
TEST_F(CalibrationTurnsTest, ATableBuiltFromTurnsCorrectsEveryHeading) {
  const auto thirdHarmonic = [](double h) {
    return compassError(h) - 0.5 * std::sin(3.0 * h * std::numbers::pi / 180.0);
  };
  openCalibrationForm();
  t.kit.click(kHeadingCalForm, StartStopButton);
  turn(15.0, 96.0, thirdHarmonic);
  t.kit.click(kHeadingCalForm, StartStopButton);
  t.kit.click(kHeadingCalForm, BuildTableButton);
  const LutTable& table = t.state().pcLut;
  ASSERT_EQ(table.valid, 1);
  double squares = 0;
  int count = 0;
  for (int tenth = 0; tenth < 3600; ++tenth) {
    const double truth = tenth / 10.0;
    const double raw = wrap360(truth + thirdHarmonic(truth));
    const auto entry = static_cast<std::size_t>(std::lround(raw) % 360);
    double error = std::fmod(raw + table.entries[entry] / 10.0 - truth + 540.0, 360.0) - 180.0;
    squares += error * error;
    ++count;
    EXPECT_LT(std::fabs(error), 0.3) << "at " << truth;
  }
  EXPECT_LT(std::sqrt(squares / count), 0.1);
}

// After the table, one more full turn with the uHM nearly right: the error left against the
// error before, and the swing ends by itself without touching the acquisition or the table.
TEST_F(CalibrationTurnsTest, AVerificationSwingReportsTheErrorLeftAgainstTheErrorBefore) {
  openCalibrationForm();
  t.kit.click(kHeadingCalForm, StartStopButton);
  turn(15.0, 96.0);
  t.kit.click(kHeadingCalForm, StartStopButton);
  t.kit.click(kHeadingCalForm, BuildTableButton);
  const LutTable table = t.state().pcLut;
  // Without a table in the uHM a swing verifies nothing new, and says so.
  t.kit.click(kHeadingCalForm, VerifyButton);
  turn(15.0, 25.0);
  ASSERT_EQ(t.state().verification.state, 2);
  const std::vector<std::string> untabled = statusLinesWith("Verification swing: error left");
  ASSERT_EQ(untabled.size(), 1u);
  EXPECT_NE(untabled[0].find("; no table was sent to the uHM since the acquisition"),
            std::string::npos)
      << untabled[0];
  EXPECT_EQ(untabled[0].find("before the table"), std::string::npos);

  t.kit.click(kHeadingCalForm, TableManagementButton);
  t.kit.click(kLutManagementForm, PcToRamButton);
  t.kit.click(kLutManagementForm, ManagementCloseButton);
  const CalibrationAcquisition acquired = t.state().calibration;
  t.kit.click(kHeadingCalForm, VerifyButton);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, VerifyButton), "Stop Verifying");
  EXPECT_FALSE(t.kit.control(kHeadingCalForm, StartStopButton)->enabled);
  const auto nearlyRight = [](double h) { return 0.1 * std::sin(h * std::numbers::pi / 90.0); };
  turn(15.0, 12.0, nearlyRight);
  EXPECT_EQ(t.state().verification.state, 1);  // half a turn
  turn(15.0, 13.0, nearlyRight);
  EXPECT_EQ(t.state().verification.state, 2);
  for (int tick = 0; tick < 7; ++tick)
    refreshCalibrationForm(*t.app);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, VerifyButton), "Verify Look-up Table");
  EXPECT_TRUE(t.kit.control(kHeadingCalForm, StartStopButton)->enabled);

  const std::vector<std::string> reports = statusLinesWith("Verification swing: error left");
  ASSERT_EQ(reports.size(), 2u);
  const std::vector<std::string> report = {reports[1]};
  double after = 9, largestAfter = 9, before = 0, largestBefore = 0;
  int degrees = 0;
  ASSERT_EQ(std::sscanf(report[0].c_str() + report[0].find("left"),
                        "left %lf deg RMS, largest %lf deg, over %d degrees; before the table %lf "
                        "deg RMS, largest %lf",
                        &after, &largestAfter, &degrees, &before, &largestBefore),
            5)
      << report[0];
  EXPECT_NEAR(after, 0.1 / std::sqrt(2.0), 0.03);
  EXPECT_LE(std::fabs(largestAfter), 0.15);
  EXPECT_GE(degrees, 300);  // a frame every 0.75 degrees lands on most of them
  // Before, as after, each sample against the reference of its own moment: the compass's error.
  EXPECT_NEAR(before, std::sqrt((9.0 + 2.25) / 2.0), 0.01) << report[0];
  EXPECT_NEAR(largestBefore, -4.5, 0.5);  // at 270
  EXPECT_EQ(t.state().calibration.binCount, acquired.binCount);
  EXPECT_EQ(t.state().pcLut.entries, table.entries);
}

// Stopped half-way, closed half-way: no figures, and nothing left running.
TEST_F(CalibrationTurnsTest, AVerificationSwingStoppedHalfWayReportsNothing) {
  openCalibrationForm();
  t.kit.click(kHeadingCalForm, VerifyButton);
  turn(-15.0, 12.0);
  t.kit.click(kHeadingCalForm, VerifyButton);
  EXPECT_EQ(t.state().verification.state, 0);
  EXPECT_EQ(statusLinesWith("Verification swing stopped before a full turn").size(), 1u);
  EXPECT_TRUE(t.kit.control(kHeadingCalForm, StartStopButton)->enabled);

  t.kit.click(kHeadingCalForm, VerifyButton);
  turn(-15.0, 12.0);
  t.kit.click(kHeadingCalForm, CalCloseButton);
  EXPECT_EQ(t.state().verification.state, 0);
  EXPECT_EQ(statusLinesWith("Verification swing stopped before a full turn").size(), 2u);
  EXPECT_TRUE(statusLinesWith("Verification swing: error left").empty());
}

}  // namespace
}  // namespace uhm
