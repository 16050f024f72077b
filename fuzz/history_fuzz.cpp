// libFuzzer target: the service history's records read back from any bytes. The JSON reader
// takes or refuses them without a fault; what it takes, written out again, reads back the same;
// an event's details shown as lines and a table read from them never fault, and a table read
// is one of whole tenths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/history_reading.h"
#include "protocol/json_reader.h"
#include "protocol/json_text.h"

namespace {

std::string written(const uhm::JsonValue& value) {
  using Type = uhm::JsonValue::Type;
  switch (value.type) {
    case Type::Null:
      return "null";
    case Type::Boolean:
      return value.boolean ? "true" : "false";
    case Type::Number: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", value.number);
      return text;
    }
    case Type::String:
      return uhm::jsonString(value.text);
    case Type::Array: {
      std::string out = "[";
      for (const uhm::JsonValue& item : value.items)
        out += (out.size() > 1 ? "," : "") + written(item);
      return out + "]";
    }
    case Type::Object: {
      std::string out = "{";
      for (const auto& [name, member] : value.members)
        out += (out.size() > 1 ? "," : "") + uhm::jsonString(name) + ":" + written(member);
      return out + "}";
    }
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto value = uhm::parseJson(text)) {
    const std::string once = written(*value);
    const auto again = uhm::parseJson(once);
    if (!again || written(*again) != once) __builtin_trap();
  }
  static_cast<void>(uhm::historyDetailLines(text));
  const uhm::HistoryEvent event{0, "calibration", "", text};
  if (const auto table = uhm::recordedTable(event)) {
    if (table->table.valid != 1) __builtin_trap();
  }
  return 0;
}
