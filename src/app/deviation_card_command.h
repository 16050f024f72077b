// uhmnav --deviation-card TABLE OUT.pdf: the card of a table file, without a device.
#pragma once

#include <string>

namespace uhm {

// Reads a .LUT file, or an exported CSV (by its extension, either case), and writes its card.
// Returns the exit code: 0 written, 1 with the reason on standard error.
int writeDeviationCardCommand(const std::string& tablePath, const std::string& outputPath);

}  // namespace uhm
