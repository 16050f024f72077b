/*
 * Encodes settings into the program's binary record and writes it under a given home folder,
 * replacing an earlier file.
 */
#include "settings_file_writer.h"

#include <fstream>

#include "formats/settings_record.h"
#include "setup/settings_file.h"

namespace uhm::test {

void writeSettingsFile(const std::filesystem::path& home, const NavSettings& settings) {
  std::filesystem::create_directories(home / "Configs");
  const SettingsRecord record = encodeSettings(settings);
  // The temporary stream closes with this statement, so the file is complete before the caller
  // starts a program.
  std::ofstream(home / "Configs" / kSettingsFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()),
             static_cast<std::streamsize>(record.size()));
}

NavSettings telegramsEveryTick() {
  NavSettings settings;
  settings.outputAutoStart = 1;
  settings.outputFormat = 6;  // $HEHDT
  settings.outputRate = 0;    // every display tick
  return settings;
}

}  // namespace uhm::test
