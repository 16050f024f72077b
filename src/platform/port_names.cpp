/*
 * Turns the port numbers COM1 to COM10 into device names through a small text file in the settings
 * folder, and edits that file. The text is split into lines and portLine judges each one; the
 * usable ones fill a map that deviceOfPort consults before it falls back on a default name. The
 * problem report and the editing use the same judge, so all three agree on what a port's line is.
 * Nothing is kept between calls: each lookup reads the file again.
 */
#include "platform/port_names.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/port_address.h"
#include "platform/files.h"

namespace uhm {
namespace {

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  // For text of blanks alone; without this, substr would be given npos as its start and throw.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A line of the right form, which may still be unusable for either of two reasons, kept apart so
// that the report can say which.
struct PortLine {
  int port = 0;
  std::string device;
  std::string problem;  // why the device cannot be opened as written; empty: it can
  bool inRange() const { return port >= kFirstPort && port <= kLastPort; }
  bool usable() const { return inRange() && problem.empty(); }
};

// The port and device of a "COMn=device" line, whatever its number; nothing for a comment, a
// blank line or a line that is not one.
std::optional<PortLine> portLine(std::string line) {
  // Trimmed first, so an indented # still marks a comment and the carriage return of a Windows
  // line end is dropped.
  line = trim(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  // Split at the first equals sign; a device may contain others.
  const auto equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const std::string key = trim(line.substr(0, equals));
  const std::string device = trim(line.substr(equals + 1));
  // Three letters and at least one digit, which also makes the indexing below valid.
  if (key.size() < 4 || device.empty()) return std::nullopt;
  if ((key[0] != 'C' && key[0] != 'c') || (key[1] != 'O' && key[1] != 'o') ||
      (key[2] != 'M' && key[2] != 'm')) {
    return std::nullopt;
  }
  const std::string number = key.substr(3);
  // At most three digits, so stoi can neither throw nor overflow. COM011 is read as 11 and later
  // reported as out of range; COM0011 is not taken for a port line at all.
  if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3) {
    return std::nullopt;
  }
  return PortLine{std::stoi(number), device, parsePortAddress(device).problem};
}

std::map<int, std::string> readPortMap(const std::filesystem::path& settingsFolder) {
  // A file that cannot be read counts as an empty one, leaving every port its default.
  return parsePortMap(readWholeFile(settingsFolder / kPortMapFile).value_or(""));
}

// The device a port in 1-10 opens: its line of the map, or the system's default.
std::string deviceOfPort(const std::map<int, std::string>& map, int port) {
#ifdef _WIN32
  (void)map;
  return port >= 10 ? "\\\\.\\COM" + std::to_string(port) : "COM" + std::to_string(port);
#else
  const auto found = map.find(port);
  // The system counts from zero: port 1 without a line opens /dev/ttyS0.
  return found != map.end() ? found->second : "/dev/ttyS" + std::to_string(port - 1);
#endif
}

}  // namespace

std::map<int, std::string> parsePortMap(std::string_view text) {
  std::map<int, std::string> map;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const auto mapped = portLine(line);
    // An unusable line never reaches the map, so it does not undo an earlier good line for the
    // same port.
    if (mapped && mapped->usable()) map[mapped->port] = mapped->device;
  }
  return map;
}

std::vector<std::string> portMapProblems(std::string_view text) {
  std::vector<std::string> problems;
  std::istringstream in{std::string(text)};
  std::string line;
  // Counted in the loop header, so the lines skipped by continue count too and the number matches
  // an editor's.
  for (int number = 1; std::getline(in, line); ++number) {
    const auto mapped = portLine(line);
    if (!mapped || mapped->usable()) continue;
    const std::string where = std::string(kPortMapFile) + " line " + std::to_string(number) + ": ";
    if (!mapped->inRange()) {
      problems.push_back(where + "COM" + std::to_string(mapped->port) +
                         " is not one of COM1 to COM10; the line is ignored");
    } else {
      problems.push_back(where + "COM" + std::to_string(mapped->port) + "=" + mapped->device +
                         ": " + mapped->problem + "; the line is ignored");
    }
  }
  return problems;
}

