/*
 * Prints the service history as a device list, or as the events of the devices that match a given
 * name. Notices and errors go to standard error, so standard output carries just the result.
 */
#include "app/history_command.h"

#include <cstdio>
#include <vector>

#include "app/service_history_opening.h"
#include "core/service_history_export.h"

namespace uhm {
namespace {

// Type "uhm" with serial "12" answers to "12", its port or "uhm-12". The empty-serial check keeps
// "uhm-" from matching a device without a serial.
bool names(const HistoryDevice& device, const std::string& wanted) {
  return wanted == device.serial || wanted == device.port ||
         (!device.serial.empty() && wanted == device.type + "-" + device.serial);
}

}  // namespace

int historyCommand(const Paths& paths, const Clock& clock, const std::string& device, bool json) {
  const ServiceHistoryOpening opening = openServiceHistory(paths, clock);
  if (!opening.history) {
    std::fprintf(stderr, "uhmnav: %s\n", opening.notice.c_str());
    return 1;
  }
  if (!opening.notice.empty()) std::fprintf(stderr, "uhmnav: %s\n", opening.notice.c_str());
  ServiceHistory& history = *opening.history;
  const std::vector<HistoryDeviceRow> devices = history.devices();
  if (device.empty()) {
    std::fputs(historyDevicesText(devices).c_str(), stdout);
    return 0;
  }
  // These pointers stay valid because the devices vector is const and outlives them.
  std::vector<const HistoryDeviceRow*> matching;
  for (const HistoryDeviceRow& row : devices) {
    if (names(row.device, device)) matching.push_back(&row);
  }
  if (matching.empty()) {
    std::fprintf(stderr, "uhmnav: no device '%s' in the service history\n", device.c_str());
    return 1;
  }
  // A port can match several devices; as text they print in turn, but JSON is limited to one
  // device's export.
  if (json && matching.size() > 1) {
    std::fprintf(stderr, "uhmnav: %zu devices are '%s': name one as TYPE-SERIAL\n", matching.size(),
                 device.c_str());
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
