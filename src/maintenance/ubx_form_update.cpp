// The uBX data form after each sensor frame: the wiring picture of the primary mode, the port
// activity lamps, the unit's settings and counters, and the NSG behind it.
#include "maintenance/ubx_form_update.h"

#include <array>

#include "core/form_names.h"
#include "maintenance/data_form_controls.h"
#include "maintenance/data_form_text.h"
#include "protocol/frame_readers.h"

namespace uhm {
namespace {

constexpr std::uint8_t kAsciiOutputDisabled = 255;

void lamp(App& app, int id, LampColour colour) {
  app.kit.setPicture(kUbxDataForm, id, app.pictures.lamp(colour));
}
void text(App& app, int id, const std::string& value) {
  app.kit.setText(kUbxDataForm, id, value);
}

LampColour validityLamp(Validity validity) {
  return validity == Validity::Valid ? LampColour::Green : LampColour::Grey;
}

// The port lamps while no good frames flow; false when frames flow and the rest is written.
bool showLinkDown(App& app) {
  switch (app.state.linkState) {
    case LinkState::Flowing:
      return false;
    case LinkState::Lost:
      lamp(app, TopsideLinkLamp, LampColour::Yellow);
      break;
    case LinkState::OpenFailed:
      lamp(app, TopsideLinkLamp, LampColour::Red);
      break;
    default:
      lamp(app, TopsideLinkLamp, LampColour::Grey);
      break;
  }
  for (const int id : {AsciiPortLamp, Block4Lamp, Block5Lamp})
    lamp(app, id, LampColour::Grey);
  return true;
}

// The primary mode's text and what terminal blocks 4 and 5 carry in it (a block that carries
// nothing stays grey).
struct ModeRow {
  const char* text;
  bool block4Nsg;  // block 4: the NSG; otherwise the uRT (modes 1, 5) or nothing
  bool block4Urt;
  bool block5Uhm;  // block 5: the uHM, or the uMK (modes 2, 6), or nothing (mode 3)
  bool block5Umk;
  bool nsg;  // an NSG stands behind the unit
};
constexpr std::array<ModeRow, kUbxModeCount> kModes = {{
    {"0 = uHM Only (no NSG)", false, false, true, false, false},
    {"1 = uRT & uHM (no NSG)", false, true, true, false, false},
    {"2 = uMK Only (no NSG)", false, false, false, true, false},
    {"3 = NSG Only", true, false, false, false, true},
    {"4 = NSG with uHM Backup", true, false, true, false, true},
    {"5 = NSG with uRT/uHM Backup", false, true, true, false, true},
    {"6 = NSG with uMK Backup", true, false, false, true, true},
}};

void showMode(App& app) {
  const NavState& s = app.state;
  if (s.ubxHeadingMode < 0 || s.ubxHeadingMode >= kUbxModeCount) return;
  const ModeRow& mode = kModes[static_cast<std::size_t>(s.ubxHeadingMode)];
  text(app, PrimaryModeBox, mode.text);
  lamp(app, Block4Lamp,
       mode.block4Nsg   ? validityLamp(s.nsgValid)
       : mode.block4Urt ? validityLamp(s.urtValid)
                        : LampColour::Grey);
  lamp(app, Block5Lamp,
       mode.block5Uhm   ? validityLamp(s.uhmValid)
       : mode.block5Umk ? validityLamp(s.umkValid)
                        : LampColour::Grey);
  if (!mode.nsg) return;
  if (s.nsgValid == Validity::Valid) {
    lamp(app, UbxNsgLamp, LampColour::Green);
    text(app, UbxNsgHeadingBox, scaledValueText(s.nsgHeadingRaw, 2));
    // In mode 5 the third block carries the NSG's data.
    if (s.ubxHeadingMode == 5) lamp(app, AsciiPortLamp, LampColour::Green);
  } else {
    lamp(app, UbxNsgLamp, LampColour::Grey);
  }
}

}  // namespace

void writeUbxDataForm(App& app) {
  NavState& s = app.state;
  if (app.views.ubxModeShown != s.ubxHeadingMode) {
    if (s.ubxHeadingMode >= 0 && s.ubxHeadingMode < kUbxModeCount) {
      app.kit.setPicture(kUbxDataForm, TerminalBlocksPicture,
                         app.pictures.ubxModes[static_cast<std::size_t>(s.ubxHeadingMode)]);
    }
    app.views.ubxModeShown = s.ubxHeadingMode;
  }
  if (showLinkDown(app)) return;

  lamp(app, TopsideLinkLamp, LampColour::Green);
  text(app, AutoheadBox, "---");
  text(app, PowerUpCyclesBox, "---");
  if (s.ubxValue4 == kAsciiOutputDisabled) {
    lamp(app, AsciiPortLamp, LampColour::Grey);
    text(app, AsciiModeBox, "ASCII Output Disabled");
  } else {
    lamp(app, AsciiPortLamp, LampColour::Yellow);
    text(app, AsciiModeBox, wholeText(s.ubxValue4));
  }
  text(app, SubModeBox, wholeText(s.ubxValue3));
  text(app, BoardBox,
       s.dataSource == DataSource::UbxFirstBoard    ? "Corvale Gyro Interface PCB"
       : s.dataSource == DataSource::UbxSecondBoard ? "Menhir/Quillon Heading Interface"
                                                    : "Undefined Interface PCB!");
  text(app, UbxPacketCountBox, wholeText(s.goodPacketCount));
  showMode(app);
  text(app, UbxHoursRunBox, durationText(s.ubxHoursRun));

  // Page 4 carries the interface board's firmware and serial number.
  const SensorFrame f(s.sensorFrame);
  if (f.page() == 4) {
    text(app, UbxFirmwareBox, firmwareText(f.pageWord(4)));
    text(app, BoardSerialBox, threeDigitText(f.pageByteB()));
  }
}

}  // namespace uhm