std::vector<std::string> portMapFileProblems(const std::filesystem::path& settingsFolder) {
  return portMapProblems(
      std::string_view(readWholeFile(settingsFolder / kPortMapFile).value_or("")));
}

std::string withPortMapped(std::string_view text, int port, const std::string& device) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  std::string line;
  std::optional<std::size_t> last;
  while (std::getline(in, line)) {
    const auto mapped = portLine(line);
    // Matched by number alone, so a line whose device has a problem can be the one replaced.
    if (mapped && mapped->port == port) last = lines.size();
    lines.push_back(line);
  }
  const std::string mapping = "COM" + std::to_string(port) + "=" + device;
  if (last) {
    lines[*last] = mapping;
  } else {
    lines.push_back(mapping);
  }
  // Every line gets a line end, so a last line that had none gains one.
  std::string result;
  for (const std::string& kept : lines)
    result += kept + "\n";
  return result;
}

bool mapPortToDevice(const std::filesystem::path& settingsFolder, int port,
                     const std::string& device) {
  // The range is tested first, so a wrong number does not create the file.
  if (port < kFirstPort || port > kLastPort || !ensurePortMapFile(settingsFolder)) return false;
  const std::filesystem::path file = settingsFolder / kPortMapFile;
  const std::optional<std::string> text = readWholeFile(file);
  // Written only if the reading succeeded; an empty text in its place would wipe out the user's
  // other lines.
  return text && replaceFile(file, withPortMapped(*text, port, device));
}

std::optional<std::string> portDevice(const std::filesystem::path& settingsFolder, int port) {
  if (port < kFirstPort || port > kLastPort) return std::nullopt;
  return deviceOfPort(readPortMap(settingsFolder), port);
}

std::vector<PortMapping> portMappings(const std::filesystem::path& settingsFolder) {
  const std::map<int, std::string> map = readPortMap(settingsFolder);
  std::vector<PortMapping> mappings;
  for (int port = kFirstPort; port <= kLastPort; ++port) {
    PortMapping mapping{port, deviceOfPort(map, port), false};
    std::error_code error;
    // A device server's port is there when it answers, which only opening it tells.
    const PortAddressParse address = parsePortAddress(mapping.device);
    // A network address counts as present untried. The error argument keeps exists from throwing,
    // and a failed check reads as not present.
    mapping.present = (address.address && address.address->isNetwork()) ||
                      std::filesystem::exists(mapping.device, error);
    mappings.push_back(std::move(mapping));
  }
  return mappings;
}

bool ensurePortMapFile(const std::filesystem::path& settingsFolder) {
  const std::filesystem::path file = settingsFolder / kPortMapFile;
  std::error_code error;
  if (std::filesystem::exists(file, error)) return true;
  std::filesystem::create_directories(settingsFolder, error);
  std::ofstream out(file);
  // Every line is a comment, so a new file maps nothing.
  out << "# Serial ports of uHMNav: which device each of COM1 to COM10 opens.\n"
         "# One line per port, COMn=device. A port without a line opens /dev/ttyS<n-1>.\n"
         "#\n"
         "# COM1=/dev/ttyUSB0\n"
         "# COM2=/dev/ttyUSB1\n"
         "# COM3=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0\n"
         "#\n"
         "# A port of a serial device server on the network, raw or with RFC 2217 (the\n"
         "# program then sets the rate and line format at the server), and NMEA sentences\n"
         "# heard on a UDP port (the heading calibration's reference only):\n"
         "# COM4=tcp://10.1.1.5:4001\n"
         "# COM5=rfc2217://10.1.1.5:4002\n"
         "# COM6=udp://:10110\n";
  return static_cast<bool>(out);
}

std::string portChoiceItems(const std::filesystem::path& settingsFolder) {
  std::string items;
  for (const PortMapping& mapping : portMappings(settingsFolder)) {
    // The separator goes before each item except the first port's, so none trails at the end.
    items += (mapping.port == kFirstPort ? "" : "|") + ("COM" + std::to_string(mapping.port)) +
             " \u2014 " + mapping.device + (mapping.present ? "" : " (not present)");
  }
  return items;
}

bool lacksPortPermission(const std::string& device) {
  // errno is looked at only after access has failed; a missing device sets ENOENT and gives false.
  return ::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
}

}  // namespace uhm
