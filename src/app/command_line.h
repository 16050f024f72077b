// The program's own command-line options. Qt's options (-platform and the like) are taken by
// QApplication before these are read.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "formats/display_preferences.h"
#include "formats/network_config.h"
#include "formats/run_settings.h"
#include "formats/signalk_config.h"
#include "formats/telemetry_config.h"

namespace uhm {

struct CommandLine {
  std::optional<std::filesystem::path> home;  // --home DIR
  bool trace = false;                         // --trace: debug trace to standard error
  std::string demo;       // --demo uhm|urt|umk|ubx: run on the built-in simulated sensor
  std::string record;     // --record FILE: the sensor port's bytes recorded there
  std::string replay;     // --replay FILE: a recording played as the sensor
  std::string speed;      // --speed X (0.25-50) or max: how fast the recording plays
  bool headless = false;  // --headless: no window, status lines to standard output
  bool log = false;       // --log [FILE]: logging starts with the program
  // --log FILE, --telegram, --telegram-rate, --log-rate, --log-columns, --setting KEY=VALUE:
  // keys of Configs/gateway.cfg for this run, over the file's.
  RunSettings settings;
  bool printConfig = false;               // --print-config: say what the run would do, and exit
  NetworkConfig network;                  // --udp HOST:PORT (repeatable), --tcp PORT
  TelemetryOverrides telemetry;           // --mqtt HOST[:PORT], --mqtt-name NAME
  NetworkConfig signalK;                  // --signalk udp://HOST:PORT | tcp://[ADDRESS:]PORT
  std::optional<DisplayPalette> palette;  // --palette day|dusk|night
  // --trends 1min|10min|1h: the Trends form open from the start at that span (0, 1, 2).
  std::optional<int> trendsSpan;
  // --deviation-card TABLE OUT.pdf: the card of a .LUT or exported CSV table file, then exit.
  std::string deviationCardTable;
  std::string deviationCardOutput;
  // --plot FILE OUT: a recording plotted as OUT (.png, .pdf or .csv), then exit.
  std::string plotInput;
  std::string plotOutput;
  std::optional<int> plotLogZoneMinutes;  // --log-zone: a data log's zone, minutes east of UTC
  bool plotHeadingWrapped = false;        // --heading 0-360: not carried on across north
  // --find-sensor: listen on every port for the sensor's frames, say what each carries, exit.
  bool findSensor = false;
  // --history [DEVICE] [--json]: the service history's devices, or one device's events.
  bool history = false;
  std::string historyDevice;
  std::string historyFile;  // --history-file: read that file, not the program folder's
  bool historyJson = false;
  bool help = false;
  std::string error;  // set when the arguments cannot be used
};

// With qtOptionsPresent, arguments that do not start with "--" are left alone: they may be
// Qt's own options and their values, which QApplication has not taken out yet.
CommandLine parseCommandLine(std::span<const std::string> arguments, bool qtOptionsPresent = false);

std::string usageText();

// A replay speed as the simulator takes it: a number from 0.25 to 50, or "max".
bool isReplaySpeed(const std::string& speed);

}  // namespace uhm
