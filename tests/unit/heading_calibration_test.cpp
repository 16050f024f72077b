// The uHM calibration: the reference read from the output port, samples filed by reference
// bin, Start and Stop with their boxes, and the form's opening and closing.
#include "calibration/heading_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>

#include "app/shutdown.h"
#include "app/startup.h"
#include "calibration/calibration_form_controls.h"
#include "calibration_fixture.h"
#include "core/form_names.h"
#include "display/main_window_controls.h"
#include "frames.h"
#include "protocol/frame_types.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

class HeadingCalibrationTest : public test::CalibrationFixture {
 protected:
  void reference(const std::string& text) {
    t.ports.feed(PortSlot::Output,
                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    readReferenceHeading(*t.app);
  }
  // A reference sentence and a uHM frame arriving in the same receive tick.
  void sample(float referenceHeading, float uhmHeading) {
    noteReferenceHeading(*t.app, referenceHeading);
    t.state().heading = uhmHeading;
    takeCalibrationSample(*t.app);
  }
  const CalibrationAcquisition& acquisition() { return t.state().calibration; }
  // What a SIGTERM runs: the main window is disabled while the setup form is open.
  void shutdownWithSignal() { shutdown(*t.app); }
  std::vector<std::pair<int, int>> calibrationModeCommands() {
    std::vector<std::pair<int, int>> sent;
    for (const auto& frame : t.ports.sensor().writes) {
      if (frame[3] == 48) sent.emplace_back(frame[3], frame[4]);
    }
    return sent;
  }
};

TEST_F(HeadingCalibrationTest, ReferenceSentencesAreReadByteByByte) {
  reference("$HEHDT,123.4,T*2B\r\n");
  EXPECT_EQ(t.state().referenceHeading.valid, 1);
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 123.4f);
  EXPECT_EQ(t.state().referenceHeading.age, 0);
  reference("$HEHDT,5.2,T*28\n");  // a short field stops at the comma
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 5.2f);
  reference("$HEHDT,27");  // half a sentence waits for the rest
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 5.2f);
  reference("0.5,T*2F\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 270.5f);
  reference("$GPHDT,100.0,T*00\r\n");  // another talker: ignored
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 270.5f);
  // A sentence longer than 100 bytes is dropped before its line end comes.
  reference("$HEHDT,001.0," + std::string(95, 'x') + "\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 270.5f);
  reference("$HEHDT,002.0,T\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 2.0f);
}

// A gyro that is still settling sends empty fields; a damaged line may carry anything. None of
// it is a heading: the last good reference stays, and ages out as it would without a sentence.
TEST_F(HeadingCalibrationTest, ReferenceWithoutAHeadingOrWithABadChecksumIsNotTaken) {
  reference("$HEHDT,042.0,T\r\n");
  ASSERT_FLOAT_EQ(t.state().referenceHeading.heading, 42.0f);
  t.state().referenceHeading.age = 3;
  const char* refused[] = {
      "$HEHDT,,T*01",  // an empty field, its checksum right
      "$HEHDT,1e999,T",    "$HEHDT,1e2,T",     "$HEHDT,-0.5,T",     "$HEHDT,360.0,T",
      "$HEHDT,nan,T",      "$HEHDT,inf,T",     "$HEHDT,0x10,T",     "$HEHDT,.,T",
      "$HEHDT,1.2.3,T",    "$HEHDT,12 3,T",
      "$HEHDT,123.4,T*2C",  // checksum of another sentence
      "$HEHDT,123.4,T*",   "$HEHDT,123.4,T*2", "$HEHDT,123.4,T*ZZ",
  };
  for (const char* sentence : refused) {
    const std::string line = sentence;
    reference(line + "\r\n");
    EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 42.0f) << line;
    EXPECT_EQ(t.state().referenceHeading.age, 3) << line;
  }
  // A right checksum in either case of hex digits, and a field at either end of the range.
  reference("$HEHDT,359.99,T\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 359.99f);
  reference("$HEHDT,0,T\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 0.0f);
  reference("$HEHDT,123.4,T*2b\r\n");
  EXPECT_FLOAT_EQ(t.state().referenceHeading.heading, 123.4f);
  EXPECT_EQ(t.state().referenceHeading.age, 0);
}

TEST_F(HeadingCalibrationTest, SamplesGoToTheBinOfTheReferenceAndFullBinsRollOver) {
  goodUhm();
  startAcquisition(*t.app);
  sample(359.6f, 359.0f);
  sample(-0.2f, 359.5f);
  EXPECT_EQ(acquisition().binCount[0], 2);
  sample(10.5f, 11.0f);  // half to even: bin 10
  EXPECT_EQ(acquisition().binCount[10], 1);
  for (int i = 0; i < 50; ++i)
    sample(20.0f, static_cast<float>(i));
  EXPECT_EQ(acquisition().binCount[20], 50);
  sample(20.0f, 99.0f);  // the 51st replaces the first
  EXPECT_EQ(acquisition().binCount[20], 50);
  EXPECT_FLOAT_EQ(acquisition().samples[0][20], 99.0f);
  EXPECT_FLOAT_EQ(acquisition().samples[1][20], 1.0f);
  // No reference, no sample.
  t.state().referenceHeading.valid = 0;
  takeCalibrationSample(*t.app);
  EXPECT_EQ(acquisition().binCount[20], 50);
}

// The reference between two sentences, interpolated to a moment, across north too.
TEST(ReferenceAtTest, InterpolatesBetweenTheTwoSentencesAroundAMoment) {
  ReferenceHeading reference;
  reference.valid = 1;
  reference.stamped = {StampedHeading{358.0f, 1000}, StampedHeading{2.0f, 1100}};
  reference.stampedCount = 2;
  const struct {
    std::int64_t ms;
    std::optional<float> heading;
  } cases[] = {{1000, 358.0f}, {1025, 359.0f}, {1050, 0.0f},       {1075, 1.0f},
               {1100, 2.0f},   {1101, {}},     {999, std::nullopt}};
  for (const auto& c : cases) {
    const std::optional<float> at = referenceAt(reference, c.ms);
    ASSERT_EQ(at.has_value(), c.heading.has_value()) << c.ms;
    if (at) {
      EXPECT_NEAR(*at, *c.heading, 1e-4) << c.ms;
    }
  }
  reference.stamped = {StampedHeading{40.0f, 1100}, StampedHeading{30.0f, 1200}};  // backwards
  EXPECT_NEAR(*referenceAt(reference, 1150), 35.0f, 1e-4);
  // Sentences kept for longer than two: the pair around the moment is found.
  reference.stamped = {StampedHeading{10.0f, 1000}, StampedHeading{11.0f, 1050},
                       StampedHeading{12.0f, 1100}, StampedHeading{13.0f, 1150}};
  reference.stampedCount = 4;
  EXPECT_NEAR(*referenceAt(reference, 1025), 10.5f, 1e-4);
  EXPECT_NEAR(*referenceAt(reference, 1125), 12.5f, 1e-4);
  // A dropout between two sentences: no guess across it.
  reference.stamped = {StampedHeading{10.0f, 1000}, StampedHeading{40.0f, 1600}};
  reference.stampedCount = 2;
  EXPECT_FALSE(referenceAt(reference, 1300));
  EXPECT_FALSE(referenceAt(reference, 1100));  // 100 ms after one, 500 before the other
  reference.stamped = {StampedHeading{30.0f, 1200}};
  reference.stampedCount = 1;  // only one
  EXPECT_EQ(referenceAt(reference, 1200), 30.0f);
  EXPECT_FALSE(referenceAt(reference, 1150));
  reference.valid = 0;
  EXPECT_FALSE(referenceAt(reference, 1200));
}

// A frame waits for the sentence after it and is filed under the reference of its own
// arrival, not under the last sentence before it; a frame still without one 200 ms on is
// not taken.
TEST_F(HeadingCalibrationTest, AFrameIsFiledUnderTheReferenceOfItsOwnArrival) {
  goodUhm();
  startAcquisition(*t.app);
  const auto frame = [&](std::int64_t ms, float uhm) {
    t.clock.monotonicMs = ms;
    t.state().frameArrivalMs = ms;
    t.state().heading = uhm;
    takeCalibrationSample(*t.app);
  };
  const auto sentence = [&](std::int64_t ms, float heading) {
    t.clock.monotonicMs = ms;
    noteReferenceHeading(*t.app, heading);
  };
  sentence(1000, 10.0f);
  frame(1040, 10.9f);  // turning at 60 deg/s: the reference at 1040 is 12.4
  EXPECT_EQ(acquisition().binCount[10], 0);
  EXPECT_EQ(acquisition().binCount[12], 0);  // waiting for the next sentence
  sentence(1100, 16.0f);
  EXPECT_EQ(acquisition().binCount[12], 1);
  EXPECT_EQ(acquisition().binCount[10], 0);  // not the sentence before it

  sentence(1140, 20.0f);
  frame(1150, 20.0f);
  frame(1380, 21.0f);  // the first has waited too long by now
  sentence(1390, 22.0f);
  EXPECT_EQ(acquisition().samplesTaken, 2);  // 1150 dropped, 1380 taken
  EXPECT_EQ(acquisition().binCount[22], 1);
  EXPECT_EQ(acquisition().binCount[19], 0);
  // Sentences that stop: the reference ages out, and a frame waits for nothing.
  for (int second = 0; second < 5; ++second)
    ageReferenceHeading(*t.app);
  frame(1400, 23.0f);
  sentence(1450, 24.0f);  // the first sentence after the silence brackets nothing before it
  EXPECT_EQ(acquisition().samplesTaken, 2);
}

// Only frames that carry the uHM's heading are samples: an EEPROM page or a table record read
// during an acquisition would file the last heading at its own, later arrival.
TEST_F(HeadingCalibrationTest, OnlyFramesWithAHeadingAreSamples) {
  goodUhm();
  startAcquisition(*t.app);
  t.ports.feedSensor(test::makeFrame(kEepromSystem, {}));
  t.ticks(kReceiveTimer, 1);
  goodUhm();
  EXPECT_EQ(t.state().pendingSamples.count, 0u);
  t.ports.feedSensor(test::makeFrame(kUhmStandardData, {0x10, 0x27}));
  t.ticks(kReceiveTimer, 1);
  EXPECT_EQ(t.state().pendingSamples.count, 1u);
}

// F9 dims the screen from the calibration form, the main window disabled behind Setup, and
// the calibration goes on; its progress is drawn again whole in the new palette, bars and all.
TEST_F(HeadingCalibrationTest, ThePaletteStepsFromTheCalibrationAndTheBarsAreDrawnAgain) {
  openCalibration();
  ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  t.kit.click(kHeadingCalForm, StartStopButton);
  sample(40.0f, 41.0f);
  sample(40.0f, 41.0f);
  ASSERT_EQ(acquisition().binCount[40], 2);
  t.kit.draws.clear();
  t.kit.pressFunctionKey(kHeadingCalForm, 9);
  EXPECT_EQ(t.kit.displayPalette, DisplayPalette::Dusk);
  EXPECT_TRUE(t.kit.formExists(kHeadingCalForm));
  EXPECT_EQ(acquisition().state, 1);
  refreshCalibrationForm(*t.app);
  const bool barDrawn = std::any_of(t.kit.draws.begin(), t.kit.draws.end(), [](const auto& d) {
    // The bin filled last: a yellow bar of two samples from the base line (two thirds of the
    // way to the minimum's half of the canvas).
    return d.canvas == ProgressCanvas && d.picture == "line" && d.x == 40 && d.y == 100 &&
           d.height == -33 && d.colour == 14;
  });
  EXPECT_TRUE(barDrawn);
}

TEST_F(HeadingCalibrationTest, StopTellsWhetherEveryBinHasItsMinimum) {
  openCalibration();
  ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  t.kit.click(kHeadingCalForm, StartStopButton);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, StartStopButton), "Stop Calibration");
  for (int bin = 0; bin < 360; ++bin) {
    for (int i = 0; i < (bin == 200 ? 2 : 3); ++i)
      sample(static_cast<float>(bin), static_cast<float>(bin));
  }
  EXPECT_EQ(t.kit.text(kHeadingCalForm, CalStatusLabel).substr(0, 9), "FOG=359  ");
  t.kit.click(kHeadingCalForm, StartStopButton);
  ASSERT_FALSE(t.kit.boxes.empty());
  EXPECT_EQ(t.kit.boxes.back().title, "Insuffiicent Data!");
  EXPECT_FALSE(t.kit.control(kHeadingCalForm, BuildTableButton)->enabled);

  t.kit.click(kHeadingCalForm, StartStopButton);  // again, every bin 3 times
  for (int bin = 0; bin < 360; ++bin) {
    for (int i = 0; i < 3; ++i)
      sample(static_cast<float>(bin), static_cast<float>(bin));
  }
  t.kit.click(kHeadingCalForm, StartStopButton);
  EXPECT_EQ(t.kit.boxes.back().title, "Data Acquisition Completed");
  EXPECT_TRUE(t.kit.control(kHeadingCalForm, BuildTableButton)->enabled);
  t.kit.click(kHeadingCalForm, BuildTableButton);
  EXPECT_EQ(t.state().pcLut.valid, 1);
  EXPECT_EQ(t.state().pcLut.entries[123], 0);  // a perfect sensor
  // A new start disables Build again and empties the PC table.
  t.kit.click(kHeadingCalForm, StartStopButton);
  EXPECT_FALSE(t.kit.control(kHeadingCalForm, BuildTableButton)->enabled);
  EXPECT_EQ(t.state().pcLut.valid, 0);
  t.state().calibration.liveTick = 0;
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, PcTableLabel), "No LUT Loaded!");
  EXPECT_EQ(calibrationModeCommands(),
            (std::vector<std::pair<int, int>>{{48, 1}, {48, 0}, {48, 1}, {48, 0}, {48, 1}}));
}

