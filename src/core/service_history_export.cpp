#include "core/service_history_export.h"

#include "protocol/json_reader.h"
#include "protocol/json_text.h"
#include "text/date_time.h"

namespace uhm {
namespace {

// The field is quoted whatever it holds and an inner quote is doubled, so commas and line breaks
// can stay as they are: a"b becomes "a""b".
std::string csvField(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// An event's details as stored, when they are JSON; otherwise (a damaged byte, another
// program's row) the stored text as a JSON string, so the document still reads and loses
// nothing.
std::string detailsJson(const std::string& details) {
  if (details.empty()) return "{}";
  return parseJson(details) ? details : jsonString(details);
}

// A summary as one line of text: a line end or another control character in it (a table
// file's name or description) is shown as its escape, so it cannot pass for a line of its own.
std::string oneLine(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// The command line's times say they are UTC.
std::string shortTime(std::int64_t utcMs) {
  return historyTimeText(utcMs) + "Z";
}

}  // namespace

// Takes characters 0-9 as the date and 11-18 as the time, dropping the T, the fraction and the Z.
// A stamp shorter than 19 characters is returned whole, since substr throws when it starts past
// the end.
std::string historyTimeText(std::int64_t utcMs) {
  const std::string stamp = formatUtcTimestamp(utcMs);
  return stamp.size() >= 19 ? stamp.substr(0, 10) + " " + stamp.substr(11, 8) : stamp;
}

std::string serviceHistoryJson(const HistoryDeviceRow& device,
                               const std::vector<HistoryEvent>& events) {
  std::string list = "[";
  for (const HistoryEvent& event : events) {
    if (list.size() > 1) list += ",\n";
    list += JsonObject()
                .text("time", formatUtcTimestamp(event.utcMilliseconds))
                .text("kind", event.kind)
                .text("summary", event.summary)
                .json("details", detailsJson(event.details))
                .str();
  }
  list += "]";
  const std::string deviceJson = JsonObject()
                                     .text("type", device.device.type)
                                     .text("serial", device.device.serial)
                                     .text("port", device.device.port)
                                     .text("firstSeen", formatUtcTimestamp(device.firstSeenMs))
                                     .text("lastSeen", formatUtcTimestamp(device.lastSeenMs))
                                     .str();
  return JsonObject()
             .text("format", "uhmnav-service-history")
             .integer("version", kServiceHistoryExportVersion)
             .json("device", deviceJson)
             .json("events", list)
             .str() +
         "\n";
}

std::string serviceHistoryCsv(const std::vector<HistoryEvent>& events) {
  std::string out = "time,kind,summary,details\r\n";
  for (const HistoryEvent& event : events) {
    out += formatUtcTimestamp(event.utcMilliseconds) + "," + csvField(event.kind) + "," +
           csvField(event.summary) + "," + csvField(event.details) + "\r\n";
  }
  return out;
}

std::string historyDeviceName(const HistoryDevice& device) {
  if (device.serial.empty()) return device.type + " on " + device.port;
  return device.type + " " + device.serial + " (" + device.port + ")";
}

std::string historyDevicesText(const std::vector<HistoryDeviceRow>& devices) {
  if (devices.empty()) return "No device in the service history yet.\n";
  std::string out;
  for (const HistoryDeviceRow& row : devices) {
    out += oneLine(historyDeviceName(row.device)) + "  #" + std::to_string(row.id) +
           "\n    last seen " + shortTime(row.lastSeenMs) + ", " + std::to_string(row.events) +
           (row.events == 1 ? " event" : " events");
    if (!row.lastKind.empty()) out += ", the last " + row.lastKind;
    out += "\n";
  }
  return out;
}

std::string historyEventsText(const HistoryDeviceRow& device,
                              const std::vector<HistoryEvent>& events) {
  std::string out = oneLine(historyDeviceName(device.device)) + ", first seen " +
                    shortTime(device.firstSeenMs) + "\n";
  for (const HistoryEvent& event : events) {
    out += "  " + shortTime(event.utcMilliseconds) + "  " + oneLine(event.summary) + "\n";
  }
  return out;
}

}  // namespace uhm
