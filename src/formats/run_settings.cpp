#include "formats/run_settings.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <type_traits>
#include <utility>

#include "formats/key_value_lines.h"
#include "formats/setting_choices.h"
#include "formats/settings_record.h"
#include "protocol/telegrams.h"

namespace uhm {
namespace {

enum class Kind {
  Port,
  SensorBaud,
  OutputBaud,
  Line,
  YesNo,
  Telegram,
  Rate,
  Text,
  Columns,
  Separator
};

using Field = std::int32_t NavSettings::*;

struct KeyRow {
  RunKey key;
  std::string_view name;
  Kind kind;
  Field field;  // nullptr: not one field of the record
};

constexpr std::array<KeyRow, kRunKeyCount> kKeys = {{
    {RunKey::SensorPort, "sensor-port", Kind::Port, &NavSettings::sensorPort},
    {RunKey::SensorBaud, "sensor-baud", Kind::SensorBaud, &NavSettings::sensorBaud},
    {RunKey::OutputPort, "output-port", Kind::Port, &NavSettings::outputPort},
    {RunKey::OutputBaud, "output-baud", Kind::OutputBaud, &NavSettings::outputBaud},
    {RunKey::OutputLine, "output-line", Kind::Line, &NavSettings::outputLineFormat},
    {RunKey::AutoStart, "auto-start", Kind::YesNo, &NavSettings::outputAutoStart},
    {RunKey::Telegram, "telegram", Kind::Telegram, &NavSettings::outputFormat},
    {RunKey::TelegramRate, "telegram-rate", Kind::Rate, &NavSettings::outputRate},
    {RunKey::Log, "log", Kind::YesNo, nullptr},
    {RunKey::LogFile, "log-file", Kind::Text, nullptr},
    {RunKey::LogRate, "log-rate", Kind::Rate, &NavSettings::logRate},
    {RunKey::LogColumns, "log-columns", Kind::Columns, nullptr},
    {RunKey::LogSeparator, "log-separator", Kind::Separator, &NavSettings::logSeparator},
    {RunKey::LogOverwrite, "log-overwrite", Kind::YesNo, &NavSettings::logOverwrite},
}};

// The log's columns in the order of the record and of every log line.
constexpr std::array<std::pair<std::string_view, Field>, 8> kColumns = {{
    {"time", &NavSettings::logTime},
    {"date", &NavSettings::logDate},
    {"pitch", &NavSettings::logPitch},
    {"roll", &NavSettings::logRoll},
    {"uhm-heading", &NavSettings::logUhmHeading},
    {"urt-heading", &NavSettings::logUrtHeading},
    {"nsg-heading", &NavSettings::logNsgHeading},
    {"heave", &NavSettings::logHeave},
}};
constexpr std::int32_t kAllColumns = (1 << kColumns.size()) - 1;

constexpr std::array<std::string_view, 3> kSeparatorNames = {"comma", "semicolon", "tab"};
constexpr int kMostPort = 10;

const KeyRow& rowOf(RunKey key) {
  return kKeys[static_cast<std::size_t>(key)];
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The text without its blanks, in lower case: "N, 8, 1" and "n,8,1" are one.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : lowerCase(text)) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

template <typename Table>
std::optional<int> indexIn(const Table& table, std::string_view text) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (squeezed(table[i]) == squeezed(text)) return static_cast<int>(i);
  }
  return std::nullopt;
}

template <typename Table>
std::string listed(const Table& table, std::string_view last = " or ") {
  std::string text;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) text += i + 1 == table.size() ? std::string(last) : ", ";
    if constexpr (std::is_same_v<typename Table::value_type, int>) {
      text += std::to_string(table[i]);
    } else {
      text += table[i];
    }
  }
  return text;
}

std::optional<int> portNumber(std::string_view text) {
  const std::string lower = squeezed(text);
  const std::string_view digits =
      lower.starts_with("com") ? std::string_view(lower).substr(3) : std::string_view(lower);
  return wholeNumber(digits, 1, kMostPort);
}