TEST_F(HeadingCalibrationTest, OpeningTakesTheOutputPortForTheReference) {
  ASSERT_TRUE(t.state().outputActive);
  openCalibration();
  ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  EXPECT_EQ(t.kit.form(kHeadingCalForm)->parent, "NAVSETUP");
  EXPECT_FALSE(t.state().outputActive);
  EXPECT_TRUE(t.state().calibrationPortActive);
  EXPECT_EQ(t.state().outputPortState, PortState::Open);
  EXPECT_EQ(t.ports.output().line.baud, 19200);
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), " ** In Use for uHM Calibration ** ");
  EXPECT_EQ(t.statusLines().back(), "12:34:56 COM3 opened OK for CAL");
  EXPECT_FALSE(t.kit.control(kHeadingCalForm, BuildTableButton)->enabled);
}

// A compass with a known deviation: the build reports the five coefficients that made it, and
// the canvas draws the fitted curve (yellow) beside the table's.
TEST_F(HeadingCalibrationTest, TheBuildReportsTheDeviationModelAndDrawsItsCurve) {
  const auto deviation = [](double c) {
    const double radians = c * std::numbers::pi / 180.0;
    return 1.5 * std::sin(radians) + 0.8 * std::cos(2.0 * radians);
  };
  openCalibration();
  t.kit.click(kHeadingCalForm, StartStopButton);
  for (int step = 0; step < 3600; ++step) {
    const double uhm = step / 10.0;
    double reference = uhm + deviation(uhm);
    if (reference >= 360.0) reference -= 360.0;
    if (reference < 0.0) reference += 360.0;
    sample(static_cast<float>(reference), static_cast<float>(uhm));
  }
  t.kit.click(kHeadingCalForm, StartStopButton);
  // Every bin has what the table needs: its bar as last drawn at least half the canvas, green
  // (the one filled last yellow).
  std::map<int, std::pair<int, int>> lastBar;  // bin: height, colour
  for (const auto& d : t.kit.draws) {
    if (d.canvas == ProgressCanvas && d.picture == "line" && d.y == 100) {
      lastBar[d.x] = {d.height, d.colour};
    }
  }
  int barsDone = 0;
  for (const auto& [bin, bar] : lastBar)
    barsDone += bar.first <= -50 && (bar.second == 2 || bar.second == 10 || bar.second == 14);
  EXPECT_EQ(barsDone, 360);
  t.kit.click(kHeadingCalForm, BuildTableButton);
  ASSERT_EQ(t.state().pcLut.valid, 1);
  // The verdict stands in the form's own status line, not only in the panel's list.
  EXPECT_EQ(t.kit.text(kHeadingCalForm, CalStatusLabel).rfind("LUT built: largest correction", 0),
            0u)
      << t.kit.text(kHeadingCalForm, CalStatusLabel);

  const std::vector<std::string> lines = t.statusLines();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Deviation coefficients:") != std::string::npos;
  });
  ASSERT_NE(line, lines.end());
  double a = 9, b = 9, c = 9, d = 9, e = 9, residual = 9;
  ASSERT_EQ(
      std::sscanf(line->c_str() + line->find("A="),
                  "A=%lf B=%lf C=%lf D=%lf E=%lf (fit residual %lf", &a, &b, &c, &d, &e, &residual),
      6)
      << *line;
  EXPECT_NEAR(a, 0.0, 0.05);
  EXPECT_NEAR(b, 1.5, 0.05);
  EXPECT_NEAR(c, 0.0, 0.05);
  EXPECT_NEAR(d, 0.0, 0.05);
  EXPECT_NEAR(e, 0.8, 0.05);
  EXPECT_LT(residual, 0.1);

  const auto fitted = std::find_if(t.kit.draws.rbegin(), t.kit.draws.rend(), [](const auto& draw) {
    return draw.form == kHeadingCalForm && draw.canvas == TablesCanvas &&
           draw.picture == "polyline" && draw.colour == 14;
  });
  ASSERT_NE(fitted, t.kit.draws.rend());
  ASSERT_EQ(fitted->points.size(), 360u);
  EXPECT_NEAR(fitted->points[90].y, 125 - 0.4 * 10 * deviation(90), 1.0);  // 0.7 deg up
  EXPECT_NEAR(fitted->points[0].y, 125 - 0.4 * 10 * deviation(0), 1.0);
}

