// Which drawing makes which picture of the catalogue.
#include <QHash>
#include <cstdlib>
#include <string>

#include "calibration/calibration_form_layout.h"
#include "draw.h"
#include "maintenance/data_form_layout.h"
#include "picture_catalogue.h"
#include "style.h"

namespace uhm::pictures {
namespace {

// Asking rfind to look from position 0 tests the very start of the name without searching the rest
// of it. A name shorter than the prefix gives false.
bool startsWith(const std::string& name, const char* prefix) {
  return name.rfind(prefix, 0) == 0;
}

// atoi reads decimal digits up to the first other character, so "HSI007" with a prefix of 3 gives
// 7, and a name with no digit there gives 0. `prefix` must not exceed the length of the name.
int numberAfter(const std::string& name, std::size_t prefix) {
  return std::atoi(name.c_str() + prefix);
}

// The captions point at string literals, so a SourceButton can be copied and returned without
// anyone owning the text.
struct SourceButton {
  const char* top;
  const char* bottom;
  QColor lit;
};

// Heading-source button k (1-5), plain or compass-unit caption set.
SourceButton sourceButton(int k, bool compassUnit) {
  switch (k) {
    case 1:
      return compassUnit ? SourceButton{"uMK", "magnetic", {40, 170, 60}}
                         : SourceButton{"uHM", "", {40, 170, 60}};
    case 2:
      return {compassUnit ? "uMK" : "uRT", "relative", {230, 120, 20}};
    case 3:
      return {compassUnit ? "uMK" : "uRT", "unslaved", {225, 200, 30}};
    case 4:
      return {compassUnit ? "uMK" : "uRT/uHM", "slaved", {40, 170, 60}};
    // Reached by button 5, whose captions are the same in either set.
    default:
      return {"Survey", "Gyro", {110, 220, 110}};
  }
}

// The name itself carries the choices: in HSRC3AY the digit at index 4 is button 3, the length of
// 7 picks the compass-unit captions and the last letter Y means lit.
QImage sourceButtonPicture(const std::string& name) {
  const int k = name[4] - '0';
  const bool compassUnit = name.size() == 7;  // HSRCkAN / HSRCkAY
  const bool lit = name.back() == 'Y';
  const SourceButton b = sourceButton(k, compassUnit);
  // An unlit button keeps its captions but is drawn grey on grey, so b.lit has no part in it.
  return lit ? drawButtonFace(b.top, b.bottom, b.lit, QColor(10, 10, 10))
             : drawButtonFace(b.top, b.bottom, QColor(58, 64, 72), QColor(150, 156, 164));
}

// The grey lamps have no test of their own and take the last colour.
QColor lampColour(const std::string& name) {
  if (startsWith(name, "RED")) return {230, 30, 30};
  if (startsWith(name, "GRN")) return {40, 220, 60};
  if (startsWith(name, "YEL")) return {250, 215, 30};
  return {95, 100, 108};
}

}  // namespace

// The first test that matches decides, so a full name has to stand above a shorter prefix it also
// begins with.
QImage renderPicture(const PictureEntry& entry) {
  const std::string& n = entry.name;
  // Must come before the "HSI" test, which would read no number from "FLAG" and draw the heading
  // dial at 0.
  if (n == "HSIFLAG") return drawWarningFlag('H', QColor(220, 30, 30));
  if (n == "FREEFLAG") return drawWarningFlag('F', QColor(30, 80, 210));
  if (startsWith(n, "HSRC")) return sourceButtonPicture(n);
  if (startsWith(n, "HSI")) return drawHeadingDial(numberAfter(n, 3));
  if (n == "P000") return drawPitchTape(0);
  if (startsWith(n, "PU")) return drawPitchTape(numberAfter(n, 2));
  // One drawing serves both directions and the sign tells them apart: PU15 gives 15 and PD15 gives
  // -15. RC and RA, and HVU and HVD, work the same way, and HVD00 gives 0.
  if (startsWith(n, "PD")) return drawPitchTape(-numberAfter(n, 2));
  if (n == "R000") return drawAttitudeBall(0);
  if (startsWith(n, "RC")) return drawAttitudeBall(numberAfter(n, 2));
  if (startsWith(n, "RA")) return drawAttitudeBall(-numberAfter(n, 2));
  if (startsWith(n, "HVD")) return drawHeaveBar(-numberAfter(n, 3));
  if (startsWith(n, "HVU")) return drawHeaveBar(numberAfter(n, 3));
  if (n == "HEAVESCALEM") return drawHeaveScale(false);
  if (n == "HEAVESCALEFT") return drawHeaveScale(true);
  if (n == "HEAVEMS") return drawUnitLabel(entry.width, entry.height, "m s", "-2");
  if (n == "HEAVEFTS") return drawUnitLabel(entry.width, entry.height, "ft.s", "-2");
  if (n == "TEMPC") return drawUnitLabel(entry.width, entry.height, "\u00B0C", "");
  if (n == "TEMPF") return drawUnitLabel(entry.width, entry.height, "\u00B0F", "");
  // In "DBG7" the B picks the big set, G is the colour letter and 7 the glyph, each read by its
  // position.
  if (startsWith(n, "DB") || startsWith(n, "DS")) {
    return drawGlyph(n[1] == 'B', n[2], n[3], entry.width, entry.height);
  }
  // Plain lamp names have 6 letters and the XP ones 8, so the length tells drawLamp() which of the
  // two to draw.
  if (n.find("LED") != std::string::npos) {
    return drawLamp(lampColour(n), n.size() > 6);
  }
  if (n == "GRYSYSAL")
    return drawButtonFace("SYSTEM", "ALARM", QColor(70, 76, 84), QColor(150, 156, 164));
  if (n == "REDSYSAL") return drawButtonFace("SYSTEM", "ALARM", QColor(215, 25, 25), Qt::white);
  if (n == "UHMNAVBK") return drawMainPanel();
  if (n == "UHMDATABK")
    return drawDataForm(entry.width, entry.height, "uHM DATA", uhmDataFormFields());
  if (n == "URTDATABK")
    return drawDataForm(entry.width, entry.height, "uRT DATA", urtDataFormFields());
  if (n == "UMKDATABK")
    return drawDataForm(entry.width, entry.height, "uMK DATA", umkDataFormFields());
  if (n == "UBXDATABK")
    return drawDataForm(entry.width, entry.height, "uBX DATA", ubxDataFormFields());
  // Has to precede the "UBXPMODE" prefix below, which would find no digit in "SBK" and draw the
  // terminal blocks for mode 0.
  if (n == "UBXPMODESBK") {
    return drawDataForm(entry.width, entry.height, "uBX Primary Modes", ubxModesFormFields());
  }
  if (startsWith(n, "UBXPMODE")) return drawTerminalBlocks(numberAfter(n, 8));
  if (n == "UHMCAL02") {
    return drawDataForm(entry.width, entry.height, "uHM HEADING CALIBRATION",
                        headingCalibrationFormFields());
  }
  if (n == "UMKCAL01") {
    return drawDataForm(entry.width, entry.height, "uMK MAGNETIC CALIBRATION",
                        magneticCalibrationFormFields());
  }
  if (n == "UMKCALLUTBLNK" || n == "UMKCALPROGBLNK") {
    // A new picture has no defined pixels, so even a blank one must be filled.
    QImage blank = newPicture(entry.width, entry.height);
    blank.fill(QColor(8, 10, 12));
    return blank;
  }
  return {};  // a name without a drawing: the generator stops with an error
}

}  // namespace uhm::pictures
