#include "app/history_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/service_history_export.h"
#include "platform/sqlite_service_history.h"

namespace uhm {
namespace {

// A serial number, TYPE-SERIAL, a port as the list shows it, TYPE@PORT (one that never named
// itself: a uBX, a uHM on standard frames) or #ID as the list numbers it.
bool names(const HistoryDeviceRow& row, const std::string& wanted) {
  const HistoryDevice& device = row.device;
  return wanted == device.serial || wanted == device.port ||
         (!device.serial.empty() && wanted == device.type + "-" + device.serial) ||
         wanted == device.type + "@" + device.port || wanted == "#" + std::to_string(row.id);
}

}  // namespace

int historyCommand(const std::filesystem::path& file, const std::string& device, bool json) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    // No run has kept a history there yet.
    if (device.empty()) {
      std::fputs(historyDevicesText({}).c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "uhmnav: no device '%s' in the service history\n", device.c_str());
    return 1;
  }
  std::string error;
  const std::unique_ptr<SqliteServiceHistory> opened =
      SqliteServiceHistory::openForReading(file, error);
  if (!opened) {
    std::fprintf(stderr, "uhmnav: the service history %s cannot be read: %s\n", file.c_str(),
                 error.c_str());
    return 1;
  }
  if (!opened->readingNote().empty()) {
    std::fprintf(stderr, "uhmnav: the service history %s: %s\n", file.c_str(),
                 opened->readingNote().c_str());
  }
  ServiceHistory& history = *opened;
  const std::vector<HistoryDeviceRow> devices = history.devices();
  if (device.empty()) {
    std::fputs(historyDevicesText(devices).c_str(), stdout);
    return 0;
  }
  std::vector<const HistoryDeviceRow*> matching;
  for (const HistoryDeviceRow& row : devices) {
    if (names(row, device)) matching.push_back(&row);
  }
  if (matching.empty()) {
    std::fprintf(stderr,
                 "uhmnav: no device '%s' in the service history (uhmnav --history lists them "
                 "with their names)\n",
                 device.c_str());
    return 1;
  }
  if (json && matching.size() > 1) {
    std::fprintf(stderr,
                 "uhmnav: %zu devices are '%s': name one as TYPE-SERIAL, TYPE@PORT or #ID\n",
                 matching.size(), device.c_str());
    return 1;
  }
  for (const HistoryDeviceRow* row : matching) {
    const std::vector<HistoryEvent> events = history.events(row->id);
    const std::string text =
        json ? serviceHistoryJson(*row, events) : historyEventsText(*row, events);
    std::fputs(text.c_str(), stdout);
  }
  return 0;
}

}  // namespace uhm
