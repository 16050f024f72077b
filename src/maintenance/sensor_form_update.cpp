// Writing the data forms after a good frame: each form from the bytes of the last good frame
// of the type just decoded, its page-dependent fields only when their page arrives.
#include <array>
#include <cmath>
#include <span>

#include "core/form_names.h"
#include "maintenance/data_form_controls.h"
#include "maintenance/data_form_text.h"
#include "maintenance/data_forms.h"
#include "maintenance/ubx_form_update.h"
#include "protocol/frame_readers.h"
#include "protocol/frame_types.h"

namespace uhm {
namespace {

using Frame = std::span<const std::uint8_t>;

// Binds one form's name to the app so the same helpers can write the uHM, uRT and uMK forms. It
// holds a reference and a string_view, so both the app and the characters of the name must outlive
// it; the functions below create it as a local for one update.
class FormWriter {
 public:
  FormWriter(App& app, std::string_view form) : app_(app), form_(form) {}
  void text(int id, const std::string& value) { app_.kit.setText(form_, id, value); }
  void lamp(int id, LampColour colour) {
    app_.kit.setPicture(form_, id, app_.pictures.lamp(colour));
  }
  // A lamp lit in `colour` while `on`, grey otherwise.
  void lampIf(int id, bool on, LampColour colour = LampColour::Green) {
    lamp(id, on ? colour : LampColour::Grey);
  }
  App& app() { return app_; }

