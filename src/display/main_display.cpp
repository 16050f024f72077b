#include "display/main_display.h"

#include <array>
#include <string>
#include <string_view>

#include "core/form_names.h"
#include "core/picture_set.h"
#include "display/instruments.h"
#include "display/main_window_controls.h"

namespace uhm {
namespace {

enum class ButtonSet { Plain, CompassUnit };

constexpr std::string_view kPrimary = "Primary Data Source";
constexpr std::string_view kSecondary = "Secondary Data Source";
constexpr std::string_view kHeadingSource = "Heading Data Source";
constexpr std::string_view kNotPresent = "not present";
constexpr std::string_view kWaiting = "waiting for data";

constexpr std::array<int, 5> kButtons = {HeadingSource1, HeadingSource2, HeadingSource3,
                                         HeadingSource4, HeadingSource5};

// Lights button `lit` (1-5, 0 for none) and darkens the others; buttons 1-4 from the set.
void setButtons(App& app, int lit, ButtonSet set) {
  for (int k = 1; k <= 5; ++k) {
    const bool on = k == lit;
    std::size_t index = 0;
    if (k == 5) {
      index = on ? 17 : 16;
    } else {
      index = static_cast<std::size_t>((k - 1) * 4 + (set == ButtonSet::CompassUnit ? 2 : 0) +
                                       (on ? 1 : 0));
    }
    app.kit.setPicture(kMainForm, kButtons[static_cast<std::size_t>(k - 1)],
                       app.pictures.headingSources[index]);
  }
}

struct RowTexts {
  std::string_view uhm, urt, umk, nsg, ubx;
};

void setRows(App& app, const RowTexts& rows) {
  app.kit.setText(kMainForm, UhmStatusText, rows.uhm);
  app.kit.setText(kMainForm, UrtStatusText, rows.urt);
  app.kit.setText(kMainForm, UmkStatusText, rows.umk);
  app.kit.setText(kMainForm, NsgStatusText, rows.nsg);
  app.kit.setText(kMainForm, UbxStatusText, rows.ubx);
}

// The heading state a gyro unit's status byte stands for, its button lit.
void statusRule(App& app, ButtonSet set) {
  NavState& s = app.state;
  const std::uint8_t status = s.headingSensorStatus();
  HeadingState state = HeadingState::None;
  if (status == 0x9F) {
    state = HeadingState::SlavedGyro;
  } else if (status == 0) {
    state = HeadingState::None;
  } else if (status == 0x2F) {
    state = HeadingState::FreeGyro;
  } else {
    if ((status & 0x08) == 0) s.magneticHeadingValid = false;
    if ((status & 0x80) != 0) {
      state = s.magneticHeadingValid ? HeadingState::FreeGyro : HeadingState::Magnetic;
    } else if ((status & 0x0F) == 0x0F) {
      state = HeadingState::Relative;
    }
  }
  s.headingState = state;
  // Buttons 1-4 stand for the magnetic, relative, free and slaved headings.
  const bool hasButton = state >= HeadingState::Magnetic && state <= HeadingState::SlavedGyro;
  setButtons(app, hasButton ? static_cast<int>(state) : 0, set);
}

// A valid source's button, or none.
void lightIf(App& app, bool valid, int button, HeadingState state) {
  setButtons(app, valid ? button : 0, ButtonSet::Plain);
  app.state.headingState = valid ? state : HeadingState::None;
}

// The flags and the slaving caption that follow the state.
void finalStep(App& app) {
  const HeadingState state = app.state.headingState;
  if (state == HeadingState::FreeGyro)
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|ON (Slaved)");
  if (state == HeadingState::SlavedGyro)
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|Off (Free)");
  showHeadingStateFlag(app);
}

// Returns false for a mode not known yet, which changes nothing.
bool updateInterfaceUnit(App& app) {
  NavState& s = app.state;
  switch (s.ubxHeadingMode) {
    case 0:
      lightIf(app, s.uhmValid == Validity::Valid, 1, HeadingState::Magnetic);
      setRows(app, {kSecondary, kNotPresent, kNotPresent, kNotPresent, kPrimary});
      return true;
    case 1:
      statusRule(app, ButtonSet::Plain);
      setRows(app, {kSecondary, kSecondary, kNotPresent, kNotPresent, kPrimary});
      return true;
    case 2:
      statusRule(app, ButtonSet::CompassUnit);
      setRows(app, {kNotPresent, kNotPresent, kSecondary, kNotPresent, kPrimary});
      return true;
    case 3:
      lightIf(app, s.nsgValid == Validity::Valid, 5, HeadingState::Nsg);
      setRows(app, {kNotPresent, kNotPresent, kNotPresent, kSecondary, kPrimary});
      return true;
    case 4:
      if (s.nsgValid == Validity::Valid) {
        lightIf(app, true, 5, HeadingState::Nsg);
      } else {
        lightIf(app, s.uhmValid == Validity::Valid, 1, HeadingState::Magnetic);
      }
      setRows(app, {"Secondary Data Source 2", kNotPresent, kNotPresent, "Secondary Data Source 1",
                    kPrimary});
      return true;
    case 5:
    case 6: {
      const bool compassUnit = s.ubxHeadingMode == 6;
      if (s.nsgValid == Validity::Valid) {
        lightIf(app, true, 5, HeadingState::Nsg);
      } else {
        statusRule(app, compassUnit ? ButtonSet::CompassUnit : ButtonSet::Plain);
      }
      if (compassUnit) {
        setRows(app, {kNotPresent, kNotPresent, kSecondary, kHeadingSource, kPrimary});
      } else {
        setRows(app, {kSecondary, kSecondary, kNotPresent, kHeadingSource, kPrimary});
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void updateMainDisplay(App& app) {
  NavState& s = app.state;
  switch (s.dataSource) {
    case DataSource::None:
      setButtons(app, 0, ButtonSet::Plain);
      setRows(app, {kWaiting, kWaiting, kWaiting, kWaiting, kWaiting});
      s.headingState = HeadingState::None;
      return;
    case DataSource::Uhm:
      setButtons(app, 1, ButtonSet::Plain);
      setRows(app, {kPrimary, kNotPresent, kNotPresent, kNotPresent, kNotPresent});
      s.headingState = HeadingState::Magnetic;
      return;
    case DataSource::Urt:
      if (s.urtHeadingReference == 2) {
        setButtons(app, 5, ButtonSet::Plain);
        s.headingState = HeadingState::Nsg;
        setRows(app, {kSecondary, kPrimary, kNotPresent, kHeadingSource, kNotPresent});
        return;
      }
      setRows(app, {kSecondary, kPrimary, kNotPresent, kNotPresent, kNotPresent});
      statusRule(app, ButtonSet::Plain);
      break;
    case DataSource::Umk:
      setRows(app, {"Internal MAG Sensor", kNotPresent, kPrimary, kNotPresent, kNotPresent});
      statusRule(app, ButtonSet::CompassUnit);
      break;
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
      // A mode not reported yet leaves everything as it was, flags and caption included.
      if (!updateInterfaceUnit(app)) return;
      break;
    default:
      break;
  }
  finalStep(app);
}

void showPacketCounts(App& app) {
  // Mp counts the frames that failed their CRC since start.
  const std::string text = "Gp= " + std::to_string(app.state.goodPacketCount) +
                           " Mp= " + std::to_string(app.state.badPacketCount);
  app.kit.setText(kMainForm, PacketCounterLabel, text);
}

}  // namespace uhm
