/*
 * Encodes a table as a record of the to-uHM kind and replaces the file at the path with its bytes.
 */
#include "calibration/lut_files.h"

#include <string_view>

#include "platform/files.h"

namespace uhm {

bool writeLutFile(const std::filesystem::path& path, const LutTable& table) {
  const LutFrame frame = encodeLutFrame(table, LutKind::ToUhm);
  return replaceFile(path,
                     std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()));
}

}  // namespace uhm
