// libFuzzer target: a correction table's CSV import and .LUT load over any bytes. Both must
// only ever answer with a result: no crash, no read outside the input, and a table only when
// the input was sound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "calibration/lut_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const uhm::CsvImport import =
      uhm::parseLutCsv(std::string_view(reinterpret_cast<const char*>(data), size));
  if (import.result == uhm::CsvImportResult::Imported) {
    for (const std::int16_t entry : import.entries) {
      if (entry < -300 || entry > 300) __builtin_trap();  // the import's own limit
    }
  }
  const uhm::LutFileLoad load = uhm::parseLutFile(std::span(data, size));
  if (load.result == uhm::LutFileResult::Loaded && size < 748) __builtin_trap();
  return 0;
}
