// The service history's records read back for people: an event's details as lines, a table
// it holds with its coefficients, and what changed between two tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "deviation/deviation_model.h"
#include "platform/service_history.h"
#include "protocol/lut_table.h"

namespace uhm {

// "acquisition.samples: 7214", one line per value, nested names joined with dots; an array of
// numbers longer than six is told by its length ("table.tenths: 360 values"). A record that is
// not sound JSON is shown as it is stored.
std::vector<std::string> historyDetailLines(const std::string& details);

// A correction table the history holds: a calibration's, or one read, sent, saved or loaded.
struct RecordedTable {
  std::int64_t utcMs = 0;
  std::string kind;  // the event's
  LutTable table{};
  DeviationModel model;  // fitted to the table, as when it was built
  std::vector<std::string> warnings;
};
// An event's table, its model and (a calibration's) warnings; nothing for an event without a
// table or a record whose table is not 360 whole tenths of a degree.
std::optional<RecordedTable> recordedTable(const HistoryEvent& event);

// "A +0.02  B -3.01  C +0.00  D +0.01  E -1.49  (residual 0.36)"
std::string coefficientsText(const DeviationModel& model);
// "Since then: A +0.00  B +1.02  C -0.10  D +0.00  E +0.01; the curves differ by up to 1.1 deg
// (at 090)".
std::string coefficientChangeText(const RecordedTable& before, const RecordedTable& after);

}  // namespace uhm
