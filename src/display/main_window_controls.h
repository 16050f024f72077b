// Identity, place and initial content of every control of the main window. Private to the
// display: its sources, its tests and the picture generator, which reads the same table to
// line the panel artwork up with the controls.
#pragma once

#include <array>
#include <span>

#include "core/panel_lamps.h"
#include "display/main_window.h"
#include "platform/kit.h"

namespace uhm {

enum MainControl : int {
  ClockCanvas = 1000,
  HeadingDial = 1010,
  HeadingReadout = 1020,
  RollDial = 1030,
  PitchDial = 1040,
  ReciprocalReadout = 1050,
  SetupButton = 1060,
  ExitButton = 1070,
  ResetButton = 1080,
  HeaveBar = 1090,
  TurnsReadout = 1100,
  RollReadout = 1110,
  PitchReadout = 1120,
  HeaveReadout = 1130,
  TemperatureReadout = 1140,
  SystemAlarmPicture = 1150,
  HeadingSource1 = 1160,
  HeadingSource2 = 1170,
  HeadingSource3 = 1180,
  HeadingSource4 = 1190,
  HeadingSource5 = 1200,
  UhmStatusText = 1210,
  UrtStatusText = 1220,
  UbxStatusText = 1230,
  NsgStatusText = 1240,
  UmkStatusText = 1250,
  StatusList = 1260,
  VersionLabel = 1270,
  PacketCounterLabel = 1280,
  UhmLamp = 1290,
  UrtLamp = 1300,
  UbxLamp = 1310,
  NsgLamp = 1320,
  UmkLamp = 1330,
  ShowDataButton = 1340,
  CcwButton = 1350,
  CwButton = 1351,
  MagneticHeadingLabel = 1352,
  LogoPicture = 1360,
  LoggingLamp = 1361,
  OutputLamp = 1362,
  HeaveUnitPicture = 1363,
  TemperatureUnitPicture = 1364,
  HeaveScalePicture = 1370,
  TurnSlavingButton = 1375,
  PaletteButton = 1380,
  TrendsButton = 1381,
};

// The panel's key for the Trends form.
inline constexpr int kTrendsFunctionKey = 7;

// The panel's lamps and device rows, in the order of PanelState's.
inline constexpr std::array<MainControl, kPanelLamps> kLampControls = {
    UhmLamp, UrtLamp, UbxLamp, NsgLamp, UmkLamp, LoggingLamp, OutputLamp};
inline constexpr std::array<MainControl, kPanelRows> kStatusRowControls = {
    UhmStatusText, UrtStatusText, UbxStatusText, NsgStatusText, UmkStatusText};

// Places of the controls placed later (their pictures depend on settings or files).
inline constexpr ControlSpec kTemperatureUnitPlace =
    controlAt(TemperatureUnitPicture, ControlKind::Picture, 768, 511, 26, 20);
inline constexpr ControlSpec kHeaveUnitPlace =
    controlAt(HeaveUnitPicture, ControlKind::Picture, 763, 430, 31, 18);
inline constexpr ControlSpec kHeaveScalePlace =
    controlAt(HeaveScalePicture, ControlKind::Picture, 631, 368, 30, 140);
inline constexpr ControlSpec kLogoPlace =
    controlAt(LogoPicture, ControlKind::Picture, 196, 6, 118, 33);

}  // namespace uhm
