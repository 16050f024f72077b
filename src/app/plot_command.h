// uhmnav --plot FILE OUT: a session recording or a data log plotted without a window, as a
// picture, a PDF page or a table.
#pragma once

#include <optional>
#include <string>

namespace uhm {

struct PlotOptions {
  std::optional<int> logZoneMinutes;  // a data log's zone, minutes east of UTC
  bool headingWrapped = false;        // the heading 0 up to 360, not carried on across north
};

// OUT ends in .png, .pdf or .csv (either case). Returns the exit code: 0 written, 1 with the
// reason on standard error (a file that is neither a recording nor a data log, a recording with
// no heading in it, a damaged log line, an OUT that cannot be written). A data log's times are
// read in the zone given, or else in this computer's; either way the zone is said, on the page
// and on standard error. A page leaves out the strips of what the file does not hold.
int plotCommand(const std::string& inputPath, const std::string& outputPath,
                const PlotOptions& options = {});

}  // namespace uhm
