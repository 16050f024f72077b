// The status lamps and device rows of the main window's telemetry panel, and its two output
// lamps: services every subsystem uses to show what it knows. The window's table places the
// controls under these ids.
#pragma once

#include <string_view>

#include "core/app.h"
#include "core/picture_set.h"

namespace uhm {

enum class Lamp : int {
  Uhm = 1290,
  Urt = 1300,
  Ubx = 1310,
  Nsg = 1320,
  Umk = 1330,
  Logging = 1361,
  Output = 1362,
};

enum class StatusRow : int {
  Uhm = 1210,
  Urt = 1220,
  Ubx = 1230,
  Nsg = 1240,
  Umk = 1250,
};

void setLamp(App& app, Lamp lamp, LampColour colour);
void setStatusRow(App& app, StatusRow row, std::string_view text);

}  // namespace uhm
