// The Service History form through the fake kit: opened from System Setup over a history in
// memory, its devices and events listed newest first, an event's details, two calibrations
// compared, a past calibration's card and a device's history exported.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calibration/calibration_history.h"
#include "core/form_names.h"
#include "core/schedule.h"
#include "display/main_window_controls.h"
#include "fake_service_history.h"
#include "file_contents.h"
#include "maintenance/service_history_form_controls.h"
#include "setup/setup_form_controls.h"
#include "test_app.h"

namespace uhm {
namespace {

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kFirstDay = 1'766'059'200'000;  // 2025-12-18T12:00:00Z

// A calibration's record whose table is the deviation B sin c + E cos 2c, in degrees.
HistoryEvent calibrationEvent(std::int64_t ms, double b, double e) {
  LutTable table{};
  clearLutTable(table, "uHM calibration");
  table.valid = 1;
  for (std::size_t degree = 0; degree < table.entries.size(); ++degree) {
    const double c = static_cast<double>(degree) * M_PI / 180.0;
    table.entries[degree] =
        static_cast<std::int16_t>(std::lround(10.0 * (b * std::sin(c) + e * std::cos(2 * c))));
  }
  return {ms, "calibration", "Calibration",
          R"({"verdict":{"warnings":["a warning of then"]},"table":)" + tableJson(table) + "}"};
}

class ServiceHistoryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const HistoryDevice urt{"uRT", "2345", "COM1=/dev/ttyUSB0"};
    const HistoryDevice uhm{"uHM", "1177", "COM2=/dev/ttyUSB1"};
    history.recorded = {
        {uhm, calibrationEvent(kFirstDay, 3.0, 1.0)},
        {urt,
         {kFirstDay + 1000, "parameterSent", "Sent latitude -12.3 deg (was 60.0 deg)",
          R"({"parameter":"latitude","value":-12.3,"replaced":60.0})"}},
        {uhm, {kFirstDay + 2000, "linkSession", "Link 10 s", R"({"frames":100})"}},
        {uhm, calibrationEvent(kFirstDay + 365 * kDay, 4.0, 1.0)},
    };
    t.app->history = &history;
    t.start();
    t.kit.click(kMainForm, SetupButton);
  }
  void open() {
    t.kit.change(kSetupForm, ToolsChoice, ServiceHistoryEntry);
    ASSERT_TRUE(t.kit.formExists(kServiceHistoryForm));
  }
  const std::vector<std::string>& lines(int id) { return t.kit.lines(kServiceHistoryForm, id); }
  std::string text(int id) { return t.kit.text(kServiceHistoryForm, id); }
  void choose(int list, int row) { t.kit.change(kServiceHistoryForm, list, row); }
  void click(int id) { t.kit.click(kServiceHistoryForm, id); }
  // The colours of the polylines drawn on the comparison canvas since the last clear.
  std::vector<int> curves() {
    std::vector<int> colours;
    for (const test::CanvasDraw& draw : t.kit.draws) {
      if (draw.canvas != HistoryCompareCanvas) continue;
      if (draw.picture == "clear") colours.clear();
      if (draw.picture == "polyline") colours.push_back(draw.colour);
    }
    return colours;
  }

  test::FakeServiceHistory history;
  test::TestApp t;
};

TEST_F(ServiceHistoryFormTest,
       DevicesAndTheirEventsAreListedNewestFirstWithTheChosenEventsDetails) {
  open();
  EXPECT_EQ(lines(HistoryDevicesList),
            (std::vector<std::string>{"uHM 1177 (COM2=/dev/ttyUSB1)|2026-12-18 12:00:00|3",
                                      "uRT 2345 (COM1=/dev/ttyUSB0)|2025-12-18 12:00:01|1"}));
  EXPECT_EQ(
      lines(HistoryEventsList),
      (std::vector<std::string>{"2026-12-18 12:00:00|Calibration", "2025-12-18 12:00:02|Link 10 s",
                                "2025-12-18 12:00:00|Calibration"}));
  choose(HistoryDevicesList, 1);
  ASSERT_EQ(lines(HistoryEventsList).size(), 1u);
  choose(HistoryEventsList, 0);
  EXPECT_EQ(lines(HistoryDetailsList),
            (std::vector<std::string>{"parameterSent at 2025-12-18 12:00:01 UTC",
                                      "parameter: latitude", "value: -12.3", "replaced: 60"}));
  EXPECT_TRUE(curves().empty());  // not a calibration
}

