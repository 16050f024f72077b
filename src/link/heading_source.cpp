/*
 * Decides which heading is in use from the data source and, behind a uBX, from its heading mode.
 * Each case first writes the five device rows, then sets the heading state either from a validity
 * flag or from the gyro's status byte, and returns the button to light. The helpers write straight
 * into NavState; the returned value carries only what the display needs.
 */
#include "link/heading_source.h"

#include <string_view>

#include "core/panel_lamps.h"
#include "protocol/frame_layout.h"

namespace uhm {
namespace {

constexpr std::string_view kPrimary = "Primary Data Source";
constexpr std::string_view kSecondary = "Secondary Data Source";
constexpr std::string_view kHeadingSource = "Heading Data Source";
constexpr std::string_view kNotPresent = "not present";
constexpr std::string_view kWaiting = "waiting for data";

// Filled by position below, so the order uHM, uRT, uMk, NSG, uBX must match each list of texts.
struct RowTexts {
  std::string_view uhm, urt, umk, nsg, ubx;
};

void setRows(NavState& s, const RowTexts& rows) {
  setStatusRow(s, StatusRow::Uhm, rows.uhm);
  setStatusRow(s, StatusRow::Urt, rows.urt);
  setStatusRow(s, StatusRow::Umk, rows.umk);
  setStatusRow(s, StatusRow::Nsg, rows.nsg);
  setStatusRow(s, StatusRow::Ubx, rows.ubx);
}

// The heading state a gyro unit's status byte stands for, its button lit.
HeadingSourceShown statusRule(NavState& s, HeadingButtons set) {
  // Whole status values are compared first, and single bits are looked at only for what is left.
  // Reordering the tests would let the bit rules take a status that has a fixed meaning.
  const std::uint8_t status = s.headingSensorStatus();
  HeadingState state = HeadingState::None;
  if (status == sensor_frame::kStatusSlavedGood) {
    state = HeadingState::SlavedGyro;
  } else if (status == 0) {
    state = HeadingState::None;
  } else if (status == sensor_frame::kStatusLostMagnetic) {
    state = HeadingState::FreeGyro;
  } else {
    // Runs before the 0x80 test, which reads the flag. A status of 0x80 reaching this branch
    // clears it and gives Magnetic; with bit 0x08 also set, a flag still true gives FreeGyro. The
    // rule only ever clears the flag.
    if ((status & 0x08) == 0) s.magneticHeadingValid = false;
    if ((status & 0x80) != 0) {
      state = s.magneticHeadingValid ? HeadingState::FreeGyro : HeadingState::Magnetic;
    } else if ((status & 0x0F) == 0x0F) {
      // All four low bits are needed: 0x0F gives Relative, while 0x07 leaves the state at None.
      state = HeadingState::Relative;
    }
  }
  s.headingState = state;
  // Buttons 1-4 stand for the magnetic, relative, free and slaved headings.
  const bool hasButton = state >= HeadingState::Magnetic && state <= HeadingState::SlavedGyro;
  // The enum value doubles as the button number, so the order of HeadingState from Magnetic to
  // SlavedGyro must not change.
  return {hasButton ? static_cast<int>(state) : 0, set, false, true};
}

// A valid source's button, or none.
HeadingSourceShown lightIf(NavState& s, bool valid, int button, HeadingState state) {
  // An invalid source resets the state to None as well, so the previous heading state does not
  // linger beside an unlit button.
  s.headingState = valid ? state : HeadingState::None;
  return {valid ? button : 0, HeadingButtons::Plain, false, true};
}

// The uBX is the primary source in each known mode; the mode tells which devices behind it are
// secondary and whose validity or status counts.
std::optional<HeadingSourceShown> behindInterfaceUnit(NavState& s) {
  const bool uhmValid = s.uhmValid == Validity::Valid;
  const bool nsgValid = s.nsgValid == Validity::Valid;
  switch (s.ubxHeadingMode) {
    case 0:
      setRows(s, {kSecondary, kNotPresent, kNotPresent, kNotPresent, kPrimary});
      return lightIf(s, uhmValid, 1, HeadingState::Magnetic);
    case 1:
      setRows(s, {kSecondary, kSecondary, kNotPresent, kNotPresent, kPrimary});
      return statusRule(s, HeadingButtons::Plain);
    case 2:
      setRows(s, {kNotPresent, kNotPresent, kSecondary, kNotPresent, kPrimary});
      return statusRule(s, HeadingButtons::CompassUnit);
    case 3:
      setRows(s, {kNotPresent, kNotPresent, kNotPresent, kSecondary, kPrimary});
      return lightIf(s, nsgValid, 5, HeadingState::Nsg);
    case 4:
      setRows(s, {"Secondary Data Source 2", kNotPresent, kNotPresent, "Secondary Data Source 1",
                  kPrimary});
      // The NSG is preferred and the uHM is the fallback. With neither valid, the second call
      // lights no button and sets None.
      return nsgValid ? lightIf(s, true, 5, HeadingState::Nsg)
                      : lightIf(s, uhmValid, 1, HeadingState::Magnetic);
    case 5:
    case 6: {
      const bool compassUnit = s.ubxHeadingMode == 6;
      if (compassUnit) {
        setRows(s, {kNotPresent, kNotPresent, kSecondary, kHeadingSource, kPrimary});
      } else {
        setRows(s, {kSecondary, kSecondary, kNotPresent, kHeadingSource, kPrimary});
      }
      // A valid NSG heading wins over the gyro. The status byte is then not read, so
      // `magneticHeadingValid` keeps its value.
      if (nsgValid) return lightIf(s, true, 5, HeadingState::Nsg);
      return statusRule(s, compassUnit ? HeadingButtons::CompassUnit : HeadingButtons::Plain);
    }
    default:
      return std::nullopt;  // a mode not reported yet leaves everything as it was
  }
}

}  // namespace

// The last two flags of each result say whether the buttons are left alone and whether the flags
// and caption follow; both are false where the source alone settles the heading.
std::optional<HeadingSourceShown> decideHeadingSource(NavState& s) {
  switch (s.dataSource) {
    case DataSource::None:
      setRows(s, {kWaiting, kWaiting, kWaiting, kWaiting, kWaiting});
      s.headingState = HeadingState::None;
      return HeadingSourceShown{0, HeadingButtons::Plain, false, false};
    case DataSource::Uhm:
      setRows(s, {kPrimary, kNotPresent, kNotPresent, kNotPresent, kNotPresent});
      s.headingState = HeadingState::Magnetic;
      return HeadingSourceShown{1, HeadingButtons::Plain, false, false};
    case DataSource::Urt:
      // With this reference the uRT stays primary but the heading is the NSG's, so the gyro status
      // rule is skipped.
      if (s.urtHeadingReference == 2) {
        setRows(s, {kSecondary, kPrimary, kNotPresent, kHeadingSource, kNotPresent});
        s.headingState = HeadingState::Nsg;
        return HeadingSourceShown{5, HeadingButtons::Plain, false, false};
      }
      setRows(s, {kSecondary, kPrimary, kNotPresent, kNotPresent, kNotPresent});
      return statusRule(s, HeadingButtons::Plain);
    case DataSource::Umk:
      setRows(s, {"Internal MAG Sensor", kNotPresent, kPrimary, kNotPresent, kNotPresent});
      return statusRule(s, HeadingButtons::CompassUnit);
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
      return behindInterfaceUnit(s);
    default:
      // An unknown source changes nothing but the flags and the caption.
      return HeadingSourceShown{0, HeadingButtons::Plain, true, true};
  }
}

}  // namespace uhm
