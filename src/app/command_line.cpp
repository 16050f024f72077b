#include "app/command_line.h"

#include <algorithm>
#include <cstdlib>

#include "text/date_time.h"

namespace uhm {

std::string usageText() {
  return "usage: uhmnav [--home DIR] [--demo uhm|urt|umk|ubx] [--record FILE]\n"
         "              [--replay FILE [--speed X]] [--headless] [--udp HOST:PORT]...\n"
         "              [--tcp [ADDRESS:]PORT] [--mqtt HOST[:PORT] [--mqtt-name NAME]]\n"
         "              [--signalk udp://HOST:PORT|tcp://[ADDRESS:]PORT]...\n"
         "              [--palette day|dusk|night] [--trends 1min|10min|1h] [--log [FILE]]\n"
         "              [--telegram FORMAT] [--telegram-rate RATE] [--log-rate RATE]\n"
         "              [--log-columns LIST] [--setting KEY=VALUE]... [--trace]\n"
         "       uhmnav [--home DIR] [options as above] --print-config\n"
         "       uhmnav --deviation-card TABLE OUT.pdf\n"
         "       uhmnav --plot FILE OUT.png|OUT.pdf|OUT.csv [--log-zone UTC|+HH:MM]\n"
         "              [--heading 0-360]\n"
         "       uhmnav [--home DIR] --find-sensor\n"
         "       uhmnav [--home DIR | --history-file FILE] --history [DEVICE [--json]]\n"
         "  --home DIR  keep Configs/, LogData/, History/ and clientlogo.bmp in DIR\n"
         "              (default: the program's folder, or the user data folder when that\n"
         "              is not writable or the program runs as root)\n"
         "  --demo DEV  run on a simulated uHM, uRT, uMK or uBX instead of the sensor port\n"
         "              (for this run only; settings and port map are left as they are)\n"
         "  --record FILE  record every byte of the sensor port, with its time, to FILE\n"
         "  --replay FILE  play a recording as the sensor, with its own timing\n"
         "  --speed X   play it X times as fast (0.25 to 50), or as fast as it goes (max)\n"
         "  --headless  run without a window or display: status lines to standard output\n"
         "  --udp HOST:PORT  send the telegrams there too (again for more destinations);\n"
         "              given here, the telegrams start with the program whatever Auto Start\n"
         "              says\n"
         "  --tcp [ADDRESS:]PORT  serve the telegrams to TCP clients on PORT: a port alone\n"
         "              to this machine only, 0.0.0.0:PORT to every address\n"
         "  --mqtt HOST[:PORT]  publish the state and events to this MQTT broker (the rest\n"
         "              of the connection, a password included, in Configs/mqtt.cfg)\n"
         "  --mqtt-name NAME  this installation in the topics uhmnav/NAME/... (the host name)\n"
         "  --signalk udp://HOST:PORT  send the sensor's state as Signal K deltas to a\n"
         "              server's UDP input; tcp://[ADDRESS:]PORT serves them to a server's\n"
         "              TCP input (again for both; over Configs/signalk.cfg for this run)\n"
         "  --palette P  show the display in day, dusk or night colours for this run (F9 in\n"
         "              any window steps through them and keeps the choice)\n"
         "  --trends SPAN  open the Trends form at the start, showing the last 1min, 10min\n"
         "              or 1h\n"
         "  --log [FILE]  start logging at once, to FILE, or to the settings' log file, or to\n"
         "              the day's file LogData/YYYY-MM-DD.csv (.txt with tabs) when they\n"
         "              name none\n"
         "  --telegram FORMAT  the telegram format for this run: its number (0-19), its name\n"
         "              or a part of the name only it has (HEHDT)\n"
         "  --telegram-rate RATE  telegrams 20, 10, 5, 4, 2 or 1 times a second (10Hz)\n"
         "  --log-rate RATE  log records as often (1Hz)\n"
         "  --log-columns LIST  all, none, or some of time, date, pitch, roll,\n"
         "              uhm-heading, urt-heading, nsg-heading, heave (time,pitch,roll)\n"
         "  --setting KEY=VALUE  any key of Configs/gateway.cfg for this run\n"
         "              (sensor-baud=9600, auto-start=yes)\n"
         "  --print-config  print the settings this run would use, where each comes from,\n"
         "              and what each output would do; start nothing and exit (1 when a\n"
         "              file has a line that cannot be used)\n"
         "  --deviation-card TABLE OUT.pdf  write the deviation card of a .LUT or exported\n"
         "              CSV table file, without a device, and exit\n"
         "  --plot FILE OUT  plot a --record recording or a data log: every value and the\n"
         "              link's health as a picture (.png) or a page (.pdf) with a summary,\n"
         "              or as a table (.csv), and exit\n"
         "  --log-zone ZONE  with --plot of a data log: the zone its times were written in\n"
         "              (UTC, +01:00, -05:30; default: this computer's)\n"
         "  --heading 0-360  with --plot: the heading brought back to 0 up to 360, rather\n"
         "              than carried on across north (a vessel that turns and turns)\n"
         "  --find-sensor  listen on every port of the port map and every serial device for\n"
         "              the sensor's frames, at each rate and line format; print what each\n"
         "              carries and exit (0: a sensor was found, 1: none)\n"
         "  --history [DEVICE]  list the devices in the service history with their last\n"
         "              event, or print one device's history (DEVICE: its serial number,\n"
         "              TYPE-SERIAL such as uHM-1234, its port as the list shows it,\n"
         "              TYPE@PORT such as uBX@COM1, or #N, its number in the list)\n"
         "  --history-file FILE  read that history file (another installation's, on\n"
         "              read-only media) instead of this one's; nothing in it is changed\n"
         "  --json      with --history DEVICE: print the history as the export's JSON\n"
         "  --trace     write the debug trace to standard error\n";
}

namespace {

// A file named on the command line is the shell's: relative to where the program started.
std::string shellPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

// Accepts "max" or a number that fills the whole text, so "2" and "0.25" pass while "2x", "0" and
// "" do not. The end pointer shows whether strtod used every character. Only a yes or no comes
// back; the speed itself stays text in the result.
bool isReplaySpeed(const std::string& speed) {
  if (speed == "max") return true;
  char* end = nullptr;
  const double value = std::strtod(speed.c_str(), &end);
  return !speed.empty() && end != nullptr && *end == '\0' && value >= 0.25 && value <= 50.0;
}

CommandLine parseCommandLine(std::span<const std::string> arguments, bool qtOptionsPresent) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (qtOptionsPresent && argument.rfind("--", 0) != 0) continue;
    if (argument == "--help" || argument == "-h") {
      result.help = true;
    } else if (argument == "--trace") {
      result.trace = true;
    } else if (argument == "--headless") {
      result.headless = true;
    } else if (argument == "--log") {
      result.log = true;
      result.settings.set(RunKey::Log, {kSettingOn, {}}, "the command line");
      if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
          arguments[i + 1].front() != '-') {
        result.settings.set(RunKey::LogFile, {0, shellPath(arguments[++i])}, "the command line");
      }
    } else if (argument == "--print-config") {
      result.printConfig = true;
    } else if (argument == "--telegram" || argument == "--telegram-rate" ||
               argument == "--log-rate" || argument == "--log-columns" || argument == "--setting") {
      const bool generic = argument == "--setting";
      if (i + 1 >= arguments.size()) {
        result.error = argument + (generic ? " needs KEY=VALUE" : " needs a value");
        return result;
      }
      const std::string& value = arguments[++i];
      std::string keyName = argument.substr(2);
      std::string text = value;
      if (generic) {
        const std::size_t equals = value.find('=');
        keyName = value.substr(0, std::min(equals, value.size()));
        text = equals == std::string::npos ? std::string() : value.substr(equals + 1);
      }
      const std::optional<RunKey> key = runKeyNamed(keyName);
      if (!key || (generic && value.find('=') == std::string::npos)) {
        result.error =
            "--setting needs KEY=VALUE with a key of Configs/gateway.cfg, not '" + value + "'";
        return result;
      }
      RunValueReading reading = readRunValue(*key, text);
      if (!reading.value) {
        result.error = reading.problem;
        return result;
      }
      if (*key == RunKey::LogFile) reading.value->text = shellPath(reading.value->text);
      result.settings.set(*key, std::move(*reading.value), "the command line");
    } else if (argument == "--find-sensor") {
      result.findSensor = true;
    } else if (argument == "--history") {
      result.history = true;
      if (i + 1 < arguments.size() && !arguments[i + 1].empty() &&
          arguments[i + 1].front() != '-') {
        result.historyDevice = arguments[++i];
      }
    } else if (argument == "--history-file") {
      if (i + 1 >= arguments.size()) {
        result.error = "--history-file needs the history file to read";
        return result;
      }
      result.history = true;
      result.historyFile = shellPath(arguments[++i]);
    } else if (argument == "--log-zone") {
      if (i + 1 < arguments.size())
        result.plotLogZoneMinutes = parseUtcOffsetMinutes(arguments[++i]);
      if (!result.plotLogZoneMinutes) {
        result.error = "--log-zone needs a zone: UTC, +HH:MM or -HH:MM";
        return result;
      }
    } else if (argument == "--heading") {
      if (i + 1 >= arguments.size() || arguments[i + 1] != "0-360") {
        result.error = "--heading needs 0-360";
        return result;
      }
      ++i;
      result.plotHeadingWrapped = true;
    } else if (argument == "--json") {
      result.historyJson = true;
    } else if (argument == "--udp" || argument == "--tcp") {
      const bool udp = argument == "--udp";
      if (i + 1 >= arguments.size()) {
        result.error = udp ? "--udp needs HOST:PORT" : "--tcp needs [ADDRESS:]PORT";
        return result;
      }
      const std::string& value = arguments[++i];
      if (udp) {
        const auto destination = parseDestination(value);
        if (!destination) {
          result.error = "--udp needs HOST:PORT, not '" + value + "'";
          return result;
        }
        result.network.udp.push_back(*destination);
      } else {
        const auto listen = parseTcpListen(value);
        if (!listen) {
          result.error = "--tcp needs a port from 1 to 65535 or ADDRESS:PORT, not '" + value + "'";
          return result;
        }
        result.network.tcpPort = listen->port;
        result.network.tcpAddress = listen->address;
      }
    } else if (argument == "--mqtt" || argument == "--mqtt-name") {
      const bool broker = argument == "--mqtt";
      const char* needs = broker ? "--mqtt needs a broker: HOST or HOST:PORT"
                                 : "--mqtt-name needs 1 to 64 letters, digits, '-', '_' or '.'";
      if (i + 1 >= arguments.size()) {
        result.error = needs;
        return result;
      }
      const std::string& value = arguments[++i];
      if (broker) {
        result.telemetry.broker = parseBrokerAddress(value);
        if (!result.telemetry.broker) {
          result.error = std::string(needs) + ", not '" + value + "'";
          return result;
        }
      } else {
        if (!isInstallationName(value)) {
          result.error = std::string(needs) + ", not '" + value + "'";
          return result;
        }
        result.telemetry.name = value;
      }
    } else if (argument == "--signalk") {
      const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
      if (!addSignalKTarget(value, result.signalK)) {
        result.error = "--signalk needs udp://HOST:PORT or tcp://[ADDRESS:]PORT" +
                       (value.empty() ? std::string() : ", not '" + value + "'");
        return result;
      }
      ++i;
    } else if (argument == "--palette") {
      const std::optional<DisplayPalette> palette =
          i + 1 < arguments.size() ? parseDisplayPalette(arguments[i + 1]) : std::nullopt;
      if (!palette) {
        result.error = "--palette needs day, dusk or night";
        return result;
      }
      result.palette = palette;
      ++i;
    } else if (argument == "--trends") {
      const std::string value = i + 1 < arguments.size() ? arguments[i + 1] : std::string();
      const int span = value == "1min" ? 0 : value == "10min" ? 1 : value == "1h" ? 2 : -1;
      if (span < 0) {
        result.error = "--trends needs a span: 1min, 10min or 1h";
        return result;
      }
      result.trendsSpan = span;
      ++i;
    } else if (argument == "--deviation-card") {
      if (i + 2 >= arguments.size()) {
        result.error = "--deviation-card needs TABLE OUT.pdf";
        return result;
      }
      result.deviationCardTable = arguments[++i];
      result.deviationCardOutput = arguments[++i];
    } else if (argument == "--plot") {
      if (i + 2 >= arguments.size()) {
        result.error = "--plot needs FILE OUT";
        return result;
      }
      result.plotInput = arguments[++i];
      result.plotOutput = arguments[++i];
    } else if (argument == "--demo") {
      if (i + 1 >= arguments.size()) {
        result.error = "--demo needs a device: uhm, urt, umk or ubx";
        return result;
      }
      result.demo = arguments[++i];
      if (result.demo != "uhm" && result.demo != "urt" && result.demo != "umk" &&
          result.demo != "ubx") {
        result.error = "--demo needs a device: uhm, urt, umk or ubx";
        return result;
      }
    } else if (argument == "--record" || argument == "--replay" || argument == "--speed") {
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        result.error = argument + (argument == "--speed" ? " needs a speed" : " needs a file");
        return result;
      }
      const std::string& value = arguments[++i];
      if (argument == "--speed" && !isReplaySpeed(value)) {
        result.error = "--speed is a number from 0.25 to 50, or max";
        return result;
      }
      (argument == "--record"   ? result.record
       : argument == "--replay" ? result.replay
                                : result.speed) = value;
    } else if (argument == "--home" || argument.rfind("--home=", 0) == 0) {
      std::string value;
      if (argument == "--home") {
        if (i + 1 >= arguments.size()) {
          result.error = "--home needs a folder";
          return result;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(7);
      }
      if (value.empty()) {
        result.error = "--home needs a folder";
        return result;
      }
      if (result.home) {
        result.error = "--home given twice";
        return result;
      }
      result.home = value;
    } else {
      result.error = "unknown argument '" + argument + "'";
      return result;
    }
  }
  if (!result.demo.empty() && !result.replay.empty()) {
    result.error = "--demo and --replay each give the sensor: choose one";
  } else if (!result.speed.empty() && result.replay.empty()) {
    result.error = "--speed goes with --replay";
  } else if (result.plotLogZoneMinutes && result.plotInput.empty()) {
    result.error = "--log-zone goes with --plot";
  } else if (result.plotHeadingWrapped && result.plotInput.empty()) {
    result.error = "--heading 0-360 goes with --plot";
  } else if (result.historyJson && result.historyDevice.empty()) {
    result.error = "--json goes with --history DEVICE";
  } else if (result.trendsSpan && result.headless) {
    result.error = "--trends needs the window: not with --headless";
  }
  return result;
}

}  // namespace uhm
