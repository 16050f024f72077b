// Correction tables on the disk: the codecs of formats/lut_codecs.h, and the .LUT file written.
#pragma once

#include <filesystem>

#include "formats/lut_codecs.h"

namespace uhm {

// Writes the record as the whole file, through a temporary file renamed over it, so a failed
// write leaves the old file and no old bytes trail the new record.
[[nodiscard]] bool writeLutFile(const std::filesystem::path& path, const LutTable& table);

}  // namespace uhm