 private:
  App& app_;
  std::string_view form_;
};

// Heading, pitch, roll and heave, as both frame families carry them, raw and in engineering
// units, into the boxes numbered from `base`.
void writeAttitude(FormWriter& w, int base, const AttitudeFields& f) {
  // Headings are in hundredths of a degree, pitch and roll in tenths: a raw heading of 9050 is
  // 90.5 degrees, and a raw pitch of -25 is -2.5.
  w.text(base + HeadingRawOffset, wholeText(f.heading()));
  w.text(base + HeadingOffset, scaledText(f.heading(), 100.0, 1));
  w.text(base + PitchRawOffset, wholeText(f.pitch()));
  w.text(base + PitchOffset, scaledText(f.pitch(), 10.0, 1));
  w.text(base + RollRawOffset, wholeText(f.roll()));
  w.text(base + RollOffset, scaledText(f.roll(), 10.0, 1));
  w.text(base + HeaveRawOffset, wholeText(f.heave()));
  w.text(base + HeaveOffset, scaledText(f.heave(), 100.0, 2));
}

void writeUhmSerial(FormWriter& w, int id, std::uint16_t serial) {
  w.text(id, wholeText(serial));
}

void writePacketCount(FormWriter& w, int id) {
  // The count comes from the app's state rather than from the frame, so it can be written whatever
  // page has arrived.
  w.text(id, wholeText(w.app().state.goodPacketCount));
}

void writeAccelerations(FormWriter& w, int xId, int yId) {
  w.text(xId, scaledText(w.app().state.accelX, 100.0, 2));
  w.text(yId, scaledText(w.app().state.accelY, 100.0, 2));
}

// ------------------------------------------------------------------ uHM frames, uHM form

void writeUhmFormFromUhmFrame(App& app, std::uint8_t type) {
  // The two uHM frame types have separate buffers in the state. The one flag picks the buffer and
  // tells the reader which layout to expect, so the two must stay in step.
  FormWriter w(app, kUhmDataForm);
  NavState& s = app.state;
  const bool extended = type == kUhmExtendedData;
  const UhmFrame f(extended ? Frame(s.uhmExtFrame) : Frame(s.uhmStdFrame), extended);
  constexpr int base = kUhmFormBase;
  writeAttitude(w, base, f);
  w.text(base + TemperatureRawOffset, wholeText(f.temperature()));
  w.text(base + TemperatureOffset, scaledText(f.temperature(), 10.0, 2));

  // Flag 2 decides whether the box shows the uncorrected heading or the word OFF, so an old number
  // does not remain once the flag clears.
  w.text(UncorrectedHeadingBox,
         f.flag(2) ? scaledText(f.uncorrectedHeading(), 100.0, 1) : std::string("OFF"));
  // Flag n drives the lamp numbered kUhmFormFlagLamps + n, so those six lamp numbers must stay
  // consecutive and in flag order. Flag 1 lights red, the others green.
  for (int n = 0; n < 6; ++n) {
    w.lampIf(kUhmFormFlagLamps + n, f.flag(n), n == 1 ? LampColour::Red : LampColour::Green);
  }

  // A standard frame, or an extended one with another page, leaves these boxes showing what an
  // earlier page put there.
  if (extended && f.recordPage() == 0) {
    writeUhmSerial(w, base + SerialOffset, f.serial());
    w.text(base + ModeOffset, wholeText(f.mode()));
    w.text(base + RateSkipOffset, wholeText(f.rateSkip()));
    w.text(base + FirmwareOffset, scaledText(f.firmware(), 100.0, 2));
  } else if (extended && f.recordPage() == 1) {
    writeAccelerations(w, base + AccelXOffset, base + AccelYOffset);
  }
  writePacketCount(w, base + PacketCountOffset);

  // The packet-type lamps change only with the type.
  if (app.views.uhmPacketTypeShown != type) {
    w.lampIf(UhmStandardLamp, !extended);
    w.lampIf(UhmExtendedLamp, extended);
    app.views.uhmPacketTypeShown = type;
  }
}

// ------------------------------------------------------------------ sensor frames

// The uHM values a sensor frame carries, into the uHM part of the uHM or uRT form.
void writeUhmPart(FormWriter& w, int base, int flagLamps, const SensorFrame& f) {
  // Common to the uHM and uRT forms: `base` moves the boxes and `flagLamps` the lamps. Only source
  // flags 0 and 1 are shown here.
  writeAttitude(w, base, f);
  w.lampIf(flagLamps + 0, f.sourceFlag(0));
  w.lampIf(flagLamps + 1, f.sourceFlag(1), LampColour::Red);
  switch (f.page()) {
    case 0:
      // Word 4 of the page is the serial number on page 0 and the temperature on page 1, so it
      // must not be read before the page is known.
      writeUhmSerial(w, base + SerialOffset, f.pageWordUnsigned(4));
      w.text(base + ModeOffset, wholeText(f.pageByteA()));
      w.text(base + RateSkipOffset, wholeText(f.pageByteB()));
      break;
    case 1:
      w.text(base + TemperatureRawOffset, wholeText(f.pageWord(4)));
      // Tenths of a degree: a word of 253 is 25.3.
      w.text(base + TemperatureOffset, scaledText(f.pageWord(4), 10.0, 1));
      break;
    case 4:
      w.text(base + FirmwareOffset, scaledText(f.pageByteA(), 100.0, 2));
      break;
    default:
      break;
  }
  // Accelerations and packet count are kept in the state, so they are written for every page,
  // including pages the switch ignores.
  writeAccelerations(w, base + AccelXOffset, base + AccelYOffset);
  writePacketCount(w, base + PacketCountOffset);
}

// The heading-source lamps by the heading state the panel shows.
void writeHeadingStateLamps(FormWriter& w, int l, HeadingState state) {
  struct Lit {
    HeadingState state;
    int lamp;
    LampColour colour;
  };
  // One row for each state that lights a lamp. The free and slaved lamps both appear twice, and
  // their colour tells the two states apart: FreeGyro is green and Relative yellow on the same
  // lamp.
  static constexpr std::array<Lit, 5> kLit = {{
      {HeadingState::Magnetic, MagLamp, LampColour::Green},
      {HeadingState::Relative, FogFreeLamp, LampColour::Yellow},
      {HeadingState::FreeGyro, FogFreeLamp, LampColour::Green},
      {HeadingState::SlavedGyro, FogSlavedLamp, LampColour::Green},
      {HeadingState::Nsg, FogSlavedLamp, LampColour::Yellow},
  }};
  // All three lamps are written every time, so the lamp of the previous state goes grey. A state
  // absent from the table leaves all three grey.
  for (const int lamp : {MagLamp, FogFreeLamp, FogSlavedLamp}) {
    LampColour colour = LampColour::Grey;
    for (const Lit& lit : kLit) {
      if (lit.state == state && lit.lamp == lamp) colour = lit.colour;
    }
    w.lamp(lamp + l, colour);
  }
  // Nsg shares the slaved lamp with SlavedGyro but does not light this one.
  w.lampIf(SlavingRateLamp + l, state == HeadingState::SlavedGyro);
}

void writeStatusLamps(FormWriter& w, int l, std::uint8_t status) {
  // Looked up by bit number, so the lamp numbers need not be consecutive. The order of the entries
  // is the bit order.
  static constexpr std::array<int, 8> kBitLamps = {
      StatusBit0Lamp, StatusBit1Lamp, StatusBit2Lamp, StatusBit3Lamp,
      StatusBit4Lamp, StatusBit5Lamp, StatusBit6Lamp, StatusBit7Lamp,
  };
  for (int n = 0; n < 8; ++n) {
    // Bit 5 lights yellow, bit 6 red and the rest green. A status of 0x41 has bits 0 and 6 set,
    // giving a green lamp for bit 0, a red one for bit 6 and grey elsewhere.
    const LampColour lit = n == 5   ? LampColour::Yellow
                           : n == 6 ? LampColour::Red
                                    : LampColour::Green;
    w.lampIf(kBitLamps[static_cast<std::size_t>(n)] + l, bitSet(status, n), lit);
  }
}

// The live bias measurement's three lamps by its state 0-4; other states leave them.
void writeBiasMeasurementLamps(FormWriter& w, int l, std::uint8_t state) {
  using C = LampColour;
  // Rows are the states, columns the active, valid and stopped lamps. State 2 gives green, yellow,
  // grey.
  static constexpr std::array<std::array<C, 3>, 5> kLamps = {{
      {C::Grey, C::Grey, C::Grey},
      {C::Yellow, C::Grey, C::Grey},
      {C::Green, C::Yellow, C::Grey},
      {C::Grey, C::Green, C::Green},
      {C::Grey, C::Yellow, C::Green},
  }};
  // The state is a byte straight from the frame and can be as high as 255, so it must be checked
  // before it indexes the five rows.
  if (state >= kLamps.size()) return;
  const std::array<C, 3>& colours = kLamps[state];
  w.lamp(BiasActiveLamp + l, colours[0]);
  w.lamp(BiasValidLamp + l, colours[1]);
  w.lamp(BiasStoppedLamp + l, colours[2]);
}

// The NSG behind a uRT, as its heading reference says.
void writeNsgBlock(FormWriter& w) {
  const NavState& s = w.app().state;
  // The reference is read from the state, not from the page. Values above 2 leave the boxes and
  // the lamp as they were.
  switch (s.urtHeadingReference) {
    case 0:
      w.text(NsgHeadingRawBox, "----");
      w.text(NsgHeadingBox, "----");
      w.lamp(NsgDetectedLamp, LampColour::Grey);
      break;
    case 1:
      w.text(NsgHeadingRawBox, "Lost!");
      w.text(NsgHeadingBox, "Lost!");
      w.lamp(NsgDetectedLamp, LampColour::Red);
      break;
    case 2:
      // The state holds this heading in degrees, so the raw box is worked back to hundredths:
      // 123.45 is written as 12345.
      w.text(NsgHeadingRawBox, wholeText(std::lround(100.0 * s.nsgHeadingRaw)));
      w.text(NsgHeadingBox, scaledValueText(s.nsgHeadingRaw, 2));
      w.lamp(NsgDetectedLamp, LampColour::Green);
      break;
    default:
      break;
  }
}

// The gyro unit's half of the uRT and uMK forms, boxes shifted by `b`, lamps by `l`.
void writeGyroPart(FormWriter& w, int b, int l, const SensorFrame& f, bool withNsg) {
  const NavState& s = w.app().state;
  w.text(GyroHeadingRawBox + b, wholeText(f.gyroHeading()));
  w.text(GyroHeadingBox + b, scaledText(f.gyroHeading(), 100.0, 2));
  // The heading lamps follow the state the panel shows, while the status lamps below follow this
  // frame's own byte, which is also written as a number.
  writeHeadingStateLamps(w, l, s.headingState);
  writeStatusLamps(w, l, f.status());
  w.text(StateMachineBox + b, wholeText(f.status()));
  w.lampIf(GyroWaterLamp + l, f.sourceFlag(2), LampColour::Red);

  // One field with a different meaning on each page: millionths on pages 0 and 1, a duration on
  // page 2, and a push on pages 3 and 4. It must be interpreted only inside the matching case.
  const std::int32_t doubleWord = f.pageDoubleWord();
  switch (f.page()) {
    case 0:
      w.text(GyroSerialBox + b, wholeText(f.pageWord(1)));
      w.text(LatitudeBox + b, latitudeText(f.pageWord(3)));
      w.text(RawFogBox + b, scaledText(doubleWord, 1'000'000.0, 6));
      break;
    case 1: {
      // One byte drives both bias lamps: 1 lights the factory lamp, 2 the user lamp, and any other
      // value leaves both grey.
      const std::uint8_t biasInUse = f.pageByteA();
      w.lampIf(LatitudeLamp + l, f.pageByteB() == 1);
      w.text(UserBiasBox + b, biasText(f.pageWord(2)));
      w.lampIf(UserBiasLamp + l, biasInUse == 2);
      w.text(FactoryBiasBox + b, biasText(f.pageWord(1)));
      w.lampIf(FactoryBiasLamp + l, biasInUse == 1);
      w.text(SlavingRateBox + b, slavingRateText(f.pageWord(3)));
      w.text(MagFogDifferenceBox + b, scaledText(doubleWord, 1'000'000.0, 6));
      break;
    }
    case 2:
      // Byte A packs two numbers, the mode in the low four bits and the sub-mode in the high four:
      // 0x32 gives mode 2 and sub-mode 3.
      w.text(GyroModeBox + b, wholeText(f.pageByteA() & 0x0F));
      w.text(GyroSubModeBox + b, wholeText(f.pageByteA() >> 4));
      w.text(GyroRateSkipBox + b, wholeText(f.pageByteB()));
      w.text(HoursRunBox + b, durationText(doubleWord));
      break;
    case 3:
      w.text(GyroFirmwareBox + b, firmwareText(f.pageWord(1)));
      w.text(MagErrorBox + b, magErrorText(f.pageWord(4)));
      w.text(SlavingPushBox + b, slavingPushText(doubleWord));
      writeBiasMeasurementLamps(w, l, f.pageByteB());
      w.text(MeasuredBiasBox + b, measuredBiasText(f.pageWord(2)));
      w.text(MeasurementDurationBox + b, durationText(f.pageWord(3)));
      // The NSG boxes and lamp take no shift, so they must not be written for the uMK form, which
      // passes false.
      if (withNsg) writeNsgBlock(w);
      break;
    case 4:
      w.text(BiasPushBox + b, biasPushText(doubleWord));
      w.text(EarthPushBox + b, earthPushText(f.pageWord(1)));
      break;
    default:
      break;
  }
}

void writeUhmFormFromSensorFrame(App& app) {
  FormWriter w(app, kUhmDataForm);
  // Shares its boxes with the uHM-frame writer above, but leaves the uncorrected heading, the
  // lamps for flags 2 to 5 and the packet-type lamps untouched.
  writeUhmPart(w, kUhmFormBase, kUhmFormFlagLamps, SensorFrame(app.state.sensorFrame));
}

void writeUrtForm(App& app) {
  FormWriter w(app, kUrtDataForm);
  const SensorFrame f(app.state.sensorFrame);
  writeUhmPart(w, kUrtFormBase, kUrtFormFlagLamps, f);
  w.lamp(UrtStandardLamp, LampColour::Grey);
  w.lamp(UrtExtendedLamp, LampColour::Green);
  // The gyro part's control numbers are the uRT form's own, hence no shift here; the uMK form
  // shifts them.
  writeGyroPart(w, 0, 0, f, true);
}

void writeUmkForm(App& app) {
  FormWriter w(app, kUmkDataForm);
  const SensorFrame f(app.state.sensorFrame);
  // Does not go through writeUhmPart, because this form takes only the attitude, serial number and
  // temperature, with its own boxes for the serial number, accelerations and count.
  writeAttitude(w, kUmkFormBase, f);
  switch (f.page()) {
    case 0:
      writeUhmSerial(w, UmkSensorSerialBox, f.pageWordUnsigned(4));
      break;
    case 1:
      w.text(kUmkFormBase + TemperatureRawOffset, wholeText(f.pageWord(4)));
      w.text(kUmkFormBase + TemperatureOffset, scaledText(f.pageWord(4), 10.0, 1));
      break;
    default:
      break;
  }
  writeAccelerations(w, UmkAccelXBox, UmkAccelYBox);
  writePacketCount(w, UmkPacketCountBox);
  w.lamp(UmkStandardLamp, LampColour::Green);
  writeGyroPart(w, kUmkBoxShift, kUmkLampShift, f, false);
}

void writeFromSensorFrame(App& app) {
  const NavState& s = app.state;
  DataForm sensorForm = DataForm::None;
  if (isUbx(s.dataSource)) {
    // The uBX form is updated independently of the sensor form behind it, so one frame can write
    // both.
    if (app.kit.formExists(kUbxDataForm)) writeUbxDataForm(app);
    // With mode 5 the sensor form is the uRT's, so it is written only if the uRT form is the one
    // recorded as open. If some other form is open, sensorForm stays None.
    if (sensorFormBehindUbx(s.ubxHeadingMode) == s.openDataForm) sensorForm = s.openDataForm;
  } else if (s.dataSource != DataSource::None) {
    // The cast depends on the two enums giving the same sensor the same number; renumbering either
    // would send frames to the wrong form.
    sensorForm = static_cast<DataForm>(s.dataSource);  // numbered as the sensors are
  }
  // A form is written only while it is open.
  if (sensorForm == DataForm::None || !app.kit.formExists(dataFormName(sensorForm))) return;
  switch (sensorForm) {
    case DataForm::Uhm:
      writeUhmFormFromSensorFrame(app);
      break;
    case DataForm::Urt:
      writeUrtForm(app);
      break;
    case DataForm::Umk:
      writeUmkForm(app);
      break;
    case DataForm::None:
      break;
  }
}

}  // namespace

void updateDataForms(App& app) {
  // The state's frame type must already describe the frame just decoded, because it selects which
  // stored buffer the writers read.
  const auto type = static_cast<std::uint8_t>(app.state.frameType);
  switch (type) {
    case kUhmStandardData:
    case kUhmExtendedData:
      if (app.kit.formExists(kUhmDataForm)) writeUhmFormFromUhmFrame(app, type);
      break;
    case kSensorData:
      writeFromSensorFrame(app);
      break;
    default:
      break;  // no form shows the other types
  }
}

}  // namespace uhm
