/*
 * Brings the heading-source buttons, slaving caption, heading flag, lamps and status rows into
 * line with the state. updateMainDisplay asks decideHeadingSource what to show; the answer also
 * says whether the buttons are left alone and whether the caption and flag follow. Without an
 * answer only the lamps and rows are handled. Those are compared with the copies in
 * app.views.panel, so unchanged ones are not sent to the kit again.
 */
#include "display/main_display.h"

#include <array>
#include <string>

#include "core/form_names.h"
#include "core/panel_lamps.h"
#include "core/picture_set.h"
#include "display/instruments.h"
#include "display/main_window_controls.h"
#include "link/heading_source.h"

namespace uhm {
namespace {

constexpr std::array<int, 5> kButtons = {HeadingSource1, HeadingSource2, HeadingSource3,
                                         HeadingSource4, HeadingSource5};

// Lights button `lit` (1-5, 0 for none) and darkens the others; buttons 1-4 from the set.
void setButtons(App& app, int lit, HeadingButtons set) {
  for (int k = 1; k <= 5; ++k) {
    const bool on = k == lit;
    std::size_t index = 0;
    if (k == 5) {
      index = on ? 17 : 16;
    } else {
      // Buttons 1 to 4 have four pictures each, a dark and lit pair for either set. Button 3 lit
      // in the CompassUnit set is 2 * 4 + 2 + 1 = 11. Button 5 has one pair, at 16 and 17,
      // whatever the set.
      index = static_cast<std::size_t>((k - 1) * 4 + (set == HeadingButtons::CompassUnit ? 2 : 0) +
                                       (on ? 1 : 0));
    }
    app.kit.setPicture(kMainForm, kButtons[static_cast<std::size_t>(k - 1)],
                       app.pictures.headingSources[index]);
  }
}

// The flags and the slaving caption that follow the state.
void finalStep(App& app) {
  const HeadingState state = app.state.headingState;
  // The caption names what a press will do, not the present state, matching the command
  // toggleSlaving sends. Heading states other than these two leave the caption as it was.
  if (state == HeadingState::FreeGyro)
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|ON (Slaved)");
  if (state == HeadingState::SlavedGyro)
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|Off (Free)");
  showHeadingStateFlag(app);
}

}  // namespace

void updateMainDisplay(App& app) {
  if (const std::optional<HeadingSourceShown> shown = decideHeadingSource(app.state)) {
    if (!shown->buttonsKept) setButtons(app, shown->litButton, shown->buttons);
    if (shown->gyroFollowUp) finalStep(app);
  }
  drawPanelLamps(app);
}

void drawPanelLamps(App& app) {
  const PanelState& panel = app.state.panel;
  PanelShown& shown = app.views.panel;
  for (std::size_t i = 0; i < kPanelLamps; ++i) {
    if (panel.lamps[i] == shown.lamps[i]) continue;
    shown.lamps[i] = panel.lamps[i];
    app.kit.setPicture(kMainForm, kLampControls[i], app.pictures.lamp(panel.lamps[i]));
  }
  for (std::size_t i = 0; i < kPanelRows; ++i) {
    if (panel.rows[i] == shown.rows[i]) continue;
    shown.rows[i] = panel.rows[i];
    app.kit.setText(kMainForm, kStatusRowControls[i], panel.rows[i]);
  }
}

void showPacketCounts(App& app) {
  // Mp counts the frames that failed their CRC since start.
  const std::string text = "Gp= " + std::to_string(app.state.goodPacketCount) +
                           " Mp= " + std::to_string(app.state.badPacketCount);
  app.kit.setText(kMainForm, PacketCounterLabel, text);
}

}  // namespace uhm