std::optional<int> baudIndex(std::span<const int> bauds, std::string_view text) {
  const std::optional<int> baud = wholeNumber(text, 1, 1'000'000);
  if (!baud) return std::nullopt;
  const auto found = std::find(bauds.begin(), bauds.end(), *baud);
  if (found == bauds.end()) return std::nullopt;
  return static_cast<int>(found - bauds.begin());
}

std::optional<int> yesOrNo(std::string_view text) {
  const std::optional<bool> on = onOrOff(squeezed(text));
  if (!on) return std::nullopt;
  return *on ? kSettingOn : kSettingOff;
}

std::optional<int> rateIndex(std::string_view text) {
  std::string rate = squeezed(text);
  if (!rate.ends_with("hz")) rate += "hz";
  return indexIn(kRateChoiceNames, rate);
}

// A format the list offers that sends nothing (its last entry only points to the maker).
bool sendsNothing(int format) {
  return buildTelegram(format, TelegramValues{}, 0).text.empty();
}

RunValueReading telegramOf(std::string_view text) {
  if (const auto number = wholeNumber(text, 0, kTelegramFormatCount - 1)) {
    if (sendsNothing(*number)) {
      return {std::nullopt, "telegram " + std::to_string(*number) + " ('" +
                                telegramFormatName(*number) + "') sends nothing"};
    }
    return {RunValue{*number, {}}, {}};
  }
  const std::string wanted = lowerCase(trimBlanks(text));
  std::vector<int> matches;
  for (int format = 0; format < kTelegramFormatCount; ++format) {
    if (sendsNothing(format)) continue;
    const std::string name = lowerCase(telegramFormatName(format));
    if (name == wanted) return {RunValue{format, {}}, {}};
    if (!wanted.empty() && name.find(wanted) != std::string::npos) matches.push_back(format);
  }
  if (matches.size() == 1) return {RunValue{matches.front(), {}}, {}};
  std::string problem = "telegram needs a format's number (0 to " +
                        std::to_string(kTelegramFormatCount - 1) + ") or its name";
  if (matches.empty()) return {std::nullopt, problem + ", not '" + std::string(text) + "'"};
  problem += ": '" + std::string(text) + "' is part of";
  for (std::size_t i = 0; i < matches.size(); ++i) {
    problem += (i == 0                    ? " '"
                : i + 1 == matches.size() ? " and '"
                                          : ", '") +
               std::string(telegramFormatName(matches[i])) + "'";
  }
  return {std::nullopt, problem};
}

RunValueReading columnsOf(std::string_view text) {
  const std::string words = squeezed(text);
  if (words == "all") return {RunValue{kAllColumns, {}}, {}};
  if (words == "none") return {RunValue{0, {}}, {}};
  std::string names;
  for (const auto& c : kColumns)
    names += std::string(names.empty() ? "" : ", ") + std::string(c.first);
  const std::string needs = "log-columns needs all, none or some of " + names;
  const std::vector<std::string_view> items = listItems(words);
  // Nothing at all is no choice: "none" says it on purpose.
  if (items.empty()) return {std::nullopt, needs};
  std::int32_t bits = 0;
  for (const std::string_view name : items) {
    const auto column = std::find_if(kColumns.begin(), kColumns.end(),
                                     [&](const auto& c) { return c.first == name; });
    if (column == kColumns.end())
      return {std::nullopt, needs + ", not '" + std::string(name) + "'"};
    bits |= 1 << (column - kColumns.begin());
  }
  return {RunValue{bits, {}}, {}};
}

}  // namespace

void RunSettings::set(RunKey key, RunValue value, std::string source) {
  erase(key);
  given.push_back({key, std::move(value), std::move(source)});
}

void RunSettings::erase(RunKey key) {
  std::erase_if(given, [key](const RunSetting& s) { return s.key == key; });
}

const RunSetting* RunSettings::find(RunKey key) const {
  const auto found =
      std::find_if(given.begin(), given.end(), [key](const RunSetting& s) { return s.key == key; });
  return found == given.end() ? nullptr : &*found;
}

void RunSettings::addUnder(const RunSettings& under) {
  for (const RunSetting& setting : under.given) {
    if (find(setting.key) == nullptr) given.push_back(setting);
  }
}

std::string_view runKeyName(RunKey key) {
  return rowOf(key).name;
}

