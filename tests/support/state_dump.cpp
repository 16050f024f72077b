/*
 * Prints a NavState as one line of text with a fixed field order and fixed decimals, so that two
 * runs can be compared as plain strings. The longer form builds on the shorter one: it takes the
 * line end off, appends the link, heading and alarm values and one picture name for each lamp,
 * then puts the line end back. Enumerations appear as their numbers, so renumbering one changes
 * the text.
 */
#include "state_dump.h"

#include <cstdio>

#include "core/form_names.h"
#include "core/panel_lamps.h"

namespace uhm::test {

std::string lampPictureName(LampColour colour) {
  switch (colour) {
    case LampColour::Red:
      return "%REDLED";
    case LampColour::Green:
      return "%GRNLED";
    case LampColour::Yellow:
      return "%YELLED";
    case LampColour::Grey:
      return "%GRYLED";
  }
  // Reached by a value outside the four cases. With no default label, a compiler's switch warning
  // can still point out a colour added later.
  return "-";
}

std::string dumpState(const NavState& s, int result) {
  char line[512];
  std::snprintf(line, sizeof line,
                "result=%d good=%d bad=%d src=%d hdg=%.2f pitch=%.1f roll=%.1f heave=%.2f "
                "temp=%.1f uhm=%.2f urt=%.2f nsg=%.2f valid=%d/%d/%d/%d mode=%d magvalid=%d "
                "status=%02X serial=%d lat=%d bias=%d/%d/%d slave=%d err=%.2f\n",
                result, s.goodPacketCount, s.badPacketCount, static_cast<int>(s.dataSource),
                s.heading, s.pitch, s.roll, s.heave, s.temperature, s.uhmHeading, s.urtHeading,
                s.nsgHeading, static_cast<int>(s.uhmValid), static_cast<int>(s.urtValid),
                static_cast<int>(s.umkValid), static_cast<int>(s.nsgValid), s.ubxHeadingMode,
                s.magneticHeadingValid ? 1 : 0, s.headingSensorStatus(), s.urtSerialNumber,
                s.latitude, s.biasSelection, s.factoryBias, s.userBias, s.slavingRate,
                s.urtHeadingError);
  return line;
}

std::string dumpStateAndPanel(const NavState& s, int result) {
  std::string line = dumpState(s, result);
  line.pop_back();  // its line end
  char panel[128];
  std::snprintf(panel, sizeof panel,
                " link=%d hs=%d alarms=%d/%d/%d/%d/%d lamps=", static_cast<int>(s.linkState),
                static_cast<int>(s.headingState), static_cast<int>(s.alarmUhmWater),
                static_cast<int>(s.alarmSecondWater), static_cast<int>(s.alarmPitch),
                static_cast<int>(s.alarmRoll), static_cast<int>(s.alarmTemperature));
  line += panel;
  for (const Lamp lamp : {Lamp::Uhm, Lamp::Urt, Lamp::Ubx, Lamp::Nsg, Lamp::Umk}) {
    line += lampPictureName(lampColour(s, lamp));
    // Umk must stay last in the list above: the slash is left out after it, which keeps the names
    // joined without one at the end.
    if (lamp != Lamp::Umk) line += '/';
  }
  return line + "\n";
}

std::vector<std::string> shownLines(const StatusLog& log) {
  std::vector<std::string> lines;
  for (const StatusLine& line : log.lines())
    lines.push_back(line.shown());
  return lines;
}

}  // namespace uhm::test
