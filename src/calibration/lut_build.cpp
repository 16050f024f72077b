#include "calibration/lut_build.h"

namespace uhm {

void buildLookupTable(App& app) {
  app.state.pcLut = buildLookupTable(app.state.calibration, app.clock.now(),
                                     [&app](std::string_view line) { app.kit.trace(line); });
  app.state.builtLut = app.state.pcLut;
}

}  // namespace uhm
