// What the settings record's choice indexes stand for: the rates of the two ports, the output's
// line formats and the rate choices of the telegrams and the log, for every reader of the
// record (the ports, the System Setup form, the settings given as text).
#pragma once

#include <array>
#include <string_view>

namespace uhm {

inline constexpr std::array<int, 4> kSensorBauds = {4800, 9600, 19200, 38400};
inline constexpr std::array<int, 6> kOutputBauds = {4800, 9600, 19200, 38400, 57600, 115200};
// As the System Setup form shows them.
inline constexpr std::array<std::string_view, 3> kOutputLineFormatNames = {"N, 8, 1", "O, 8, 2",
                                                                           "E, 7, 1"};
// The six rate choices of the telegrams and the log: dividers of the 46 ms tick, so the
// labels are nominal (1 Hz is every 920 ms).
inline constexpr std::array<std::string_view, 6> kRateChoiceNames = {"20 Hz", "10 Hz", "5 Hz",
                                                                     "4 Hz",  "2 Hz",  "1 Hz"};

// The entry of a table for an index, or `outside` when the index is not one of it.
template <typename Table>
constexpr auto choiceAt(const Table& table, int index, typename Table::value_type outside) ->
    typename Table::value_type {
  return index >= 0 && index < static_cast<int>(table.size())
             ? table[static_cast<std::size_t>(index)]
             : outside;
}

}  // namespace uhm
