// The program's own command-line options. Qt's options (-platform and the like) are taken by
// QApplication before these are read.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace uhm {

struct CommandLine {
  std::optional<std::filesystem::path> home;  // --home DIR
  bool trace = false;                         // --trace: debug trace to standard error
  std::string demo;  // --demo uhm|urt|umk|ubx: run on the built-in simulated sensor
  bool help = false;
  std::string error;  // set when the arguments cannot be used
};

// With qtOptionsPresent, arguments that do not start with "--" are left alone: they may be
// Qt's own options and their values, which QApplication has not taken out yet.
CommandLine parseCommandLine(std::span<const std::string> arguments, bool qtOptionsPresent = false);

std::string usageText();

}  // namespace uhm
