// The System Setup form's controls: seven frames, the tab strip with its three command pages,
// and every label, list, box, button and light, at their places in character cells.
#include <array>

#include "setup/setup_form.h"
#include "setup/setup_form_controls.h"

namespace uhm {
namespace {

using namespace form;

constexpr std::string_view kRateItems = "20 Hz|10 Hz|5 Hz|4 Hz|2 Hz|1 Hz";
constexpr std::string_view kPortItems = "COM1|COM2|COM3|COM4|COM5|COM6|COM7|COM8|COM9|COM10";
constexpr std::string_view kSensorBaudItems = "4800 baud|9600 baud|19200 baud|38400 baud";
// In the order of ToolsEntry.
constexpr std::string_view kToolsItems = "Tools ...|Service History...|Trends...|Serial Ports...";
// The output port alone offers 57600 and 115200 baud, at places 4 and 5. As the lists differ in
// length, a place taken from this one need not exist in the other: 5 is 115200 baud here and past
// the end of the sensor list.
constexpr std::string_view kOutputBaudItems =
    "4800 baud|9600 baud|19200 baud|38400 baud|57600 baud|115200 baud";

// A light: an 11 × 11 picture, grey until the form's opening says otherwise.
constexpr ControlSpec light(int id, double column, double row) {
  // The size follows from the picture's 11 pixels at 8 pixels to a column and 16 to a row: 11 / 8
  // = 1.375 and 11 / 16 = 0.6875. A change of picture size must change both numbers, or the light
  // no longer fits its place. Callers give only the top left corner: the sensor link's 22, 4.875
  // is pixel 176, 78. All nine lights start with the same picture, so none shows a state of its
  // own from this table.
  return picture(id, cells(column, row, 1.375, 0.6875), "%GryLedXP");
}

// Takes a finished row from any of the builders and gives it back tied to the uHM page, so label,
// button and drop-down need no page argument of their own. Rows outside these three wrappers carry
// no page from here. The places of page rows are not counted from the page's corner: they lie
// within the tab strip's own rectangle, columns 1.5 to 58 and rows 9 to 17.75, so moving the strip
// means moving them too.
constexpr ControlSpec uhmPage(ControlSpec row) {
  return onPage(UhmPage, row);
}
// The uRT and uMK commands share this page, so the uMK's calibration button is wrapped here as
// well. The page is what tells its rows from those of the other two, since their rectangles
// overlap: Measure Bias and the uHM page's Capture Bias both start at column 3.5, an eighth of a
// row apart.
constexpr ControlSpec urtPage(ControlSpec row) {
  return onPage(UrtPage, row);
}
// Each of the six uBX rows has exactly the rectangle of a uRT row; both Send Cmd. buttons, for
// instance, stand at 48, 11.875. A row passed through the wrong wrapper would therefore land on
// top of another control, and the compiler would not notice, as the wrappers take and return the
// same type.
constexpr ControlSpec ubxPage(ControlSpec row) {
  return onPage(UbxPage, row);
}

// clang-format off
constexpr std::array kControls = {
    // frames and the command pages, behind everything else
    frame(SensorPortFrame, cells(1.5, 0.75, 27, 7.625), "Binary Host Serial Comms Setup"),
    frame(DisplayFrame, cells(30, 0.75, 28, 7.625), "Navigation Display Configuration"),
    frame(OffsetsFrame, cells(59.5, 0.75, 26.875, 12), "Sensor Offsets (Applied at surface)"),
    tabStrip(CommandPages, cells(1.5, 9, 56.5, 8.75), "uHM Commands|uRT and uMK Commands|uBX Commands"),
    frame(UnitsFrame, cells(59.5, 13.25, 27, 4.5), "Displayed Units"),
    frame(AlarmsFrame, cells(1.5, 18.25, 30.5, 9.75), "System Alarms"),
    frame(LoggingFrame, cells(33.5, 18.25, 53, 9.75), "Data Logging to Disk"),
    frame(OutputFrame, cells(1.5, 28.5, 73, 8.75), "Third-Party Output (Serial Port) Controls"),

    // uHM page
    uhmPage(label(UhmBiasTitle, cells(3, 11, 14, 1), "-- uHM Bias Controls --")),
    uhmPage(label(UhmRateTitle, cells(39, 11, 16.5, 0.875), "Set Data Output rate")),
    uhmPage(label(UhmTelemetryTitle, cells(20, 11, 15.5, 1), "---- Telemetry Requests ----")),
    uhmPage(button(CaptureBiasButton, cells(3.5, 12, 13.5, 1.5), "Capture Bias")),
    uhmPage(button(CalibrateUhmButton, cells(3.5, 13.75, 13.5, 1.5), "Calibrate uHM")),
    uhmPage(button(RequestStandardButton, cells(19, 12, 17.5, 1.5), "Request Std. Data Packet")),
    uhmPage(button(RequestExtendedButton, cells(19, 13.75, 17.5, 1.5), "Request Ext. Data Packet")),
    uhmPage(dropDown(UhmRateChoice, cells(39.5, 12.25, 7.5, 5.25), kRateItems)),
    uhmPage(button(UhmRateSendButton, cells(48, 12, 8, 1.5), "Send Cmd.")),
    uhmPage(button(ResetUhmButton, cells(48, 15.5, 8, 1.5), "Reset uHM")),

    // uRT and uMK page
    urtPage(label(UrtRateTitle, cells(39, 10.9375, 16.5, 0.875), "Set ASCII Port o/p rate")),
    urtPage(label(UrtBiasTitle, cells(3.5, 10.875, 13, 1), "-- uRT Bias Controls --")),
    urtPage(label(UrtSlavingTitle, cells(20, 10.875, 15.5, 1), "---- uRT Slaving to uHM ----")),
    urtPage(button(MeasureBiasButton, cells(3.5, 11.875, 13.5, 1.5), "Measure Bias")),
    urtPage(button(SetBiasButton, cells(3.5, 13.75, 13.5, 1.5), "Set Bias Corrections")),
    urtPage(button(SetLatitudeButton, cells(3.5, 15.625, 13.5, 1.5), "Set Latitude")),
    urtPage(button(SlavingOnButton, cells(24, 11.875, 4.5, 1.5), "ON")),
    urtPage(button(SlavingOffButton, cells(19, 11.875, 4.5, 1.5), "OFF")),
    urtPage(button(SlavingRateButton, cells(29.5, 11.875, 7.5, 1.5), "Configure")),
    urtPage(button(UrtToUhmHeadingButton, cells(19, 13.75, 18, 1.5), "Set uRT Heading to uHM")),
    urtPage(button(UrtOffsetsButton, cells(19, 15.625, 18, 1.5), "Configure Sensor Offsets")),
    urtPage(dropDown(UrtRateChoice, cells(39.5, 12, 8, 5.25), kRateItems)),
    urtPage(button(UrtRateSendButton, cells(48, 11.875, 8, 1.5), "Send Cmd.")),
    urtPage(button(EepromButton, cells(39.25, 13.75, 16.75, 1.5), "Show EEPROM Data")),
    urtPage(button(CalibrateUmkButton, cells(39.25, 15.625, 7.5, 1.5), "Calib. uMK")),
    urtPage(button(ResetUrtButton, cells(48.5, 15.625, 7.5, 1.5), "Reset uRT")),

    // uBX page
    ubxPage(label(UbxRateTitle, cells(39, 10.9375, 16.5, 0.875), "Set ASCII Port o/p rate")),
    ubxPage(button(ZeroAutoheadButton, cells(19, 13.75, 18, 1.5), "Zero Autohead Whole Turns")),
    ubxPage(button(UbxOffsetsButton, cells(19, 15.625, 18, 1.5), "Configure Sensor Offsets")),
    ubxPage(dropDown(UbxRateChoice, cells(39.5, 12, 8, 5.25), kRateItems)),
    ubxPage(button(UbxRateSendButton, cells(48, 11.875, 8, 1.5), "Send Cmd.")),
    ubxPage(button(ResetUbxButton, cells(48.5, 15.625, 7.5, 1.5), "Reset uBX")),

    // captions
    label(TemperatureUnitTitle, cells(60.5, 14.25, 11, 1), "uHM Temperature"),
    label(HeaveUnitTitle, cells(73.5, 14.25, 11, 0.75), "uHM Heave"),
    label(HeaveUnitSquared1, cells(81.5, 15, 1.125, 1), "2"),
    label(HeaveUnitSquared2, cells(81.5, 16.25, 1.125, 1), "2"),
    label(LogFileTitle, cells(35, 19.75, 5.5, 1), "Log File:"),
    label(LogValuesTitle, cells(37.5, 21.5, 13.5, 1), "Data values to log:"),
    label(LogFrequencyTitle, cells(73.5, 21.25, 9.5, 1), "Log Frequency"),
    label(SeparatorTitle, cells(61, 21.75, 7, 1), "Separator :"),
    label(OutputFrequencyTitle, cells(61.5, 29.25, 12, 1), "Output Frequency"),
    label(SensorPortTitle, cells(3.375, 1.8125, 9, 1), "Select Port ..."),
    label(SensorBaudTitle, cells(14.875, 1.8125, 12, 1), "Select Baudrate ..."),
    label(SensorNotesTitle, cells(2.875, 4.6875, 6.75, 1.25), "Notes:"),
    label(SensorNotes, cells(3.5, 6, 23.125, 1.8125),
          "1. Selected port may not exist!|2. Baud rate must match uHM/uRT/uBX"),
    label(OffsetsNote, cells(62.25, 1.875, 20, 1), "Offsets are added to Sensor data."),
    label(HeadingOffsetTitle, cells(60.375, 3.375, 17.125, 0.9375), "uHM+uRT Heading (degrees)"),
    label(PitchOffsetTitle, cells(60.375, 5.25, 17.125, 0.9375), "uHM Pitch Angle (degrees)"),
    label(RollOffsetTitle, cells(60.375, 7.1875, 17.125, 0.9375), "uHM Roll Angle (degrees)"),
    label(HeaveOffsetTitle, cells(59.75, 9.125, 17.75, 0.9375), "uHM Heave Accel. (ms-2)"),
    label(NsgOffsetTitle, cells(60.375, 11.0625, 17.125, 0.9375), "NSG Heading (degrees)"),
    label(PitchAlarmTitle, cells(2, 22.5625, 17.125, 1), "Pitch Angle Alarm (+/- deg.)"),
    label(RollAlarmTitle, cells(2, 24.4375, 17.125, 1), "Roll Angle Alarm (+/- deg.)"),
    label(TemperatureAlarmTitle, cells(2, 26.3125, 17.125, 1), "uHM Hi-Temp. Alarm (deg.C)"),
    label(OutputPortTitle, cells(3.5, 30, 9, 1), "Select Port ..."),
    label(OutputBaudTitle, cells(14.5, 30, 12, 1), "Select Baudrate ..."),
    label(OutputPortNote, cells(4, 32.75, 21, 1.25), "Note:  Selected port may not exist !"),
    label(OutputFormatTitle, cells(30, 29.25, 26, 1), "SelectTelegram Format to Transmit ..."),
    label(OutputLiveTitle, cells(30, 32, 26, 1), "Live output data transmitted :"),
    label(UhmWaterAlarmTitle, cells(3.25, 19.75, 15.5, 1), "uHM Water Ingress Alarm"),
    label(SecondWaterAlarmTitle, cells(3.25, 21, 15.5, 1), "uRT Water Ingress Alarm"),
    label(OutputPortOpenTitle, cells(14.5, 35, 7.5, 1), "Port Open"),
    label(SensorPortOpenTitle, cells(13.75, 4.75, 7.5, 1), "Port Open"),

    // sensor port and display
    dropDown(SensorPortChoice, cells(3.5, 3, 8.5, 5.25), kPortItems),
    dropDown(SensorBaudChoice, cells(15, 3, 10.5, 5.25), kSensorBaudItems),
    checkBox(UseUhmHeadingBox, cells(32, 2, 23.5, 1.1875), "Use uHM Heading, not uRT"),
    checkBox(UseNsgHeadingBox, cells(32, 3.5, 25, 1.1875), "Use NSG heading when available"),
    checkBox(HeadingDampingBox, cells(32, 5, 25, 1.1875), "Use dynamic heading damping"),
    checkBox(AttitudeDampingBox, cells(32, 6.5, 25, 1.1875), "Use dynamic pitch/roll damping"),

    // offsets and alarm limits: value labels and their up-downs
    label(HeadingOffsetValue, cells(78, 3.25, 5, 1.125), "0"),
    label(PitchOffsetValue, cells(78, 5.125, 5, 1.125), "0"),
    label(RollOffsetValue, cells(78, 7, 5, 1.125), "0"),
    label(HeaveOffsetValue, cells(78, 9, 5, 1.125), "0"),
    label(NsgOffsetValue, cells(78, 10.875, 5, 1.125), "0"),
    label(PitchAlarmValue, cells(19.75, 22.5, 5, 1.125), "0"),
    label(RollAlarmValue, cells(19.75, 24.375, 5, 1.125), "0"),
    label(TemperatureAlarmValue, cells(19.75, 26.25, 5, 1.125), "0"),
    upDown(HeadingOffsetUpDown, cells(83.25, 3.125, 2.125, 1.25), -179, 180),
    upDown(PitchOffsetUpDown, cells(83.25, 5, 2.125, 1.25), -600, 600),
    upDown(RollOffsetUpDown, cells(83.25, 6.9375, 2.125, 1.25), -600, 600),
    upDown(HeaveOffsetUpDown, cells(83.25, 8.875, 2.125, 1.25), -200, 200),
    upDown(NsgOffsetUpDown, cells(83.25, 10.8125, 2.125, 1.25), -1799, 1800),
    upDown(PitchAlarmUpDown, cells(24.875, 22.375, 2.125, 1.25), 1, 90),
    upDown(RollAlarmUpDown, cells(24.875, 24.25, 2.125, 1.25), 1, 179),
    upDown(TemperatureAlarmUpDown, cells(24.875, 26.125, 2.125, 1.25), 10, 80),

    // units
    option(CelsiusOption, TemperatureUnitGroup, cells(62.5, 15.25, 6.5, 1.25), "deg. C"),
    option(FahrenheitOption, TemperatureUnitGroup, cells(62.5, 16.25, 6.5, 1.25), "deg. F"),
    option(MetresOption, HeaveUnitGroup, cells(75.5, 15.25, 6, 1.25), "m/sec"),
    option(FeetOption, HeaveUnitGroup, cells(75.5, 16.25, 6, 1.25), "ft/sec"),

    // lights
    light(SensorLinkLamp, 22, 4.875),
    light(UhmWaterAlarmLamp, 19.625, 19.875),
    light(SecondWaterAlarmLamp, 19.625, 21.125),
    light(PitchAlarmLamp, 27.75, 22.6875),
    light(RollAlarmLamp, 27.75, 24.5625),
    light(TemperatureAlarmLamp, 27.75, 26.375),
    light(SetupLoggingLamp, 83.375, 24.5625),
    light(OutputPortLamp, 22.625, 35.125),
    light(OutputActiveLamp, 39.75, 35.375),

    button(AcceptAllButton, cells(23, 20, 7.125, 1.4375), "Accept All"),

    // logging
    label(LogFileNameLabel, cells(41.5, 19.5, 37, 1.125)),
    button(ChangeLogFileButton, cells(79.25, 19.4375, 6, 1.25), "Change"),
    checkBox(LogTimeBox, cells(35, 22.5, 10, 1.1875), "Time-stamp"),
    checkBox(LogDateBox, cells(35, 23.75, 10, 1.1875), "Date-stamp"),
    checkBox(LogPitchBox, cells(35, 25, 10, 1.1875), "Pitch value"),
    checkBox(LogRollBox, cells(35, 26.25, 10, 1.1875), "Roll value"),
    checkBox(LogUhmHeadingBox, cells(47.5, 22.5, 10, 1.1875), "uHM Heading"),
    checkBox(LogUrtHeadingBox, cells(47.5, 23.75, 10, 1.1875), "uRT Heading"),
    checkBox(LogNsgHeadingBox, cells(47.5, 25, 11, 1.1875), "NSG Heading"),
    checkBox(LogHeaveBox, cells(47.5, 26.25, 11, 1.1875), "uHM Heave"),
    option(CommaOption, SeparatorGroup, cells(61, 22.5, 6.5, 1.25), "comma"),
    option(SemicolonOption, SeparatorGroup, cells(61, 23.5, 9, 1.25), "semicolon"),
    option(TabOption, SeparatorGroup, cells(61, 24.5, 6.5, 1.25), "tab"),
    checkBox(OverwriteBox, cells(61, 26.25, 10.5, 1.1875), "Overwrite file"),
    dropDown(LogRateChoice, cells(74, 22.25, 8, 5.25), kRateItems),
    button(LoggingOnButton, cells(73.5, 24.25, 9, 1.5), "Logging ON"),
    button(LoggingOffButton, cells(73.5, 26, 9, 1.5), "Logging OFF"),

    // output
    dropDown(OutputPortChoice, cells(3.5, 31, 8.5, 5.25), kPortItems),
    dropDown(OutputBaudChoice, cells(15, 31, 11.5, 5.25), kOutputBaudItems),
    option(LineN81Option, LineFormatGroup, cells(5, 33.75, 6.5, 1.25), "N, 8, 1"),
    option(LineO82Option, LineFormatGroup, cells(5, 34.75, 6.5, 1.25), "O, 8, 2"),
    option(LineE71Option, LineFormatGroup, cells(5, 35.75, 6.5, 1.25), "E, 7, 1"),
    dropDown(OutputFormatChoice, cells(30, 30.25, 29, 5.25), {}),
    dropDown(OutputRateChoice, cells(63, 30.25, 8, 5.25), kRateItems),
    withFont(1, coloured(0, 15, label(OutputLiveText, cells(30, 33, 41, 1.25),
                                      "$HEHDT,132.3,T*2C<cr><lf>"))),
    checkBox(AutoStartBox, cells(60.5, 35.25, 10, 1.1875), "Auto Start"),
    button(EnableOutputButton, cells(30, 35, 9, 1.5), "Enable"),
    button(DisableOutputButton, cells(46, 35, 9, 1.5), "Disable"),

    // the form's own buttons
    button(SoftwareInfoButton, cells(76, 28.75, 10.5, 2), "Software Info."),
    dropDown(ToolsChoice, cells(76, 30.8125, 10.5, 5.25), kToolsItems),
    button(SaveChangesButton, cells(76, 32.5, 10.5, 2), "Save Changes"),
    button(CloseWindowButton, cells(76, 35, 10.5, 2), "Close Window"),
};
// clang-format on

}  // namespace

// Gives out the whole table as a read-only view. The rows are compile-time constants with static
// storage, so the view stays valid for the life of the program and the caller has nothing to free.
// The table's length is deduced from its rows, so a new row needs no count changed, but every
// builder must return the same type or the deduction fails to compile. Row order is part of the
// content: frames and the tab strip come first so that they lie behind the rest.
std::span<const ControlSpec> setupFormControls() {
  // The texts in the rows are starting texts, not settings. The value labels begin with "0"
  // although the pitch alarm's up-down starts at 1 and the temperature alarm's at 10, and the
  // format list starts with no items. Up-down limits are bare whole numbers whose scale is not in
  // the row: heading runs from -179 to 180 and NSG heading from -1799 to 1800, both captioned in
  // degrees. A value label and its up-down are separate rows and must be moved together: 78 + 5
  // ends at 83, the arrows start at 83.25.
  return kControls;
}

}  // namespace uhm