// A new acquisition empties the PC table: the canvas is painted blank and shown so, rather than
// keeping the old curves on the screen under a "No LUT Loaded!" label.
TEST_F(HeadingCalibrationTest, StartingAnAcquisitionClearsTheTablesOnTheScreen) {
  openCalibration();
  t.state().pcLut.valid = 1;
  t.state().pcLut.entries.fill(25);
  for (int tick = 0; tick < 7; ++tick)
    refreshCalibrationForm(*t.app);
  t.kit.click(kHeadingCalForm, StartStopButton);
  ASSERT_EQ(t.state().pcLut.valid, 0);
  t.kit.draws.clear();
  t.kit.refreshes.clear();
  for (int tick = 0; tick < 7; ++tick)
    refreshCalibrationForm(*t.app);
  const auto onTables = [](const auto& draw) {
    return draw.form == kHeadingCalForm && draw.canvas == TablesCanvas;
  };
  EXPECT_EQ(std::count_if(t.kit.draws.begin(), t.kit.draws.end(),
                          [&](const auto& draw) { return onTables(draw) && draw.colour >= 0; }),
            0);
  EXPECT_NE(std::find(t.kit.refreshes.begin(), t.kit.refreshes.end(),
                      std::pair<std::string, int>(std::string(kHeadingCalForm), TablesCanvas)),
            t.kit.refreshes.end());
  EXPECT_EQ(t.kit.text(kHeadingCalForm, PcTableLabel), "No LUT Loaded!");
}