// Events written while the form is open (a session brought up to date, another program's
// calibration) show within two seconds; the device and event chosen stay chosen.
TEST_F(ServiceHistoryFormTest, EventsWrittenWhileItIsOpenShowAndTheChoiceStays) {
  open();
  choose(HistoryDevicesList, 1);  // uRT 2345
  choose(HistoryEventsList, 0);
  const auto waitMs = [&](std::int64_t ms) {
    for (std::int64_t waited = 0; waited < ms; waited += 46) {
      t.clock.monotonicMs += 46;
      t.kit.tick(kDisplayTimer);
    }
  };
  waitMs(3000);  // nothing new: the choice as it was
  EXPECT_EQ(t.kit.selection(kServiceHistoryForm, HistoryEventsList), 0);

  const HistoryDevice urt{"uRT", "2345", "COM1=/dev/ttyUSB0"};
  history.recorded.push_back(
      {urt, {kFirstDay + 3 * kDay, "linkSession", "Link 5 min", R"({"frames":3000})"}});
  history.recorded.push_back(
      {{"uMK", "3456", "COM3"},
       {kFirstDay + 4 * kDay, "magCalibration", "Magnetic calibration started", "{}"}});
  waitMs(2100);
  ASSERT_EQ(lines(HistoryDevicesList).size(), 3u);
  EXPECT_EQ(lines(HistoryDevicesList)[1].substr(0, 8), "uMK 3456");  // seen after the uRT
  EXPECT_EQ(lines(HistoryDevicesList)[2].substr(0, 8), "uRT 2345");
  EXPECT_EQ(t.kit.selection(kServiceHistoryForm, HistoryDevicesList), 2);
  ASSERT_EQ(lines(HistoryEventsList).size(), 2u);
  EXPECT_EQ(lines(HistoryEventsList)[0], "2025-12-21 12:00:00|Link 5 min");
  EXPECT_EQ(t.kit.selection(kServiceHistoryForm, HistoryEventsList), 1);  // the same event
  EXPECT_EQ(lines(HistoryDetailsList).front(), "parameterSent at 2025-12-18 12:00:01 UTC");
  EXPECT_EQ(text(HistoryStatusLabel).substr(0, 10), "3 devices ");
}

TEST_F(ServiceHistoryFormTest, TwoCalibrationsAreComparedOnOneCanvasWithWhatChanged) {
  open();
  choose(HistoryEventsList, 2);  // last year's
  EXPECT_EQ(curves(), std::vector<int>{11});
  EXPECT_TRUE(t.kit.lines(kServiceHistoryForm, HistoryDetailsList).size() > 3);
  EXPECT_EQ(lines(HistoryDetailsList)[1], "verdict.warnings: a warning of then");
  EXPECT_EQ(lines(HistoryDetailsList)[4], "table.tenths: 360 values");
  click(HistoryCompareButton);
  choose(HistoryEventsList, 0);  // this year's
  EXPECT_EQ(curves(), (std::vector<int>{14, 11, 12}));
  EXPECT_EQ(text(HistoryFirstLabel).substr(0, 48),
            "Kept: 2025-12-18 12:00:00 calibration  A +0.00  ");
  EXPECT_NE(text(HistorySecondLabel).find("B +4.00"), std::string::npos)
      << text(HistorySecondLabel);
  // B moved by a degree; the tables, rounded to tenths, by a degree near east.
  const std::string change = text(HistoryChangeLabel);
  EXPECT_EQ(change.rfind("Change: A +0.00  B +1.0", 0), 0u) << change;
  EXPECT_NE(change.find("C +0.00  D +0.00  E +0.00; the tables differ by up to +1.0 deg (at 0"),
            std::string::npos)
      << change;
  // Keeping anything but a calibration is refused and keeps the one kept.
  choose(HistoryEventsList, 1);
  click(HistoryCompareButton);
  EXPECT_EQ(text(HistoryStatusLabel),
            "Choose a calibration, or another event with a table, first.");
  EXPECT_EQ(curves(), std::vector<int>{14});
}

