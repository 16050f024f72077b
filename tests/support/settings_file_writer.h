// A settings file written for a program a test starts: the record as the program stores it.
#pragma once

#include <filesystem>

#include "formats/nav_settings.h"

namespace uhm::test {

// Writes `settings` as Configs/uHMNavSettings.cfg under `home` (the folder made if missing).
void writeSettingsFile(const std::filesystem::path& home, const NavSettings& settings);

// Auto Start on, $HEHDT on every display tick: a program that sends telegrams from its start.
NavSettings telegramsEveryTick();

}  // namespace uhm::test
