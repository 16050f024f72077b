// The settings of a run given as text: what the System Setup window sets for the ports, the
// telegrams and the log, written in Configs/gateway.cfg or given on the command line, so a
// gateway without a window is set up by editing a file. Each key given stands over the binary
// settings file's field for the run; the binary file itself is never rewritten by them.
//
//   # comment
//   sensor-port = COM1          sensor-baud = 19200
//   output-port = COM3          output-baud = 9600        output-line = N,8,1
//   auto-start = yes            the serial telegrams (and the network's) from the start
//   telegram = NMEA $HEHDT      its number 0-19, its name, or a part of the name only it has
//   telegram-rate = 10 Hz
//   log = yes                   logging from the start
//   log-file = trial.csv        a relative name is under LogData/
//   log-rate = 1 Hz
//   log-columns = time, date, pitch, roll, uhm-heading, urt-heading, nsg-heading, heave
//   log-separator = comma       (semicolon, tab)
//   log-overwrite = no
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/nav_settings.h"

namespace uhm {

enum class RunKey {
  SensorPort,
  SensorBaud,
  OutputPort,
  OutputBaud,
  OutputLine,
  AutoStart,
  Telegram,
  TelegramRate,
  Log,
  LogFile,
  LogRate,
  LogColumns,
  LogSeparator,
  LogOverwrite,
};
inline constexpr int kRunKeyCount = 14;

// A key's value: a number for all but the log file (the record's index or switch; the
// columns as bits in their order), the text for the log file.
struct RunValue {
  std::int32_t number = 0;
  std::string text;
  bool operator==(const RunValue&) const = default;
};

struct RunSetting {
  RunKey key = RunKey::SensorPort;
  RunValue value;
  std::string source;  // "the command line", "Configs/gateway.cfg"
};

// The keys given, each once: a later one for the same key replaces the earlier.
struct RunSettings {
  std::vector<RunSetting> given;

  void set(RunKey key, RunValue value, std::string source);
  void erase(RunKey key);
  const RunSetting* find(RunKey key) const;
  // Adds `under`'s keys that this one does not give.
  void addUnder(const RunSettings& under);
};

// The key's name in the file ("telegram-rate"), and the key of a name.
std::string_view runKeyName(RunKey key);
std::optional<RunKey> runKeyNamed(std::string_view name);
// Every key, in the file's order.
std::array<RunKey, kRunKeyCount> allRunKeys();

// The value a text gives a key, or why it gives none ("telegram-rate needs 20, 10, 5, 4, 2 or
// 1 Hz, not '3 Hz'").
struct RunValueReading {
  std::optional<RunValue> value;
  std::string problem;
};
RunValueReading readRunValue(RunKey key, std::string_view text);
// The value as the file writes it: readRunValue of it gives it back.
std::string runValueText(RunKey key, const RunValue& value);

// The field of the record a key stands over (every key but log and log-file), read and set.
std::optional<RunValue> settingsValue(RunKey key, const NavSettings& settings);
void applyRunValue(RunKey key, const RunValue& value, NavSettings& settings);

struct RunFile {
  RunSettings settings;
  std::vector<std::string> errors;  // "line 3: ..." for each line that could not be used
};
RunFile parseRunFile(std::string_view text, const std::string& source);

// The commented example written when the file is missing: it sets nothing.
std::string runFileTemplate();

// Every key with the value the run takes and where it comes from, as lines of the file
// ("telegram = NMEA $HEHDT   # the command line, over the settings file's TSS1"): what
// --print-config shows, and a file to start from.
std::string runSettingsText(const NavSettings& effective, const NavSettings& fromFile,
                            const RunSettings& given);

}  // namespace uhm
