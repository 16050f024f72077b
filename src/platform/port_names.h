// Serial port numbers 1-10 as devices. On Windows port n is "COMn" ("\\.\COM10" for 10). On
// Linux the text file Configs/serialports.cfg maps them, one "COMn=/dev/..." per line; a port
// without a line is /dev/ttyS<n-1>.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace uhm {

inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 10;

inline constexpr const char* kPortMapFile = "serialports.cfg";

// The "COMn=device" lines of a port map, by port number; comments, blank and malformed lines
// and numbers outside 1-10 are skipped, a later line for a port wins.
std::map<int, std::string> parsePortMap(std::string_view text);
// One sentence for each line that names a COM number outside 1-10, with the line's number:
// "serialports.cfg line 3: COM11 is not one of COM1 to COM10; the line is ignored".
std::vector<std::string> portMapProblems(std::string_view text);
std::vector<std::string> portMapFileProblems(const std::filesystem::path& settingsFolder);

// The port map's text with the port's line (its last, the one that counts) now naming the
// device, or such a line added at the end; comments and every other line are kept as they are.
std::string withPortMapped(std::string_view text, int port, const std::string& device);
// The port map file rewritten so the port opens the device (made first when missing, then
// replaced whole); false when it could not be written or the number is outside 1-10.
[[nodiscard]] bool mapPortToDevice(const std::filesystem::path& settingsFolder, int port,
                                   const std::string& device);

// The device of a port number, or nothing for a number outside 1-10.
std::optional<std::string> portDevice(const std::filesystem::path& settingsFolder, int port);

// Each of COM1 to COM10 with the device it opens and whether that device is there now; the
// port map read once.
struct PortMapping {
  int port = 0;
  std::string device;
  bool present = false;
};
std::vector<PortMapping> portMappings(const std::filesystem::path& settingsFolder);

// The port lists' items, "|" between them: each COM number with the device it opens, and
// "(not present)" when that device is not there now ("COM1 — /dev/ttyUSB0").
std::string portChoiceItems(const std::filesystem::path& settingsFolder);

// True when the device exists but this user may not open it for reading and writing: on
// Linux, a user who is not in the dialout group.
bool lacksPortPermission(const std::string& device);

// Writes the port map with commented examples when the file is missing. Returns false when it
// could not be written.
[[nodiscard]] bool ensurePortMapFile(const std::filesystem::path& settingsFolder);

}  // namespace uhm