std::optional<RunKey> runKeyNamed(std::string_view name) {
  for (const KeyRow& row : kKeys) {
    if (row.name == name) return row.key;
  }
  return std::nullopt;
}

std::array<RunKey, kRunKeyCount> allRunKeys() {
  std::array<RunKey, kRunKeyCount> keys{};
  std::transform(kKeys.begin(), kKeys.end(), keys.begin(),
                 [](const KeyRow& row) { return row.key; });
  return keys;
}

RunValueReading readRunValue(RunKey key, std::string_view text) {
  text = trimBlanks(text);
  const KeyRow& row = rowOf(key);
  const std::string name(row.name);
  const std::string given = ", not '" + std::string(text) + "'";
  const auto number = [&](std::optional<int> value, const std::string& needs) -> RunValueReading {
    if (value) return {RunValue{*value, {}}, {}};
    return {std::nullopt, name + " needs " + needs + given};
  };
  switch (row.kind) {
    case Kind::Port:
      return number(portNumber(text), "a port from COM1 to COM" + std::to_string(kMostPort));
    case Kind::SensorBaud:
      return number(baudIndex(kSensorBauds, text), listed(kSensorBauds));
    case Kind::OutputBaud:
      return number(baudIndex(kOutputBauds, text), listed(kOutputBauds));
    case Kind::Line:
      return number(indexIn(kOutputLineFormatNames, text), "N,8,1, O,8,2 or E,7,1");
    case Kind::YesNo:
      return number(yesOrNo(text), "yes or no");
    case Kind::Rate:
      return number(rateIndex(text), "20, 10, 5, 4, 2 or 1 Hz");
    case Kind::Separator:
      return number(indexIn(kSeparatorNames, text), listed(kSeparatorNames));
    case Kind::Telegram:
      return telegramOf(text);
    case Kind::Columns:
      return columnsOf(text);
    case Kind::Text:
      if (text.empty()) return {std::nullopt, name + " needs a file name"};
      return {RunValue{0, std::string(text)}, {}};
  }
  return {};
}

std::string runValueText(RunKey key, const RunValue& value) {
  const int n = value.number;
  switch (rowOf(key).kind) {
    case Kind::Port:
      return "COM" + std::to_string(n);
    case Kind::SensorBaud:
      return std::to_string(choiceAt(kSensorBauds, n, 0));
    case Kind::OutputBaud:
      return std::to_string(choiceAt(kOutputBauds, n, 0));
    case Kind::Line: {
      std::string line(choiceAt(kOutputLineFormatNames, n, "?"));
      std::erase(line, ' ');  // "N,8,1": one word, as the file is written
      return line;
    }
    case Kind::YesNo:
      return isOn(n) ? "yes" : "no";
    case Kind::Rate:
      return std::string(choiceAt(kRateChoiceNames, n, "?"));
    case Kind::Separator:
      return std::string(choiceAt(kSeparatorNames, n, "?"));
    case Kind::Telegram: {
      const std::string name = telegramFormatName(n);
      return name.empty() ? std::to_string(n) : name;
    }
    case Kind::Columns: {
      if ((n & kAllColumns) == 0) return "none";
      std::string text;
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if ((n & (1 << i)) != 0)
          text += (text.empty() ? "" : ", ") + std::string(kColumns[i].first);
      }
      return text;
    }
    case Kind::Text:
      return value.text;
  }
  return {};
}

std::optional<RunValue> settingsValue(RunKey key, const NavSettings& settings) {
  if (key == RunKey::LogColumns) {
    std::int32_t bits = 0;
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      if (isOn(settings.*kColumns[i].second)) bits |= 1 << i;
    }
    return RunValue{bits, {}};
  }
  const Field field = rowOf(key).field;
  if (field == nullptr) return std::nullopt;
  return RunValue{settings.*field, {}};
}

void applyRunValue(RunKey key, const RunValue& value, NavSettings& settings) {
  if (key == RunKey::LogColumns) {
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
      settings.*kColumns[i].second = (value.number & (1 << i)) != 0 ? kSettingOn : kSettingOff;
    }
    return;
  }
  if (const Field field = rowOf(key).field) settings.*field = value.number;
}

