/*
 * Walks the processes in /proc and compares what their open descriptors link to with the device's
 * resolved path, stopping at the first holder that counts. Processes whose descriptors cannot be
 * read are passed over, so false means that no holder was seen.
 */
#include "platform/device_holders.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace uhm {
namespace {

namespace fs = std::filesystem;

// The terminal number of a master end ("tty-index:" in the descriptor's fdinfo).
std::optional<std::string> masterIndex(const fs::path& process, const std::string& descriptor) {
  std::ifstream info(process / "fdinfo" / descriptor);
  std::string key;
  std::string value;
  while (info >> key) {
    if (key == "tty-index:" && info >> value) return value;
  }
  return std::nullopt;
}

struct ProcessHold {
  bool holdsDevice = false;
  bool holdsMaster = false;
};

ProcessHold holdOf(const fs::path& process, const fs::path& device,
                   const std::optional<std::string>& terminalNumber) {
  ProcessHold hold;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(process / "fd", error)) {
    std::error_code reading;
    const fs::path target = fs::read_symlink(entry.path(), reading);
    if (reading) continue;
    if (target == device) hold.holdsDevice = true;
    // Master ends link to the same ptmx path whichever terminal they serve, so only the number
    // from fdinfo tells them apart.
    if (terminalNumber && (target == "/dev/ptmx" || target == "/dev/pts/ptmx") &&
        masterIndex(process, entry.path().filename().string()) == terminalNumber) {
      hold.holdsMaster = true;
    }
  }
  return hold;
}

}  // namespace

bool deviceHeldOpen(const std::string& device) {
  std::error_code error;
  // Descriptor links name the real file, so a device given through a symbolic link would otherwise
  // never match. A path that cannot be resolved counts as not held.
  const fs::path resolved = fs::canonical(device, error);
  if (error) return false;
  // A pseudo-terminal's number, for telling its master's holder.
  std::optional<std::string> terminalNumber;
  // /dev/pts/3 gives "3"; for other devices this stays empty and no master is looked for.
  if (resolved.parent_path() == "/dev/pts") terminalNumber = resolved.filename().string();
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    const std::string name = process.path().filename().string();
    // Process folders are all digits; this passes over entries such as "self" and "meminfo".
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcessHold hold = holdOf(process.path(), resolved, terminalNumber);
    if (hold.holdsDevice && !hold.holdsMaster) return true;
  }
  return false;
}

}  // namespace uhm
