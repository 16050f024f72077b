/*
 * Builds the PC table from the acquisition and keeps a second copy, so a table can later be
 * compared with the last one built.
 */
#include "calibration/lut_build.h"

namespace uhm {

void buildLookupTable(App& app) {
  app.state.pcLut = buildLookupTable(app.state.calibration, app.clock.now(),
                                     [&app](std::string_view line) { app.kit.trace(line); });
  app.state.builtLut = app.state.pcLut;
}

bool isBuiltTable(const NavState& s, const LutTable& table) {
  return s.builtLut.valid == 1 && s.builtLut.entries == table.entries &&
         s.builtLut.description == table.description;
}

}  // namespace uhm