RunFile parseRunFile(std::string_view text, const std::string& source) {
  RunFile file;
  forEachKeyValue(text, [&](std::string_view key, std::string_view value, int number) {
    const std::string line = "line " + std::to_string(number) + ": ";
    const std::optional<RunKey> runKey = runKeyNamed(key);
    if (!runKey) {
      std::array<std::string_view, kRunKeyCount> names{};
      std::transform(kKeys.begin(), kKeys.end(), names.begin(),
                     [](const KeyRow& row) { return row.name; });
      file.errors.push_back(line + "no key '" + std::string(key) + "': the keys are " +
                            listed(names, " and "));
      return;
    }
    RunValueReading reading = readRunValue(*runKey, value);
    if (!reading.value) {
      file.errors.push_back(line + reading.problem + "; the settings file's stands");
      return;
    }
    file.settings.set(*runKey, std::move(*reading.value), source);
  });
  return file;
}

std::string runFileTemplate() {
  return "# The settings of this installation as text, for a gateway set up without its window.\n"
         "# A key given here stands over the settings file the System Setup window saves\n"
         "# (uHMNavSettings.cfg, which stays as it is); a key on the command line stands over\n"
         "# both. Left out, the settings file's value is used. uhmnav --print-config shows\n"
         "# what a run will do with them, and where each value comes from.\n"
         "#\n"
         "# sensor-port = COM1         the sensor's port (Configs/serialports.cfg maps it)\n"
         "# sensor-baud = 19200        4800, 9600, 19200 or 38400\n"
         "# output-port = COM3         the port the telegrams go out on\n"
         "# output-baud = 9600         4800, 9600, 19200, 38400, 57600 or 115200\n"
         "# output-line = N,8,1        N,8,1, O,8,2 or E,7,1\n"
         "# auto-start = yes           telegrams from the start, on the output port and to the\n"
         "#                            network destinations of Configs/network.cfg\n"
         "# telegram = NMEA $HEHDT     the format: its number (0-19), its name, or a part of\n"
         "#                            its name only it has (HEHDT)\n"
         "# telegram-rate = 10 Hz      20, 10, 5, 4, 2 or 1 Hz\n"
         "# log = yes                  logging from the start (as --log)\n"
         "# log-file = trial.csv       a name without a folder goes in LogData/; none: one\n"
         "#                            file a day, LogData/YYYY-MM-DD.csv\n"
         "# log-rate = 1 Hz            20, 10, 5, 4, 2 or 1 Hz\n"
         "# log-columns = all          all, none, or some of time, date, pitch, roll,\n"
         "#                            uhm-heading, urt-heading, nsg-heading, heave\n"
         "# log-separator = comma      comma, semicolon or tab\n"
         "# log-overwrite = no         yes: each start empties the file; no: adds to it\n";
}

std::string runSettingsText(const NavSettings& effective, const NavSettings& fromFile,
                            const RunSettings& given) {
  std::string text;
  for (const KeyRow& row : kKeys) {
    const RunSetting* setting = given.find(row.key);
    std::optional<RunValue> value = setting ? setting->value : settingsValue(row.key, effective);
    if (row.key == RunKey::LogFile && !value && !logFileName(effective).empty()) {
      value = RunValue{0, logFileName(effective)};
    }
    std::string line;
    std::string note;
    if (value) {
      line = std::string(row.name) + " = " + runValueText(row.key, *value);
    } else {
      line = "# " + std::string(row.name) + " =";
    }
    if (setting != nullptr) {
      note = setting->source;
      const std::optional<RunValue> under = settingsValue(row.key, fromFile);
      if (under && *under != setting->value) {
        note += ", over the settings file's " + runValueText(row.key, *under);
      }
    } else if (row.key == RunKey::Log) {
      note = "not given: logging waits for --log or the window";
    } else if (row.key == RunKey::LogFile) {
      note = value ? "the settings file" : "none named: one file a day in LogData/";
    } else {
      note = "the settings file";
    }
    line.resize(std::max<std::size_t>(line.size() + 1, 30), ' ');
    text += line + "# " + note + "\n";
  }
  return text;
}

}  // namespace uhm