std::optional<DeviationCard> cardWritten;
bool keepCard(const DeviationCard& card, const std::string&, std::string&) {
  cardWritten = card;
  return true;
}

TEST_F(ServiceHistoryFormTest, ARecordedTablesCardIsWrittenWithItsOwnTableAndWarnings) {
  cardWritten.reset();
  t.app->writeDeviationCard = keepCard;
  open();
  choose(HistoryEventsList, 2);
  t.kit.dialogAnswers.push_back(std::nullopt);  // cancelled: nothing written, nothing said
  click(HistoryCardButton);
  EXPECT_EQ(t.kit.dialogs.back().startName, "uHM-1177-card.pdf");
  EXPECT_EQ(text(HistoryStatusLabel).find("Deviation card"), std::string::npos);
  t.kit.dialogAnswers.push_back("/tmp/card");
  click(HistoryCardButton);
  EXPECT_EQ(text(HistoryStatusLabel), "Deviation card written to /tmp/card.pdf");
  ASSERT_TRUE(cardWritten);
  EXPECT_NE(cardWritten->serial.find("1177"), std::string::npos) << cardWritten->serial;
  // Its warnings of then, as the card written then put them.
  EXPECT_EQ(cardWritten->warnings, std::vector<std::string>{"WARNING: a warning of then"});
  EXPECT_NEAR(cardWritten->table[90], 3.0 - 1.0, 0.05);  // last year's B, not this year's
  // A history whose serial is not a number (another program's, a damaged one) still prints.
  cardWritten.reset();
  history.recorded[0].first.serial = "12x";
  history.recorded[3].first.serial = "12x";
  t.app->kit.unloadForm(kServiceHistoryForm);
  open();
  choose(HistoryEventsList, 0);
  t.kit.dialogAnswers.push_back("/tmp/card2.pdf");
  click(HistoryCardButton);
  ASSERT_TRUE(cardWritten);
  EXPECT_NE(cardWritten->serial.find("unknown"), std::string::npos) << cardWritten->serial;
}

TEST_F(ServiceHistoryFormTest, ADevicesHistoryIsExportedAsJsonAndCsv) {
  open();
  const std::filesystem::path json = t.home / "export.json";
  const std::filesystem::path csv = t.home / "export.csv";
  t.kit.dialogAnswers.push_back(json.string());
  click(HistoryJsonButton);
  EXPECT_EQ(text(HistoryStatusLabel), "3 events written to " + json.string());
  const std::string written = test::fileContents(json);
  EXPECT_EQ(written.rfind(R"({"format":"uhmnav-service-history","version":1,)", 0), 0u);
  EXPECT_NE(written.find(R"("serial":"1177")"), std::string::npos);
  t.kit.dialogAnswers.push_back(csv.string());
  click(HistoryCsvButton);
  EXPECT_EQ(test::fileContents(csv).rfind("time,kind,summary,details\r\n", 0), 0u);
  // A folder that cannot be written is said, not reported as written.
  t.kit.dialogAnswers.push_back((t.home / "no such folder" / "x.json").string());
  click(HistoryJsonButton);
  EXPECT_EQ(text(HistoryStatusLabel).rfind("The history could not be written to ", 0), 0u);
}

TEST(ServiceHistoryFormOpeningTest, WithoutAHistoryABoxSaysWhyAndNoFormOpens) {
  test::TestApp t;
  t.app->historyNotice = "Service history off for this run: read-only";
  t.start();
  t.kit.click(kMainForm, SetupButton);
  t.kit.change(kSetupForm, ToolsChoice, ServiceHistoryEntry);
  EXPECT_FALSE(t.kit.formExists(kServiceHistoryForm));
  ASSERT_FALSE(t.kit.boxes.empty());
  EXPECT_EQ(t.kit.boxes.back().text, "Service history off for this run: read-only");
}

}  // namespace
}  // namespace uhm