// While the reference comes in on the output port, nothing on System Setup may send into it or
// take the port away; closing the calibration gives the controls back.
TEST_F(HeadingCalibrationTest, TheOutputControlsAreLockedWhileTheCalibrationHoldsThePort) {
  const int outputControls[] = {OutputPortChoice,   OutputBaudChoice, LineN81Option,
                                LineO82Option,      LineE71Option,    EnableOutputButton,
                                DisableOutputButton};
  openCalibration();
  ASSERT_TRUE(t.kit.formExists(kHeadingCalForm));
  for (const int id : outputControls)
    EXPECT_FALSE(t.kit.control(kSetupForm, id)->enabled) << id;
  EXPECT_TRUE(t.kit.control(kSetupForm, OutputFormatChoice)->enabled);
  t.kit.click(kHeadingCalForm, CalCloseButton);
  t.kit.tick(kDisplayTimer);  // the setup form shows the state on its refresh
  for (const int id : outputControls)
    EXPECT_TRUE(t.kit.control(kSetupForm, id)->enabled) << id;
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), " ** Output disabled  ** ");
}

TEST_F(HeadingCalibrationTest, APortThatWillNotOpenKeepsTheFormShut) {
  goodUhm();
  t.kit.click(kMainForm, SetupButton);
  t.ports.output().failNextOpen = true;
  t.kit.click(kSetupForm, CalibrateUhmButton);
  EXPECT_FALSE(t.kit.formExists(kHeadingCalForm));
  EXPECT_EQ(t.state().outputPortState, PortState::OpenFailed);
  ASSERT_FALSE(t.kit.boxes.empty());
  EXPECT_EQ(t.kit.boxes.back().title, "Calibration COM port open failed!");
  EXPECT_EQ(t.statusLines().back(), "12:34:56 COM3 open Failed!");
  EXPECT_TRUE(t.kit.control(kSetupForm, EnableOutputButton)->enabled);  // nothing holds it
}

// Mended: closing the form while acquiring used to leave the uHM in calibration mode.
TEST_F(HeadingCalibrationTest, ClosingWhileAcquiringTakesTheUhmOutOfCalibrationMode) {
  openCalibration();
  t.kit.click(kHeadingCalForm, StartStopButton);
  t.kit.click(kHeadingCalForm, CalCloseButton);
  EXPECT_FALSE(t.kit.formExists(kHeadingCalForm));
  EXPECT_EQ(acquisition().state, 2);
  EXPECT_EQ(calibrationModeCommands(), (std::vector<std::pair<int, int>>{{48, 1}, {48, 0}}));
  EXPECT_FALSE(t.state().calibrationPortActive);
  EXPECT_EQ(t.state().outputPortState, PortState::Closed);
  EXPECT_FALSE(t.state().outputActive);
  t.kit.tick(kDisplayTimer);  // the setup form shows the state on its refresh
  EXPECT_EQ(t.kit.text(kSetupForm, OutputLiveText), " ** Output disabled  ** ");
}

// The System Setup form's own Close takes the calibration form along, and that form tidies up
// as if it had been closed itself; so does a shutdown.
TEST_F(HeadingCalibrationTest, ClosingTheSetupFormOrTheProgramEndsTheCalibrationToo) {
  openCalibration();
  t.kit.click(kHeadingCalForm, StartStopButton);
  t.kit.click(kSetupForm, CloseWindowButton);
  EXPECT_FALSE(t.kit.formExists(kHeadingCalForm));
  EXPECT_FALSE(t.kit.formExists(kSetupForm));
  EXPECT_EQ(acquisition().state, 2);
  EXPECT_FALSE(t.state().calibrationPortActive);
  EXPECT_EQ(calibrationModeCommands(), (std::vector<std::pair<int, int>>{{48, 1}, {48, 0}}));

  openCalibration();
  t.kit.click(kHeadingCalForm, StartStopButton);
  shutdownWithSignal();
  EXPECT_EQ(calibrationModeCommands(),
            (std::vector<std::pair<int, int>>{{48, 1}, {48, 0}, {48, 1}, {48, 0}}));
}

TEST_F(HeadingCalibrationTest, LiveLabelsShowWhatIsKnown) {
  openCalibration();
  t.state().heading = 12.34f;
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, LiveUhmLabel), "012.3");
  EXPECT_EQ(t.kit.text(kHeadingCalForm, LiveReferenceLabel), "????");
  EXPECT_EQ(t.kit.control(kHeadingCalForm, LiveReferenceLabel)->foreground, 12);
  reference("$HEHDT,045.6,T\r\n");
  t.kit.tick(kDisplayTimer);
  EXPECT_EQ(t.kit.text(kHeadingCalForm, LiveReferenceLabel), "045.6");
  // The turn rate, red beyond a sound calibration's 10 deg/s.
  for (const auto& [rate, text, colour] :
       {std::tuple{6.04, "+6.0", 15}, std::tuple{-12.5, "-12.5", 12}}) {
    t.state().turnRate.degreesPerSecond = rate;
    t.kit.tick(kDisplayTimer);
    EXPECT_EQ(t.kit.text(kHeadingCalForm, TurnRateLabel), text);
    EXPECT_EQ(t.kit.control(kHeadingCalForm, TurnRateLabel)->foreground, colour);
  }
}

}  // namespace
}  // namespace uhm
